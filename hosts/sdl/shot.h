// Screenshots of an engine's current frame with SDL's software renderer:
// no window or display is needed.
#pragma once

#include <string>

namespace plat {
class Engine;
}

namespace hog {

// Renders the frame at the engine's visible size into a PNG file; false with
// a message when the file cannot be written.
bool saveShot(const plat::Engine& engine, const std::string& asset_folder, const std::string& file,
              std::string& error);

}  // namespace hog
