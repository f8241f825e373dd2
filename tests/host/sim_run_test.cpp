// Whole sessions through `hog sim`, read back from the trace as a player's
// first and second launch would show them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "hosts/headless/sim.h"
#include "tests/support/scratch_dir.h"

namespace {

using nlohmann::json;

// Runs whole `hog sim` sessions inside the test process and reads the trace back as one JSON
// object per line. runTrace checks the exit status and keeps the events in the order they were
// written, select narrows them to one kind, and the tests then look at order, fields and times. A
// line that is not JSON makes the parser throw, which fails the test. Stores and scripts live in
// scratch directories, and a store file is what carries state from one launch to the next.
std::vector<json> runTrace(const std::vector<std::string>& args, int expect_status = 0) {
    std::ostringstream out, err;
    EXPECT_EQ(hog::runSim(args, out, err), expect_status) << err.str();
    std::vector<json> events;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) events.push_back(json::parse(line));
    return events;
}

// Keeps the trace order, on which the tests rely when they use front(), back() or an index. The
// events are const, and operator[] on a const json object requires the key to exist, so each trace
// line must carry `ev`.
std::vector<json> select(const std::vector<json>& events, const std::string& ev) {
    std::vector<json> out;
    for (const auto& e : events)
        if (e["ev"] == ev) out.push_back(e);
    return out;
}

using TempDir = testsupport::ScratchDir;

TEST(SimRun, FirstLaunchShowsStartUpLoadingAndFadeToMenu) {
    TempDir dir;
    const std::string store = dir.path() + "/store.txt";
    // Twelve seconds cover the scene switch at 10.1 s and its 1 s fade, which ends at about 11.1
    // s.
    auto events = runTrace({"--until", "12", "--store", store});
    ASSERT_FALSE(events.empty());

    const json& first = events.front();
    EXPECT_EQ(first["ev"], "log");
    EXPECT_EQ(first["tag"], "main");
    EXPECT_EQ(first["text"], "Java_com_studio_hiddenobjects_AppActivity_nativeInit");

    std::vector<std::string> writes;
    bool flushed = false;
    for (const auto& e : select(events, "store")) {
        if (e["op"] == "write") writes.push_back(e["key"]);
        if (e["op"] == "flush") flushed = true;
    }
    // Comparing the whole list pins the order of the writes and also refuses an extra or repeated
    // one.
    EXPECT_EQ(writes, (std::vector<std::string>{"isRunMoreThanOnce", "get_Hints", "Get_Level",
                                                "Get_Current_Level"}));
    EXPECT_TRUE(flushed);

    std::vector<std::string> loaded;
    for (const auto& e : select(events, "log"))
        if (e["tag"] == "hog") loaded.push_back(e["text"]);
    // Matches the whole text of a log line, so the exact run of equals signs counts too.
    auto has = [&](const std::string& s) {
        return std::find(loaded.begin(), loaded.end(), s) != loaded.end();
    };
    EXPECT_TRUE(has("Get_Level============================================0"));
    EXPECT_TRUE(has("Current_Level_Int========================================1"));
    EXPECT_TRUE(has("HINTS===1000000"));

    std::vector<std::string> texts;
    for (const auto& e : select(events, "label"))
        if (e["field"] == "percent_label") texts.push_back(e["text"]);
    // One label with two spaces, "0  %", comes before the counting, then "0 %" up to "99 %" make
    // 100 more: 101 in all.
    ASSERT_EQ(texts.size(), 101u);
    EXPECT_EQ(texts.front(), "0  %");
    EXPECT_EQ(texts[1], "0 %");
    EXPECT_EQ(texts.back(), "99 %");

    auto scenes = select(events, "scene");
    ASSERT_EQ(scenes.size(), 2u);
    EXPECT_EQ(scenes[0]["scene"], "LoadingScreen");
    EXPECT_EQ(scenes[1]["scene"], "HelloWorld");
    EXPECT_EQ(scenes[1]["transition"], "fade");
    EXPECT_DOUBLE_EQ(scenes[1]["duration"].get<double>(), 1.0);
    // The switch is asked for at the 101st tick and starts with the next frame.
    EXPECT_DOUBLE_EQ(scenes[1]["asked"].get<double>(), 10.1);
    // One frame is about 0.0167 s, so the switch may start from 10.1 s to about 10.118 s; 1e-9 and
    // 0.001 leave room for rounding.
    EXPECT_GE(scenes[1]["t"].get<double>(), 10.1 - 1e-9);
    EXPECT_LE(scenes[1]["t"].get<double>(), 10.1 + 1.0 / 60 + 0.001);
}

TEST(SimRun, SecondLaunchOnTheSameStoreWritesNothing) {
    TempDir dir;
    const std::string store = dir.path() + "/store.txt";
    // Run only for what it leaves in the store, so its events are dropped; runTrace still checks
    // the status. Both launches stop at 0.5 s, so they cover the same stretch of start-up.
    runTrace({"--until", "0.5", "--store", store});
    auto events = runTrace({"--until", "0.5", "--store", store});
    for (const auto& e : select(events, "store")) {
        SCOPED_TRACE(e.dump());
        EXPECT_EQ(e["op"], "read");
    }
    // Without this, a trace with no store events would pass the loop above unchecked.
    EXPECT_FALSE(select(events, "store").empty());
}

TEST(SimRun, ScriptedTapIsDownThenUpAtTheNextFrameAndDumpShowsTheTree) {
    TempDir dir;
    const std::string script = dir.path() + "/s.txt";
    // The temporary stream is destroyed at the end of this statement, so the script is flushed and
    // closed before the run opens it. The dump at 0.6 s comes well after the tap's release at
    // about 0.517 s.
    std::ofstream(script) << "0.5 tap 512 384\n0.6 dump\n";
    auto events = runTrace({"--script", script, "--scene", "HelloWorld"});
    auto touches = select(events, "touch");
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0]["phase"], "down");
    EXPECT_EQ(touches[1]["phase"], "up");
    const double frame = 1.0 / 60;
    EXPECT_GE(touches[0]["t"].get<double>(), 0.5 - 1e-9);
    EXPECT_NEAR(touches[1]["t"].get<double>() - touches[0]["t"].get<double>(), frame, 0.002);

    auto dumps = select(events, "dump");
    ASSERT_EQ(dumps.size(), 1u);
    EXPECT_EQ(dumps[0]["scene"], "HelloWorld");
    const json& tree = dumps[0]["tree"];
    EXPECT_EQ(tree["kind"], "Scene");
    ASSERT_TRUE(tree.contains("children"));
    // The scene's first child is taken as the screen, and the button is looked for only among that
    // screen's direct children, so wrapping it in another node would make this test fail.
    const json& screen = tree["children"][0];
    bool found_play = false;
    for (const auto& n : screen["children"]) {
        if (n["field"] == "play_btn") {
            found_play = true;
            EXPECT_EQ(n["image"], "Mainscreen_play.png");
            for (const char* key : {"x", "y", "width", "height", "scale_x", "scale_y", "rotation",
                                    "opacity", "visible", "z"})
                EXPECT_TRUE(n.contains(key)) << key;
            EXPECT_GT(n["width"].get<double>(), 0);
            EXPECT_GT(n["height"].get<double>(), 0);
        }
    }
    // The checks on the button sit inside the loop and would be passed over if no node matched.
    EXPECT_TRUE(found_play);
}

}  // namespace

namespace {

// Damage the store finds as it loads, before the game's first line: the
// warning leads the trace.
TEST(SimRun, DamageFoundAsTheStoreLoadsLeadsTheTrace) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    };
    // Each row gets one step further into the file: no bytes at all, a wrong first line, then a
    // good first line and record whose checksum does not match.
    const Case cases[] = {
        {"empty file", "", "the file is empty"},
        {"no format line", "junk\n", "line 1 is not \"hog-store 1\""},
        {"wrong checksum", "hog-store 1\nGet_Level\tint\t3\ncrc32 00000000\n", "checksum"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string store = dir.path() + "/store.txt";
        std::ofstream(store, std::ios::binary) << c.bytes;
        auto events = runTrace({"--until", "0.5", "--store", store});
        // Fatal, because events[0] and events[1] are indexed below.
        ASSERT_GE(events.size(), 2u);
        EXPECT_EQ(events[0]["ev"], "log");
        EXPECT_EQ(events[0]["priority"], "W");
        EXPECT_EQ(events[0]["tag"], "store");
        EXPECT_NE(events[0]["text"].get<std::string>().find(c.reason), std::string::npos)
            << events[0]["text"];
        // The game's first line must come right after the warning, so damage reported in two lines
        // would fail here.
        EXPECT_EQ(events[1]["text"], "Java_com_studio_hiddenobjects_AppActivity_nativeInit");
    }
}

}  // namespace
