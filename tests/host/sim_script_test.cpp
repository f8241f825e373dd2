// The session runner's input: scripts and options are checked whole before a
// run starts, so a typo never plays half a session.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "hosts/headless/sim.h"

namespace {

using hog::ScriptLine;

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
    // The text has ten lines; the comment line and the blank one yield no entry, which leaves
    // eight. The check is fatal because the lines below index up to lines[7].
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0].kind, ScriptLine::Kind::Tap);
    EXPECT_DOUBLE_EQ(lines[0].t, 0.5);
    EXPECT_EQ(lines[0].point, (plat::Vec2{100, 200}));
    EXPECT_EQ(lines[1].kind, ScriptLine::Kind::Down);
    EXPECT_EQ(lines[1].point, (plat::Vec2{10.5f, 20}));
    // Line numbers start at 1 and count skipped lines too: the second entry stands on the fourth
    // line of the text.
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Fresh for each case, so a message left by an earlier one can't satisfy the checks.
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
    };
    for (const auto& args : cases) {
        // Some cases hold a single argument, so args[1] is read only when it exists.
        SCOPED_TRACE(args[0] + (args.size() > 1 ? " " + args[1] : ""));
        std::ostringstream out, err;
        EXPECT_EQ(hog::runSim(args, out, err), 2);
        const std::string message = err.str();
        // With a start position of 0, rfind can match only at the very beginning, so this is a
        // prefix test.
        EXPECT_EQ(message.rfind("hog sim: ", 0), 0u);
        // One newline in all: the error is a single line, without a usage text after it.
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1);
        EXPECT_TRUE(out.str().empty());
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
    // Fatal, since the next line dereferences the value.
    ASSERT_TRUE(o.until);
    EXPECT_DOUBLE_EQ(*o.until, 2.5);
}

}  // namespace
