// `hog sim`: starts the game as the app does on the headless host, plays a
// script of timed input on the virtual clock and writes a JSON Lines trace.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace hog {

class HeadlessHost;

struct ScriptLine {
    enum class Kind { Tap, Down, Move, Up, Background, Foreground, Dump, Shot };
    double t = 0;
    Kind kind = Kind::Tap;
    plat::Vec2 point;  // design point for touches
    std::string file;  // shot
    int line = 0;
};

struct ScriptError {
    int line = 0;
    std::string message;
};

// The latest script time and --until, in seconds: a script's end is one
// second after its last line, so an unbounded time would run for ever.
inline constexpr double kMaxSimSeconds = 1e6;
// The largest script file read.
inline constexpr std::size_t kMaxScriptBytes = 16u << 20;

// Parses a whole script; the first malformed line is an error.
bool parseScript(const std::string& text, std::vector<ScriptLine>& out, ScriptError& error);
// Each touch's design point must stay finite once scaled to the visible
// size; the first that does not is an error.
bool checkScriptPoints(const std::vector<ScriptLine>& script, plat::Size visible,
                       ScriptError& error);

struct SimOptions {
    std::string script_file;
    std::optional<double> until;
    plat::Size size{1024, 768};
    std::string store_file;
    std::string assets;
    std::string scene;
    // --help or --version: the text to print instead of running.
    std::string print;
};

// Parses `hog sim`'s arguments (without "sim"); false with a one-line message
// that names what is wrong.
bool parseSimOptions(const std::vector<std::string>& args, SimOptions& out, std::string& error);

// Renders the running frame into a PNG; installed by a host that can draw.
using ShotHook =
    std::function<bool(HeadlessHost& host, const std::string& file, std::string& error)>;
void setShotHook(ShotHook hook);

// What one run plays: its options and its script, read and checked once.
struct SimRun {
    SimOptions options;
    std::vector<ScriptLine> script;
};
// Reads the arguments after "sim" and the script they name; false, with the
// one line that says what is wrong written to `err`, when they are refused.
bool readSimRun(const std::vector<std::string>& args, SimRun& run, std::ostream& err);
// Whether the run's script takes a screenshot, which needs a host that draws.
bool takesShots(const SimRun& run);
// Prints the help or version asked for, or plays the run; returns the exit
// status (0 done, 1 a screenshot failed).
int playSim(const SimRun& run, std::ostream& out, std::ostream& err);

// Runs `hog sim` with the arguments after "sim"; returns the exit status
// (0 done, 2 bad options or script).
int runSim(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

}  // namespace hog
