// Where the two desktop hosts meet: `hog sim` scripts' `T shot FILE` drawn
// with the SDL host's software renderer (no window or display needed).
#pragma once

namespace hog {

void installSdlShotHook();

}  // namespace hog
