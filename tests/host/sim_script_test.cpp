// The session runner's input: scripts and options are checked whole before a
// run starts, so a typo never plays half a session.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "hosts/headless/sim.h"
#include "platform/utf8.h"
#include "tests/support/scratch_dir.h"

namespace {

using hog::ScriptLine;

// Checks how script text and option lists are parsed and refused, partly on the parsing functions
// alone and partly through hog::runSim. parseScript turns text into ScriptLine records or fills a
// ScriptError with a line number and message, and checkScriptPoints then judges the points of
// parsed lines against a screen size. Tests that go through runSim expect status 2 and a message
// on the error stream; where they look at the output, it must be empty, which shows that the
// refusal came before any trace. Line numbers start at 1 and count comments and blank lines.
TEST(SimScript, ParsesEveryKindOfLine) {
    const char* text =
        "# a comment\n"
        "\n"
        "0.5 tap 100 200\n"
        "1 down 10.5 20   # trailing comment\n"
        "1.1 move 11 21\n"
        "1.2 up 12 22\n"
        "2 background\n"
        "3 foreground\n"
        "4 dump\n"
        "5 shot out.png\n";
    std::vector<ScriptLine> lines;
    hog::ScriptError error;
    ASSERT_TRUE(hog::parseScript(text, lines, error)) << error.message;
    // The text has ten lines; the comment and the blank one yield no record.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].kind, ScriptLine::Kind::Tap);
    EXPECT_DOUBLE_EQ(lines[0].t, 0.5);
    EXPECT_EQ(lines[0].point, (plat::Vec2{100, 200}));
    EXPECT_EQ(lines[1].kind, ScriptLine::Kind::Down);
    EXPECT_EQ(lines[1].point, (plat::Vec2{10.5f, 20}));
    // The second record stands on the fourth line of the text, since the comment and the blank
    // line count: `line` is a position in the file, not an index into `lines`.
    EXPECT_EQ(lines[1].line, 4);
    EXPECT_EQ(lines[4].kind, ScriptLine::Kind::Background);
    EXPECT_EQ(lines[5].kind, ScriptLine::Kind::Foreground);
    EXPECT_EQ(lines[6].kind, ScriptLine::Kind::Dump);
    EXPECT_EQ(lines[7].kind, ScriptLine::Kind::Shot);
    EXPECT_EQ(lines[7].file, "out.png");
}

TEST(SimScript, MalformedLinesNameTheirLine) {
    struct Case {
        const char* text;
        int line;
    };
    const Case cases[] = {
        {"x tap 1 2\n", 1},
        {"1 tap 1\n", 1},
        {"1 tap 1 2 3\n", 1},
        {"1 tap one 2\n", 1},
        {"1 jump 1 2\n", 1},
        {"1\n", 1},
        {"-1 dump\n", 1},
        {"1 dump now\n", 1},
        {"1 shot\n", 1},
        {"1 dump\n2 dump\n1.5 dump\n", 3},
        {"# ok\n1 tap nan 2\n", 2},
        {"1 tap 1e999 2\n", 1},
        // Times are bounded as --until is: the run would end a second later.
        {"1e9 tap 1 2\n", 1},
        {"1 dump\n1e300 dump\n", 2},
        {"1000000.001 dump\n", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<ScriptLine> lines;
        hog::ScriptError error;
        EXPECT_FALSE(hog::parseScript(c.text, lines, error));
        EXPECT_EQ(error.line, c.line);
        EXPECT_FALSE(error.message.empty());
    }
}

TEST(SimOptions, BadOptionsExitWithStatus2) {
    const std::vector<std::vector<std::string>> cases = {
        {"--until"},
        {"--until", "soon"},
        {"--until", "-1"},
        {"--size", "1024"},
        {"--size", "0x768"},
        {"--size", "axb"},
        {"--scene", "Level_11"},
        {"--frobnicate"},
        {"--script", "/nonexistent/script.txt"},
        {"--assets", "/nonexistent/folder"},
        {"--until", "1000001"},
        // An empty name would silently mean none; a folder is no script.
        {"--store", ""},
        {"--script", ""},
        {"--assets", ""},
        {"--script", "/"},
    };
    for (const auto& args : cases) {
        // Rows hold one or two arguments, so the second is added only if present; args[0] needs
        // every row to have at least one.
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        std::ostringstream out, err;
        EXPECT_EQ(hog::runSim(args, out, err), 2);
        const std::string message = err.str();
        // With position 0, rfind finds the text only at the very start, so the message must open
        // with the command's name.
        EXPECT_EQ(message.rfind("hog sim: ", 0), 0u);
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
        EXPECT_TRUE(out.str().empty());
    }
}

// The bound is inclusive: 1000000 passes here, while 1000000.001 is refused in the table of
// malformed lines.
TEST(SimScript, TheLatestTimeIsTheBoundItself) {
    std::vector<ScriptLine> lines;
    hog::ScriptError error;
    EXPECT_TRUE(hog::parseScript("1000000 dump\n", lines, error)) << error.message;
}

// A design point that is finite but overflows once scaled to the screen
// would reach the game as infinity; it is refused with its line.
TEST(SimScript, PointsThatOverflowOnceScaledAreRefused) {
    struct Case {
        plat::Vec2 point;
        plat::Size screen;
        bool ok;
    };
    // The results agree with coordinate times screen size having to fit a float, whose largest
    // value is about 3.4e38: 1e35 x 1024 is about 1.0e38 and passes, 1e35 x 16384 is about 1.6e39
    // and does not. One bad coordinate is enough, and a negative one counts as well.
    const Case cases[] = {
        {{1e38f, 1e38f}, {1024, 768}, false}, {{1, 1e38f}, {1024, 768}, false},
        {{-1e38f, 1}, {1024, 768}, false},    {{1e35f, 1e35f}, {1024, 768}, true},
        {{1e35f, 1}, {16384, 16384}, false},  {{-5000, 5000}, {16384, 16384}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << ", " << c.point.y << " on "
                                        << c.screen.width << "x" << c.screen.height);
        std::vector<ScriptLine> script(2);
        script[0].kind = ScriptLine::Kind::Dump;
        script[0].line = 3;
        script[1].kind = ScriptLine::Kind::Move;
        script[1].point = c.point;
        script[1].line = 7;
        hog::ScriptError error;
        EXPECT_EQ(hog::checkScriptPoints(script, c.screen, error), c.ok) << error.message;
        if (!c.ok) {
            EXPECT_EQ(error.line, 7);
        }
    }
}

TEST(SimScript, AnOverflowingTapNeverReachesTheLevel) {
    const testsupport::ScratchDir scratch("hog-script");
    const std::string& dir = scratch.path();
    const std::string script = dir + "/s.txt";
    std::ofstream(script) << "# far away\n0.5 tap 1e38 1e38\n";
    std::ostringstream out, err;
    EXPECT_EQ(hog::runSim({"--scene", "Level_1", "--script", script}, out, err), 2);
    EXPECT_NE(err.str().find(script + ":2: "), std::string::npos) << err.str();
    // An empty trace shows that the run was refused before the level logged anything.
    EXPECT_TRUE(out.str().empty());
}

// What a user typed comes back cut and with what does not print escaped:
// one short line of valid text whatever the token held.
TEST(SimOptions, ErrorLinesCutLongTokensAndEscapeWhatDoesNotPrint) {
    // Six awkward bytes, an escape sequence and two bytes that never occur in UTF-8, followed by
    // 3145728 letters. They come first so that they are still there after the token is cut.
    const std::string junk = std::string("\x1b[2J\xff\xfe") + std::string(3 << 20, 'x');
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string script;  // written to a file given as --script when not empty
    };
    const Case cases[] = {
        {"unknown option", {"--" + junk}, ""},
        {"scene", {"--scene", junk}, ""},
        {"until", {"--until", junk}, ""},
        {"size", {"--size", junk}, ""},
        {"script time", {}, junk + " dump\n"},
        {"script command", {}, "1 " + junk + "\n"},
        {"script point", {}, "1 tap " + junk + " 2\n"},
    };
    const testsupport::ScratchDir scratch("hog-script");
    const std::string& dir = scratch.path();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        if (!c.script.empty()) {
            std::ofstream(dir + "/s.txt", std::ios::binary) << c.script;
            // Script rows leave their args empty, and the file's path is filled in here once the
            // scratch directory is known.
            args = {"--script", dir + "/s.txt"};
        }
        std::ostringstream out, err;
        EXPECT_EQ(hog::runSim(args, out, err), 2);
        const std::string message = err.str();
        // The limit holds for the whole message, including the command's name and, where one is
        // shown, the script's path. On failure only the first 300 characters are printed, so a
        // token that was not cut does not flood the log.
        EXPECT_LT(message.size(), 300u) << message.substr(0, 300);
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
        // If validUtf8 gives the message back unchanged, it was valid already.
        EXPECT_EQ(plat::validUtf8(message), message);
        // The range stops one short of the end to leave out the closing newline, which is itself
        // below 0x20.
        EXPECT_TRUE(std::none_of(message.begin(), message.end() - 1, [](char ch) {
            // Where char is signed, bytes from 0x80 up are negative and would count as below 0x20
            // without the cast.
            return static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F;
        })) << message;
        // The escapes are expected as visible text with capital hex digits, while the printable
        // `[2J` between them stays as typed.
        EXPECT_NE(message.find("\\x1B[2J\\xFF\\xFE"), std::string::npos) << message;
    }
}

TEST(SimOptions, ParsesSizeAndScene) {
    hog::SimOptions o;
    std::string error;
    ASSERT_TRUE(hog::parseSimOptions({"--size", "1280x720", "--scene", "Level_3", "--until", "2.5"},
                                     o, error))
        << error;
    EXPECT_EQ(o.size, (plat::Size{1280, 720}));
    EXPECT_EQ(o.scene, "Level_3");
    // `until` may be unset, and reading it through `*` is only defined when it holds a value, so
    // the test stops here if it does not.
    ASSERT_TRUE(o.until);
    EXPECT_DOUBLE_EQ(*o.until, 2.5);
}

}  // namespace
