#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "app/entry.h"
#include "app/globals.h"
#include "platform/director.h"
#include "shell_helpers.h"

namespace {

using hog::HeadlessHost;
using shell_test::audioCalls;
using shell_test::savedBefore;
using shell_test::storeOps;
using shell_test::Trace;

const char* const kLevelLine = "Get_Level============================================%d";
const char* const kCurrentLine = "Current_Level_Int========================================%d";

std::string line(const char* fmt, int v) {
    return plat::format(fmt, v);
}

// An empty store gets the four first-run values, flushed once, before the
// three values are read back into the globals and logged.
TEST(ShellStartup, FirstLaunchWritesFirstRunValuesThenLoadsThem) {
    HeadlessHost host;
    Trace trace;
    host.setTraceSink(&trace);
    host.launch();

    std::vector<std::string> order;
    for (const auto& e : trace.events) {
        if (e["ev"] == "store") {
            std::string s = e["op"].get<std::string>();
            if (e.contains("key")) s += " " + e["key"].get<std::string>() + "=" + e["value"].dump();
            order.push_back(s);
        }
    }
    const std::vector<std::string> expected = {
        "read isRunMoreThanOnce=false",
        "write isRunMoreThanOnce=true",
        "write get_Hints=1000000",
        "write Get_Level=0",
        "write Get_Current_Level=1",
        "flush",
        "read Get_Level=0",
        "read Get_Current_Level=1",
        "read get_Hints=1000000",
    };
    EXPECT_EQ(order, expected);

    const auto& values = host.store().values();
    EXPECT_EQ(values.size(), 4u);
    EXPECT_EQ(values.at("isRunMoreThanOnce"), plat::StoreValue(true));
    EXPECT_EQ(values.at("get_Hints"), plat::StoreValue(1000000));
    EXPECT_EQ(values.at("Get_Level"), plat::StoreValue(0));
    EXPECT_EQ(values.at("Get_Current_Level"), plat::StoreValue(1));

    EXPECT_EQ(Level, 0);
    EXPECT_EQ(Current_Level_Int, 1);
    EXPECT_EQ(HINTS, 1000000);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(Current_Level, 1);
    EXPECT_EQ(Default_Level, 0);

    // The entry line comes first, then the loading screen's build (its width
    // line) before any key is read, then the three loaded values in order.
    std::vector<std::string> texts;
    for (const auto& l : host.logs()) texts.push_back(l.text);
    ASSERT_FALSE(host.logs().empty());
    EXPECT_EQ(host.logs().front().tag, "main");
    EXPECT_EQ(host.logs().front().priority, plat::LogPriority::Debug);
    EXPECT_EQ(host.logs().front().text, HOG_ENTRY_HOOK_NAME);
    const std::vector<std::string> tail = {line(kLevelLine, 0), line(kCurrentLine, 1),
                                           "HINTS===1000000"};
    ASSERT_GE(texts.size(), tail.size());
    EXPECT_EQ(std::vector<std::string>(texts.end() - 3, texts.end()), tail);

    std::size_t width_line = 0, first_read = 0;
    for (std::size_t i = 0; i < trace.events.size(); ++i) {
        const auto& e = trace.events[i];
        if (!width_line && e["ev"] == "log" && e["text"] == "1024") width_line = i;
        if (!first_read && e["ev"] == "store") first_read = i;
    }
    EXPECT_GT(width_line, 0u);
    EXPECT_LT(width_line, first_read);

    EXPECT_EQ(host.sceneClass(), "LoadingScreen");
}

// The launch handler sets up the runner the same way whether or not the
// host brought its own view; only a host without one gets "My Game".
TEST(ShellStartup, LaunchSetsUpTheSceneRunner) {
    struct Case {
        bool host_has_view;
        std::string title;
    };
    for (const Case& c : {Case{true, ""}, Case{false, "My Game"}}) {
        SCOPED_TRACE(c.host_has_view ? "host view" : "no host view");
        HeadlessHost::Options options;
        options.host_has_view = c.host_has_view;
        HeadlessHost host(options);
        host.launch();
        auto& director = host.engine().director();
        EXPECT_TRUE(director.hasView());
        EXPECT_EQ(director.viewTitle(), c.title);
        EXPECT_FALSE(director.displayStats());
        EXPECT_DOUBLE_EQ(director.animationInterval(), 1.0 / 60);
        const auto& a = director.contextAttributes();
        EXPECT_EQ((std::vector<int>{a.red, a.green, a.blue, a.alpha, a.depth, a.stencil}),
                  (std::vector<int>{8, 8, 8, 8, 24, 8}));
        EXPECT_EQ(host.sceneClass(), "LoadingScreen");
    }
}

// Later launches find the marker and write nothing; whatever is stored is
// loaded as it is, missing keys as 0, and only a false marker brings the
// first-run writes back.
TEST(ShellStartup, LaterLaunchesLoadWhatIsStored) {
    struct Case {
        const char* name;
        shell_test::Saved saved;
        int writes;
        int level, current, hints;
    };
    const Case cases[] = {
        {"after level 1 completed",
         {{"isRunMoreThanOnce", true},
          {"get_Hints", 999998},
          {"Get_Level", 1},
          {"Get_Current_Level", 2}},
         0,
         1,
         2,
         999998},
        {"marker but keys missing", {{"isRunMoreThanOnce", true}, {"Get_Level", 3}}, 0, 3, 0, 0},
        {"marker false", {{"isRunMoreThanOnce", false}, {"Get_Level", 4}}, 4, 0, 1, 1000000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        savedBefore(host, c.saved);
        host.launch();
        EXPECT_EQ(static_cast<int>(storeOps(host, "write").size()), c.writes);
        EXPECT_EQ(storeOps(host, "flush").size(), c.writes ? 1u : 0u);
        EXPECT_EQ(Level, c.level);
        EXPECT_EQ(Current_Level_Int, c.current);
        EXPECT_EQ(HINTS, c.hints);
        EXPECT_TRUE(host.logged(line(kLevelLine, c.level)));
        EXPECT_TRUE(host.logged(line(kCurrentLine, c.current)));
        EXPECT_TRUE(host.logged(line("HINTS===%d", c.hints)));
        // Missing keys stay missing: nothing repairs them.
        if (!c.writes) {
            EXPECT_EQ(host.store().values().size(), c.saved.size());
        }
    }
}

// Two runs of the app on one store file: the second writes no first-run
// key, and the sound switched off in the first is on again.
TEST(ShellStartup, SecondRunOnTheSameStoreFile) {
    const auto file = std::filesystem::temp_directory_path() /
                      ("hog_shell_store_" + std::to_string(::getpid()) + ".json");
    std::filesystem::remove(file);
    HeadlessHost::Options options;
    options.store_file = file.string();
    {
        HeadlessHost first(options);
        ASSERT_TRUE(first.launchInto("HelloWorld"));
        first.advance(5.0);
        first.tap({57, 703});  // the sound switch, in place by now
        ASSERT_EQ(music, 0);
        EXPECT_EQ(storeOps(first, "write").size(), 4u);
    }
    ASSERT_TRUE(std::filesystem::exists(file)) << "the store file was not written";
    {
        HeadlessHost second(options);
        second.launch();
        EXPECT_TRUE(storeOps(second, "write").empty());
        EXPECT_TRUE(storeOps(second, "flush").empty());
        EXPECT_EQ(Level, 0);
        EXPECT_EQ(Current_Level_Int, 1);
        EXPECT_EQ(HINTS, 1000000);
        EXPECT_EQ(music, 1);
        EXPECT_EQ(second.store().values().size(), 4u);
    }
    std::filesystem::remove(file);
}

// Going to the background pauses the music and stops the frame loop; coming
// back resumes the same music (not restarted) and the loop. Nothing else.
TEST(ShellStartup, BackgroundAndForeground) {
    HeadlessHost host;
    ASSERT_TRUE(host.launchInto("HelloWorld"));
    host.advance(1.0);
    ASSERT_EQ(audioCalls(host, "playMusic").size(), 1u);
    const int level = Level, current = Current_Level_Int, hints = HINTS, sound = music;

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        host.clearRecords();
        host.background();
        EXPECT_FALSE(host.engine().director().isAnimating());
        ASSERT_EQ(host.audio().size(), 1u);
        EXPECT_EQ(host.audio().back().call, "pauseMusic");
        const auto frozen = host.engine().now();
        host.advance(2.0);
        EXPECT_EQ(host.engine().now(), frozen);

        host.foreground();
        EXPECT_TRUE(host.engine().director().isAnimating());
        ASSERT_EQ(host.audio().size(), 2u);
        EXPECT_EQ(host.audio().back().call, "resumeMusic");
        host.advance(1.0);
        EXPECT_GT(host.engine().now(), frozen);

        EXPECT_TRUE(audioCalls(host, "playMusic").empty());
        EXPECT_TRUE(audioCalls(host, "stopEffect").empty());
        EXPECT_TRUE(host.storeCalls().empty());
        EXPECT_EQ(std::vector<int>({Level, Current_Level_Int, HINTS, music}),
                  std::vector<int>({level, current, hints, sound}));
    }
}

}  // namespace

namespace {

// The app object lives as long as the host that started it, and a second
// launch replaces the first rather than leaving two handlers about.
TEST(ShellStartup, AppObjectEndsWithItsHost) {
    {
        HeadlessHost host;
        EXPECT_EQ(plat::App::instance(), nullptr);
        host.launch();
        EXPECT_NE(plat::App::instance(), nullptr);
        host.launch();
        EXPECT_NE(plat::App::instance(), nullptr);
        EXPECT_EQ(hog::takeApp(), nullptr) << "the host did not take the app object";
    }
    EXPECT_EQ(plat::App::instance(), nullptr);
}

}  // namespace
