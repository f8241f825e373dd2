#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/sim.h"

namespace {

using nlohmann::json;

// The bundled script finds the ten objects of level 1: the trace shows ten
// "Right.mp3" effects, the score label counting up to 100 and the completion.
TEST(LevelSim, ScriptFindsTheTenObjectsOfLevelOne) {
    std::ostringstream out, err;
    ASSERT_EQ(hog::runSim({"--scene", "Level_1", "--script",
                           HOG_SOURCE_DIR "/tests/levels/level1_finds.txt"},
                          out, err),
              0)
        << err.str();
    int rights = 0;
    std::vector<std::string> scores;
    bool completed = false;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) {
        const json e = json::parse(line);
        if (e["ev"] == "audio" && e.value("file", "") == "Right.mp3") ++rights;
        if (e["ev"] == "label" && e["field"] == "score_label") scores.push_back(e["text"]);
        if (e["ev"] == "audio" && e.value("file", "") == "Level complete.mp3") completed = true;
    }
    EXPECT_EQ(rights, 10);
    EXPECT_EQ(scores, (std::vector<std::string>{"00", "10", "20", "30", "40", "50", "60", "70",
                                                "80", "90", "100"}));
    EXPECT_TRUE(completed);
}

}  // namespace
