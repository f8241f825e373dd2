// The ten level records as the game compiles them in, held against a golden
// dump (level_table.golden) so that a changed picture, flag or position
// shows; HOG_GOLDEN_UPDATE=1 rewrites it on purpose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "levels/level_description.h"
#include "platform/log.h"

namespace {

const std::string kGolden = std::string(HOG_SOURCE_DIR) + "/tests/levels/level_table.golden";

std::string dump(const LevelDescription& d) {
    std::ostringstream s;
    s << std::boolalpha << "level " << d.level_number << "\n"
      << "  background_image " << d.background_image << "\n"
      << "  extra_object_image " << d.extra_object_image << "\n"
      << "  hint_badge_on_top " << d.hint_badge_on_top << "\n"
      << "  glow_reset_on_find " << d.glow_reset_on_find << "\n"
      << "  last_level " << d.last_level << "\n";
    for (int k = 0; k < 10; ++k) {
        s << "  object " << k + 1 << " list " << d.panel_item_images[k] << " picture "
          << d.scene_object_images[k] << " at " << d.scene_positions[k].x << " "
          << d.scene_positions[k].y << "\n";
    }
    return s.str();
}

TEST(LevelTable, RecordsMatchTheGoldenDump) {
    std::string all;
    for (int n = 1; n <= 10; ++n) {
        const std::string one = dump(levelRecord(n));
        EXPECT_EQ(levelRecord(n).level_number, n);
        all += one;
    }
    const char* update = std::getenv("HOG_GOLDEN_UPDATE");
    if (update && std::string(update) == "1") {
        std::ofstream(kGolden) << all;
        GTEST_SKIP() << "rewrote " << kGolden;
    }
    std::ifstream in(kGolden);
    ASSERT_TRUE(in) << kGolden << " is missing";
    std::stringstream golden;
    golden << in.rdbuf();
    EXPECT_EQ(all, golden.str());
}

struct CapturedLog : plat::LogSink {
    std::vector<std::string> lines;
    void write(plat::LogPriority priority, const std::string& tag,
               const std::string& text) override {
        lines.push_back(std::string(plat::toString(priority)) + "/" + tag + ": " + text);
    }
};

// A level number outside 1 … 10 is a caller's mistake: one error line, and
// level 1's record rather than memory past the table.
TEST(LevelTable, NumberOutsideTheTableGivesLevelOne) {
    for (int n : {0, 11, -3}) {
        SCOPED_TRACE(n);
        CapturedLog log;
        plat::setLogSink(&log);
        const LevelDescription& d = levelRecord(n);
        plat::setLogSink(nullptr);
        EXPECT_EQ(d.level_number, 1);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("no level " + std::to_string(n)), std::string::npos)
            << log.lines[0];
    }
}

}  // namespace
