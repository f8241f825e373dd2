// What every host does the same way: start the game as the app does, find
// the asset pack, and read the numbers and sizes of its command line.
#pragma once

#include <string>

#include "platform/geometry.h"

namespace hog {

// Globals as the library is loaded with, the native entry hook, the
// context-attributes handler and the launch handler, in the app's order.
void startApp();

// An "assets" folder beside the executable, else the build tree's pack.
std::string defaultAssetDir();

// A whole, finite decimal number (locale-independent); false otherwise.
bool parseNumber(const std::string& s, double& out);
// "WIDTHxHEIGHT" in whole pixels, 1 to 16384 a side.
bool parseSize(const std::string& s, plat::Size& out);

}  // namespace hog
