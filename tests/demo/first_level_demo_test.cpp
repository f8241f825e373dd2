#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/sim.h"

namespace {

using nlohmann::json;

std::vector<json> runDemo() {
    std::ostringstream out, err;
    const int status = hog::runSim({"--script", HOG_SOURCE_DIR "/demos/first_level.txt"}, out, err);
    EXPECT_EQ(status, 0) << err.str();
    std::vector<json> events;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) events.push_back(json::parse(line));
    return events;
}

// The demo plays a first session on a fresh store: through the loading
// screen and the menu into level 1, ten finds without a miss, the
// level-complete screen, back to the selection, where level 2 is now open.
TEST(Demo, FirstLevelSessionOpensLevelTwo) {
    const std::vector<json> events = runDemo();
    ASSERT_FALSE(events.empty());

    std::vector<std::string> scenes, scores;
    std::vector<int> get_level, get_current_level;
    int rights = 0, wrongs = 0;
    for (const json& e : events) {
        const std::string ev = e["ev"];
        if (ev == "scene") scenes.push_back(e["scene"]);
        if (ev == "label" && e["field"] == "score_label") scores.push_back(e["text"]);
        if (ev == "audio" && e["call"] == "playEffect") {
            rights += e["file"] == "Right.mp3";
            wrongs += e["file"] == "Wrong.mp3";
        }
        if (ev == "store" && e["op"] == "write") {
            if (e["key"] == "Get_Level") get_level.push_back(e["value"]);
            if (e["key"] == "Get_Current_Level") get_current_level.push_back(e["value"]);
        }
    }

    EXPECT_EQ(scenes, (std::vector<std::string>{"LoadingScreen", "HelloWorld", "Level_screen",
                                                "Level_1", "Level_screen", "Level_2"}));
    EXPECT_EQ(rights, 10);
    EXPECT_EQ(wrongs, 0);
    // Level 1's label counts up by ten per find; level 2 then shows its own.
    const std::vector<std::string> level_one = {"00", "10", "20", "30", "40", "50",
                                                "60", "70", "80", "90", "100"};
    ASSERT_GE(scores.size(), level_one.size());
    EXPECT_EQ(std::vector<std::string>(scores.begin(), scores.begin() + level_one.size()),
              level_one);
    // The first run's defaults, then level 1's completion.
    EXPECT_EQ(get_level, (std::vector<int>{0, 1}));
    EXPECT_EQ(get_current_level, (std::vector<int>{1, 2}));
}

}  // namespace
