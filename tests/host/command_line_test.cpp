// The `hog` executable's command line as a user meets it: what each
// command's help lists, what --version says, and how each refusal reads
// and ends (one line on standard error naming what is wrong, status 2).
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/scratch_dir.h"

namespace {

// Runs the built `hog` binary as a child process through the shell and checks its exit status,
// standard output and standard error. The tests go through run(), which redirects both streams
// into a scratch directory and hands back an Outcome. Tables of arguments and expected substrings
// drive most of the checks, so a new option or refusal is usually one more row. Rows for `play`
// are left out when `hog-window` is not beside `hog`, so a build without the window host can still
// pass.
const std::string kHog = std::string(HOG_BINARY_DIR) + "/hog";
const bool kWindowHostBuilt = std::filesystem::exists(std::string(HOG_BINARY_DIR) + "/hog-window");

struct Outcome {
    // Stays -1 for a child that did not exit normally, which matches no expected status, since
    // exit codes run from 0 to 255.
    int status = -1;
    std::string out, err;
};

std::string slurp(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The env text goes in front of the quoted binary as shell assignments, as in `DISPLAY=
// SDL_VIDEODRIVER=x11 '.../hog' play --window`, so it holds for that child only. The args are
// pasted unquoted for the shell to split into words, so a value with spaces or shell characters
// must bring its own quotes. Both files must be read before the scratch directory goes out of
// scope.
Outcome run(const std::string& args, const std::string& env = "") {
    const testsupport::ScratchDir dir("hog-cli");
    const std::string out = dir / "out", err = dir / "err";
    const std::string cmd = env + " '" + kHog + "' " + args + " >'" + out + "' 2>'" + err + "'";
    Outcome r;
    const int raw = std::system(cmd.c_str());
    // std::system returns a wait status, not the exit code: on Linux an exit with 2 arrives as
    // 512, and WEXITSTATUS turns it back into 2.
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

// Counts newline characters, so a last line without one is not counted: a test for 1 line also
// demands that the line is ended.
int lines(const std::string& s) {
    return static_cast<int>(std::count(s.begin(), s.end(), '\n'));
}

struct HelpCase {
    const char* args;
    bool needs_window_host;
    std::vector<const char*> lists;
};

// Every command's help lists its options and the defaults that are values.
TEST(CommandLine, HelpListsEveryOptionWithItsDefault) {
    const HelpCase cases[] = {
        {"--help", false, {"play", "sim", "--version", "--help"}},
        {"-h", false, {"play", "sim"}},
        {"sim --help",
         false,
         {"--script FILE", "--until SECONDS", "--size WxH=1024x768", "--store FILE", "--assets DIR",
          "--scene CLASS", "--version"}},
        {"sim -h", false, {"--script FILE"}},
        {"play --help",
         true,
         {"--size WxH=1024x768", "--store FILE", "--assets DIR", "--fullscreen", "--verbose",
          "HOG_VERBOSE", "HOG_PLAY_SHOT", "--version"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // A `continue` leaves the other rows running, where GTEST_SKIP would return from the whole
        // test.
        if (c.needs_window_host && !kWindowHostBuilt) continue;
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        for (const char* item : c.lists) EXPECT_NE(r.out.find(item), std::string::npos) << item;
    }
}

TEST(CommandLine, EveryCommandTellsItsVersion) {
    for (const char* args : {"--version", "sim --version", "play --version"}) {
        SCOPED_TRACE(args);
        // With position 0, rfind can match only at the very start, which makes it a prefix test:
        // "play --version" gives 0 and "sim --version" gives npos.
        if (std::string(args).rfind("play", 0) == 0 && !kWindowHostBuilt) continue;
        const Outcome r = run(args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.out.rfind("hog ", 0), 0u) << r.out;
        EXPECT_EQ(lines(r.out), 1);
    }
}

struct Refusal {
    const char* args;
    const char* says;      // the whole line starts with the command, then this part
    const char* not_says;  // what a refusal of another fault would say
};

TEST(CommandLine, EachRefusalIsOneLineNamingTheFault) {
    const Refusal cases[] = {
        {"frobnicate", "hog: unknown command 'frobnicate'", nullptr},
        {"--frobnicate", "hog: unknown option '--frobnicate'", nullptr},
        {"sim --frobnicate", "hog sim: unknown option '--frobnicate'", nullptr},
        {"sim extra", "hog sim: unexpected argument 'extra'", nullptr},
        {"sim --size 100000x100000", "hog sim: --size: '100000x100000' is out of range",
         "WIDTHxHEIGHT"},
        {"sim --size 1024", "hog sim: --size: '1024' is not WIDTHxHEIGHT", "range"},
        {"sim --size 10.5x20", "hog sim: --size: '10.5x20' is not in whole pixels", nullptr},
        {"sim --size", "hog sim: --size needs a value", nullptr},
        {"sim --until -1", "hog sim: --until: '-1' is out of range: 0 to 1000000", nullptr},
        {"sim --until soon", "hog sim: --until: 'soon' is not a number of seconds", "range"},
        {"sim --scene Level_11", "hog sim: --scene: 'Level_11' is not a screen class", nullptr},
        {"sim --assets /no/such/folder", "'/no/such/folder' does not exist", nullptr},
        {"sim --script /no/such/script", "hog sim: cannot read script '/no/such/script'", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        const Outcome r = run(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(lines(r.err), 1) << r.err;
        // Searched anywhere, not as a prefix, because the row for '/no/such/folder' leaves out the
        // command in front.
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        // find() must not be given a null pointer, so rows without a not_says skip this check.
        if (c.not_says) {
            EXPECT_EQ(r.err.find(c.not_says), std::string::npos) << r.err;
        }
    }
}

TEST(CommandLine, PlayRefusesBadOptionsBeforeAnyWindow) {
    if (!kWindowHostBuilt) GTEST_SKIP() << "no window host in this build";
    const Refusal cases[] = {
        {"play --size 0x768", "hog play: --size: '0x768' is out of range", "WIDTHxHEIGHT"},
        {"play --window", "hog play: unknown option '--window'", nullptr},
        {"play --fullscreen --size 800x600", "hog play: --fullscreen takes the desktop's size",
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        // The x11 driver with an empty DISPLAY has no display to open, so a refusal that came only
        // after trying for a window would not read as these rows expect.
        const Outcome r = run(c.args, "DISPLAY= SDL_VIDEODRIVER=x11");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(lines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        if (c.not_says) {
            EXPECT_EQ(r.err.find(c.not_says), std::string::npos) << r.err;
        }
    }
}

// `hog` alone is no command: it shows what there is and fails.
TEST(CommandLine, NoCommandShowsTheCommandsAndFails) {
    const Outcome r = run("");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_NE(r.err.find("play"), std::string::npos);
    EXPECT_NE(r.err.find("sim"), std::string::npos);
}

// `hog sim` starts without the window host's libraries: the dynamic loader
// lists what `hog` would load.
TEST(CommandLine, HogLoadsNoWindowLibraries) {
    // With this variable set, glibc's loader prints the libraries and exits without running main,
    // so no command is needed and the status says nothing about `hog`.
    const Outcome r = run("", "LD_TRACE_LOADED_OBJECTS=1");
    // Shows that a listing was really printed; on empty output the SDL check below would pass
    // without proving anything.
    EXPECT_NE(r.out.find("libc.so"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("SDL"), std::string::npos) << r.out;
}

}  // namespace
