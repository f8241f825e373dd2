// Records the SDL render calls our renderer makes, so that a raw loop can
// issue the identical list. The calls are caught by defining the SDL entry
// points in this executable (they forward to SDL through dlsym); while no
// capture is running they only forward.
#pragma once

#include <SDL.h>

#include <vector>

namespace bench {

struct SdlCall {
    enum class Kind {
        DrawBlend,
        DrawColor,
        Clear,
        TexBlend,
        TexColor,
        TexAlpha,
        CopyEx,
        Geometry,
        FillRect
    };
    Kind kind;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    SDL_BlendMode blend = SDL_BLENDMODE_NONE;
    Uint8 r = 0, g = 0, b = 0, a = 0;
    SDL_Rect src{};
    bool has_src = false;
    SDL_FRect dst{};
    double angle = 0;
    SDL_RendererFlip flip = SDL_FLIP_NONE;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
};

// Starts recording into `out` (cleared); null stops.
void captureInto(std::vector<SdlCall>* out);

// The raw loop: issues the recorded calls straight to SDL.
void replay(const std::vector<SdlCall>& calls);

}  // namespace bench
