/*
 * Turns the arguments and the screenshot setting of `hog play` into a PlayOptions, reporting
 * failure as false plus a message. The command line goes through CLI11, which writes most options
 * straight into the caller's struct; the window size passes through a local string first. The two
 * parsers share nothing but that struct, and each sets its own fields.
 */
#include "hosts/sdl/play_options.h"

#include "hosts/common/command_line.h"
#include "hosts/common/host_common.h"
#include "platform/parse.h"

namespace hog {

bool parsePlayOptions(const std::vector<std::string>& args, PlayOptions& out, std::string& error) {
    CLI::App app(
        "Opens the game in a window. The mouse stands for the finger; closing the\n"
        "window saves and quits.",
        "hog play");
    prepareCommand(app);
    std::string size = "1024x768";
    auto* size_option =
        addValueOption(app, "--size", size, "window size; the screens lay out for it", "WxH")
            ->capture_default_str()
            ->check(sizeCheck());
    addValueOption(app, "--store", out.store_file, "saved progress (default: see below)", "FILE");
    addValueOption(app, "--assets", out.assets,
                   "asset pack (default: beside hog, else the build's)", "DIR")
        ->check(folderCheck());
    app.add_flag("--fullscreen", out.fullscreen, "fill the desktop, at the desktop's size");
    app.add_flag("-v,--verbose", out.verbose, "every log line (default: warnings and errors)");
    app.footer(
        "Progress is saved in hog/store.txt in the user's data folder ($XDG_DATA_HOME,\n"
        "else ~/.local/share).\n"
        "environment:\n"
        "  HOG_VERBOSE=1               as --verbose\n"
        "  HOG_PLAY_SHOT=FILE:SECONDS  save the frame shown SECONDS after the start as a\n"
        "                              PNG (for tests)\n"
        "  HOG_PLAY_FPS=1              log frames a second and time per frame\n"
        "Without a display, run it under `xvfb-run -a hog play`, or replay a session\n"
        "with `hog sim`.");
    if (!readOptions(app, args, out.print, error)) return false;
    // Help or version text counts as success, so the caller must look at print before using the
    // rest; the size is not yet filled in here.
    if (!out.print.empty()) return true;
    // Counts occurrences rather than comparing values, so an explicit --size 1024x768 still
    // conflicts with --fullscreen.
    out.size_given = size_option->count() > 0;
    parseSize(size, out.size);
    if (out.fullscreen && out.size_given) {
        error = "--fullscreen takes the desktop's size; leave out --size";
        return false;
    }
    return true;
}

bool parsePlayShot(const std::string& value, PlayOptions& out, std::string& error) {
    // The last colon splits, so the file name may hold colons itself: "a:b.png:2.5" gives
    // "a:b.png" and 2.5.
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
