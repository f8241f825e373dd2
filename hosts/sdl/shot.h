// Screenshots of an engine's current frame with SDL's software renderer:
// no window or display is needed.
#pragma once

#include <string>

struct SDL_Surface;

namespace plat {
class Engine;
}

namespace hog {

// Renders the frame at the engine's visible size into a PNG file; false with
// a message when the file cannot be written.
// Writes a surface as a PNG under a temporary name beside `file`, then
// renames it into place, so that whoever watches `file` never reads half a
// picture; false with a message, leaving nothing behind.
bool savePng(SDL_Surface* surface, const std::string& file, std::string& error);

bool saveShot(const plat::Engine& engine, const std::string& asset_folder, const std::string& file,
              std::string& error);

}  // namespace hog
