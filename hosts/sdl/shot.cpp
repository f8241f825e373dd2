/*
 * Draws an engine's current frame into a memory surface and writes it out as a PNG. saveShot takes
 * the size from the engine's draw list, replays the list on the surface, then hands the finished
 * pixels to savePng. Both report failure through the return value and a message in `error`.
 */
#include "hosts/sdl/shot.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "hosts/sdl/sdl_renderer.h"
#include "hosts/sdl/ttf_fonts.h"
#include "platform/engine.h"

namespace hog {

bool savePng(SDL_Surface* surface, const std::string& file, std::string& error) {
    // The process id keeps two processes that write the same `file` off each other's temporary.
    const std::string temp = file + ".tmp" + std::to_string(getpid());
    if (IMG_SavePNG(surface, temp.c_str()) != 0) {
        error = "shot: cannot write '" + file + "': " + SDL_GetError();
        std::remove(temp.c_str());
        return false;
    }
    if (std::rename(temp.c_str(), file.c_str()) != 0) {
        // Built before std::remove, which may change errno.
        error = "shot: cannot write '" + file + "': " + std::strerror(errno);
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

bool saveShot(const plat::Engine& engine, const std::string& asset_folder, const std::string& file,
              std::string& error) {
    plat::DrawList list;
    engine.render(list);
    // A width of 1023.6 gives 1024 pixels; 0.4 gives 0 and is refused below.
    const int w = static_cast<int>(std::lround(list.screen.width));
    const int h = static_cast<int>(std::lround(list.screen.height));
    if (w < 1 || h < 1) {
        error = "shot: the visible area is empty";
        return false;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        error = std::string("shot: no surface: ") + SDL_GetError();
        return false;
    }
    bool ok = false;
    if (SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface)) {
        {
            // This inner block ends `renderer`, then the fonts it points to, before `r` itself is
            // destroyed.
            TtfFonts fonts(asset_folder);
            SdlRenderer renderer(r, &fonts);
            renderer.draw(list);
            // SDL may queue draw calls; presenting carries them out on the surface before it is
            // saved.
            SDL_RenderPresent(r);
        }
        SDL_DestroyRenderer(r);
        ok = savePng(surface, file, error);
    } else {
        error = std::string("shot: no software renderer: ") + SDL_GetError();
    }
    SDL_FreeSurface(surface);
    return ok;
}

}  // namespace hog
