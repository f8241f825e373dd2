/*
 * Reads the options and a timed script, then plays the script against a headless host frame by
 * frame. readSimRun does the parsing and checking before a host is built, and playSim relies on
 * that: it takes the SimRun as valid. Script times may not decrease, because the playing loop
 * walks the lines with a single forward index. Input due by a frame's end goes in before that
 * frame's step, dumps and shots come after it. The screenshot hook is process-wide and must be set
 * before a run that takes shots.
 */
#include "hosts/headless/sim.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/screen_classes.h"
#include "hosts/common/command_line.h"
#include "hosts/common/host_common.h"
#include "hosts/headless/headless_host.h"
#include "platform/log.h"
#include "platform/parse.h"
#include "platform/read_file.h"
#include "platform/utf8.h"

namespace hog {

namespace {

// A function-local static is built on first use, so a host may install its hook even during static
// initialisation, whatever order the files are initialised in.
ShotHook& shotHook() {
    static ShotHook hook;
    return hook;
}

// A token as an error line shows it: cut, with what does not print escaped.
std::string shown(const std::string& token) {
    return plat::excerpt(token, 40);
}
// A path is cut later: its end is what tells files apart.
std::string shownPath(const std::string& path) {
    return plat::excerpt(path, 256);
}

// Splits at any run of whitespace, so a blank line gives an empty list and no word can contain a
// space.
std::vector<std::string> words(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> w;
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

}  // namespace

void setShotHook(ShotHook hook) {
    shotHook() = std::move(hook);
}

// Appends to `out` without clearing it, and on failure leaves the lines before the bad one there.
// Callers should pass an empty vector and ignore it when the result is false.
bool parseScript(const std::string& text, std::vector<ScriptLine>& out, ScriptError& error) {
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    double last_t = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so the number in an error matches
        // the line in the file.
        ++number;
        // A '#' starts a comment anywhere, even inside a word: "3 shot a#b.png" names the file
        // "a".
        auto hash = raw.find('#');
        if (hash != std::string::npos) raw.resize(hash);
        auto w = words(raw);
        if (w.empty()) continue;
        auto fail = [&](std::string message) {
            error = {number, std::move(message)};
            return false;
        };
        ScriptLine line;
        line.line = number;
        if (!plat::parseNumber(w[0], line.t) || line.t < 0 || line.t > kMaxSimSeconds)
            return fail("time '" + shown(w[0]) + "' is not a number of seconds from 0 to 1000000");
        // Equal times are accepted, and such lines are played in file order. Only a step backwards
        // is refused, since playSim would otherwise reach the line too late.
        if (line.t < last_t)
            return fail("time " + shown(w[0]) + " is earlier than the line before");
        if (w.size() < 2) return fail("missing command after the time");
        const std::string& cmd = w[1];
        struct Touch {
            const char* name;
            ScriptLine::Kind kind;
        };
        static const Touch kTouches[] = {{"tap", ScriptLine::Kind::Tap},
                                         {"down", ScriptLine::Kind::Down},
                                         {"move", ScriptLine::Kind::Move},
                                         {"up", ScriptLine::Kind::Up}};
        bool matched = false;
        for (const auto& t : kTouches) {
            if (cmd != t.name) continue;
            matched = true;
            if (w.size() != 4) return fail(cmd + " takes a design point: T " + cmd + " X Y");
            double x = 0, y = 0;
            if (!plat::parseNumber(w[2], x) || !plat::parseNumber(w[3], y))
                return fail("point '" + shown(w[2]) + " " + shown(w[3]) + "' is not two numbers");
            // A number past a float's range would become an infinite touch point.
            if (std::abs(x) > std::numeric_limits<float>::max() ||
                std::abs(y) > std::numeric_limits<float>::max())
                return fail("point '" + shown(w[2]) + " " + shown(w[3]) + "' is out of range");
            line.kind = t.kind;
            line.point = {static_cast<float>(x), static_cast<float>(y)};
        }
        if (!matched) {
            if (cmd == "background" || cmd == "foreground" || cmd == "dump") {
                if (w.size() != 2) return fail(cmd + " takes no arguments");
                line.kind = cmd == "background"   ? ScriptLine::Kind::Background
                            : cmd == "foreground" ? ScriptLine::Kind::Foreground
                                                  : ScriptLine::Kind::Dump;
            } else if (cmd == "shot") {
                // A file name with a space is refused here: "3 shot my file.png" splits into four
                // words, not three.
                if (w.size() != 3) return fail("shot takes one file name: T shot FILE");
                line.kind = ScriptLine::Kind::Shot;
                line.file = w[2];
            } else {
                return fail("unknown command '" + shown(cmd) + "'");
            }
        }
        last_t = line.t;
        out.push_back(std::move(line));
    }
    return true;
}

// Needs the visible size, so it runs apart from parseScript, which only ensures that a coordinate
// fits a float. Such a coordinate can still overflow to infinity when a larger screen scales it
// up.
bool checkScriptPoints(const std::vector<ScriptLine>& script, plat::Size visible,
                       ScriptError& error) {
    for (const ScriptLine& l : script) {
        if (l.kind != ScriptLine::Kind::Tap && l.kind != ScriptLine::Kind::Down &&
            l.kind != ScriptLine::Kind::Move && l.kind != ScriptLine::Kind::Up)
            continue;
        const plat::Vec2 p = designToScreen(l.point, visible);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
            error = {l.line,
                     plat::format("point (%g, %g) is out of range on a %gx%g screen",
                                  static_cast<double>(l.point.x), static_cast<double>(l.point.y),
                                  static_cast<double>(visible.width),
                                  static_cast<double>(visible.height))};
            return false;
        }
    }
    return true;
}

bool parseSimOptions(const std::vector<std::string>& args, SimOptions& out, std::string& error) {
    CLI::App app(
        "Starts the game as the app does on the headless host, plays a script of\n"
        "timed input on a virtual clock and prints a JSON Lines trace (docs/sim.md).",
        "hog sim");
    prepareCommand(app);
    // Both are read as text first. An empty `until` means the option was not given, which leaves
    // out.until unset for playSim to work out the end; "0" is a real value and stops the run at
    // once.
    std::string until, size = "1024x768";
    addValueOption(app, "--script", out.script_file,
                   "timed input, 'T command' a line (default: none)", "FILE");
    addValueOption(app, "--until", until, "stop at this host time (default: 1 s after the script)",
                   "SECONDS")
        ->check(secondsCheck(kMaxSimSeconds));
    addValueOption(app, "--size", size, "the visible size; the screens scale to it", "WxH")
        ->capture_default_str()
        ->check(sizeCheck());
    addValueOption(app, "--store", out.store_file,
                   "the store file, made if missing (default: in memory)", "FILE");
    addValueOption(app, "--assets", out.assets,
                   "asset pack (default: beside hog, else the build's)", "DIR")
        ->check(folderCheck());
    // The list of class names is built up front and copied into the check below, which returns an
    // empty string to accept a value and the error message to refuse it.
    std::string classes;
    for (const auto& c : sceneClasses()) classes += (classes.empty() ? "" : ", ") + c;
    addValueOption(app, "--scene", out.scene, "open this screen class at once after the launch",
                   "CLASS")
        ->check(CLI::Validator(
            [classes](std::string& value) -> std::string {
                if (sceneFactory(value)) return "";
                return "'" + shown(value) + "' is not a screen class (" + classes + ")";
            },
            "", ""));
    if (!readOptions(app, args, out.print, error)) return false;
    // For help or version the function succeeds before the end time and size are converted, so
    // callers must look at `print` before they use the other options.
    if (!out.print.empty()) return true;
    double seconds = 0;
    if (!until.empty() && plat::parseNumber(until, seconds)) out.until = seconds;
    parseSize(size, out.size);
    return true;
}

namespace {

// Each line is flushed as it is written: a run that dies late still leaves
// everything it traced.
struct StreamTrace : HeadlessHost::TraceSink {
    explicit StreamTrace(std::ostream& o) : out(o) {}
    void event(const std::string& json_line) override { out << json_line << '\n' << std::flush; }
    std::ostream& out;
};

}  // namespace

bool readSimRun(const std::vector<std::string>& args, SimRun& run, std::ostream& err) {
    SimOptions& options = run.options;
    std::string error;
    if (!parseSimOptions(args, options, error)) {
        err << "hog sim: " << error << '\n';
        return false;
    }
    // Success with an empty script: there is nothing to read when only text is to be printed, and
    // a run without a script is allowed.
    if (!options.print.empty() || options.script_file.empty()) return true;
    // A folder or a FIFO is refused, not read as an empty script or waited on.
    std::string text, read_error;
    if (!plat::readRegularFile(options.script_file, kMaxScriptBytes, text, read_error)) {
        err << "hog sim: cannot read script '" << shownPath(options.script_file)
            << "': " << read_error << '\n';
        return false;
    }
    ScriptError se;
    // The points are checked only once the whole script has parsed. Both steps fill the same
    // error, so one report serves for either.
    if (!parseScript(text, run.script, se) || !checkScriptPoints(run.script, options.size, se)) {
        err << "hog sim: " << shownPath(options.script_file) << ":" << se.line << ": " << se.message
            << '\n';
        return false;
    }
    return true;
}

bool takesShots(const SimRun& run) {
    for (const ScriptLine& line : run.script) {
        if (line.kind == ScriptLine::Kind::Shot) return true;
    }
    return false;
}

int runSim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    SimRun run;
    if (!readSimRun(args, run, err)) return 2;
    return playSim(run, out, err);
}

int playSim(const SimRun& run, std::ostream& out, std::ostream& err) {
    const SimOptions& options = run.options;
    const std::vector<ScriptLine>& script = run.script;
    if (!options.print.empty()) {
        out << options.print;
        return 0;
    }
    HeadlessHost::Options host_options;
    host_options.size = options.size;
    // An empty folder name keeps the default already in host_options. The store file is copied
    // even when empty, as empty there means an in-memory store.
    if (!options.assets.empty()) host_options.assets = options.assets;
    host_options.store_file = options.store_file;

    // An explicit end time wins even if script lines remain after it; those are not played.
    // Otherwise a last line at 4.5 gives an end of 5.5. With neither, the end stays 0 and the game
    // is launched but no frame is stepped.
    double until = 0;
    if (options.until) {
        until = *options.until;
    } else if (!script.empty()) {
        until = script.back().t + 1.0;
    }

    // Made before the host and ended after it: what is logged while the host
    // is built (a damaged store) or taken down is traced too.
    StreamTrace trace(out);
    host_options.trace = &trace;
    HeadlessHost host(host_options);
    host.launch();
    if (!options.scene.empty()) {
        // The factory is called without a test because parseSimOptions has already refused names
        // that have none. This must follow launch(), whose loading screen it replaces.
        host.engine().director().replaceScene(sceneFactory(options.scene)());
    }

    const double frame = plat::toSeconds(host.engine().director().frameInterval());
    std::size_t next = 0;
    // The release of a tap, held over to the next frame so that the press lasts for one whole
    // step.
    struct PendingUp {
        plat::Vec2 point;
    };
    std::optional<PendingUp> pending_up;
    auto emitDump = [&] {
        nlohmann::ordered_json j;
        j["t"] = std::round(host.time() * 1000.0) / 1000.0;
        j["ev"] = "dump";
        j["scene"] = host.sceneClass();
        // dumpJson returns text, so it is parsed again to nest the tree as JSON; added as it is,
        // it would become one long escaped string.
        j["tree"] = nlohmann::ordered_json::parse(host.dumpJson());
        trace.event(jsonLine(j));
    };
    int status = 0;
    // The small tolerance absorbs rounding in the summed frame times: with an end of 1, a clock at
    // 0.9999999999 counts as there and no extra frame runs. A pending release keeps the loop going
    // past the end, so a tap in the last frame is still let go.
    while (host.time() + 1e-9 < until || pending_up) {
        // The frame about to run ends at this time; input due by then joins it.
        const double frame_end = host.time() + frame;
        // The held release goes in before this frame's own lines, so a new tap presses only after
        // the earlier one has ended.
        if (pending_up) {
            host.touchUp(pending_up->point);
            pending_up.reset();
        }
        // Dumps and shots wait here until the step is done, so they show the frame with its input
        // applied. The pointers stay valid because the script does not change during the run.
        std::vector<const ScriptLine*> after;
        // One frame may take several lines. If a 0.1 s frame starts at 0.2, lines at 0.25 and 0.3
        // both join it, while one at 0.31 waits for the next.
        while (next < script.size() && script[next].t <= frame_end + 1e-9) {
            const ScriptLine& l = script[next++];
            switch (l.kind) {
                case ScriptLine::Kind::Tap:
                    host.touchDown(l.point);
                    pending_up = PendingUp{l.point};
                    break;
                case ScriptLine::Kind::Down:
                    host.touchDown(l.point);
                    break;
                case ScriptLine::Kind::Move:
                    host.touchMove(l.point);
                    break;
                case ScriptLine::Kind::Up:
                    host.touchUp(l.point);
                    break;
                case ScriptLine::Kind::Background:
                    host.background();
                    break;
                case ScriptLine::Kind::Foreground:
                    host.foreground();
                    break;
                case ScriptLine::Kind::Dump:
                case ScriptLine::Kind::Shot:
                    after.push_back(&l);
                    break;
            }
        }
        host.step();
        for (const ScriptLine* l : after) {
            if (l->kind == ScriptLine::Kind::Dump) {
                emitDump();
            } else if (!shotHook()) {
                err << "hog sim: line " << l->line << ": shot needs the SDL host, not built here\n";
            } else {
                std::string shot_error;
                if (!shotHook()(host, l->file, shot_error)) {
                    err << "hog sim: line " << l->line << ": " << shot_error << '\n';
                    // A failed screenshot changes the exit status but does not end the run, so the
                    // rest of the script is still played and traced.
                    status = 1;
                }
            }
        }
    }
    out.flush();
    return status;
}

}  // namespace hog
