#include "hosts/sdl/play_options.h"

#include "hosts/common/host_common.h"
#include "platform/parse.h"

namespace hog {

const char* playUsage() {
    return "usage: hog play [--size WxH] [--store FILE] [--assets DIR] [--fullscreen]\n"
           "  --size WxH     window size (default 1024x768); the screens lay out for it\n"
           "  --store FILE   saved progress (default: hog/store.txt in the user's data\n"
           "                 folder, $XDG_DATA_HOME or ~/.local/share)\n"
           "  --assets DIR   the asset folder (default: the built asset pack)\n"
           "  --fullscreen   fill the desktop; the visible size is the desktop's\n"
           "environment:\n"
           "  HOG_PLAY_SHOT=FILE:SECONDS  save the frame shown SECONDS after the start\n"
           "                              as a PNG (for tests)\n"
           "  HOG_PLAY_FPS=1              log frames a second and time per frame\n"
           "without a display, run it under `xvfb-run -a hog play`, or replay a session\n"
           "with `hog sim`\n";
}

bool parsePlayOptions(const std::vector<std::string>& args, PlayOptions& out, std::string& error) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size()) {
                error = a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            out.help = true;
        } else if (a == "--size") {
            if (!value(v)) return false;
            if (!parseSize(v, out.size)) {
                error = "--size '" + v + "' is not WIDTHxHEIGHT (for example 1024x768)";
                return false;
            }
            out.size_given = true;
        } else if (a == "--store") {
            if (!value(out.store_file)) return false;
            if (out.store_file.empty()) {
                error = "--store needs a file name";
                return false;
            }
        } else if (a == "--assets") {
            if (!value(out.assets)) return false;
        } else if (a == "--fullscreen") {
            out.fullscreen = true;
        } else {
            error = "unknown option '" + a + "'";
            return false;
        }
    }
    if (out.fullscreen && out.size_given) {
        error = "--fullscreen takes the desktop's size; leave out --size";
        return false;
    }
    return true;
}

bool parsePlayShot(const std::string& value, PlayOptions& out, std::string& error) {
    const auto colon = value.rfind(':');
    double at = 0;
    if (colon == std::string::npos || colon == 0 ||
        !plat::parseNumber(value.substr(colon + 1), at) || at < 0) {
        error = "HOG_PLAY_SHOT '" + value + "' is not FILE:SECONDS";
        return false;
    }
    out.shot_file = value.substr(0, colon);
    out.shot_at = at;
    return true;
}

}  // namespace hog
