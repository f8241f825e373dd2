// What every host does the same way: start the game as the app does, find
// the asset pack, and read the numbers and sizes of its command line.
#pragma once

#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/geometry.h"
#include "platform/store.h"

namespace hog {

// Globals as the library is loaded with, the native entry hook, the
// context-attributes handler and the launch handler, in the app's order.
// The caller owns the app object and ends it before its engine.
std::unique_ptr<plat::App> startApp();

// The game's store file at `path`, its progress keys the first a salvage
// keeps; null for an empty path (the store then lives in memory only).
std::unique_ptr<plat::StoreFile> gameStoreFile(const std::string& path);

// An "assets" folder beside the executable, else the build tree's pack.
std::string defaultAssetDir();

// "WIDTHxHEIGHT" in whole pixels, 1 to kMaxSide a side.
inline constexpr int kMaxSide = 16384;
bool parseSize(const std::string& s, plat::Size& out);
// Empty for a size parseSize takes (then in `out`), else what is wrong with it.
std::string sizeProblem(const std::string& s, plat::Size& out);

}  // namespace hog
