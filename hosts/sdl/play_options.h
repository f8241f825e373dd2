// `hog play`'s command line and its hidden screenshot setting.
#pragma once

#include <string>
#include <vector>

#include "platform/geometry.h"

namespace hog {

struct PlayOptions {
    plat::Size size{1024, 768};
    bool size_given = false;
    std::string store_file;  // empty: store.txt in the user's data folder
    std::string assets;      // empty: the default asset folder
    bool fullscreen = false;
    // Every log line; otherwise warnings and errors only.
    bool verbose = false;
    // --help or --version: the text to print instead of playing.
    std::string print;
    // HOG_PLAY_SHOT=FILE:SECONDS saves one frame that long after the start.
    std::string shot_file;
    double shot_at = 0;
};

// Parses the arguments after "play"; false with a one-line message that
// names what is wrong.
bool parsePlayOptions(const std::vector<std::string>& args, PlayOptions& out, std::string& error);
// Parses HOG_PLAY_SHOT's value into `out`; false with a message.
bool parsePlayShot(const std::string& value, PlayOptions& out, std::string& error);

}  // namespace hog
