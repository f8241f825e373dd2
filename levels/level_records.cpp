// The ten level records, from the rows that the build makes of
// levels/levels.tsv.
#include <cstddef>
#include <iterator>

#include "levels/level_description.h"
#include "platform/log.h"

namespace {

// One row of the included table. Rows are filled by position, so the fields must keep the order of
// the table's columns.
struct LevelRow {
    int level;
    const char* background;
    const char* extra_object;
    bool hint_badge_on_top;
    bool glow_reset_on_find;
    bool last_level;
    plat::Vec2 positions[10];
};

constexpr LevelRow kRows[] = {
#include "levels/level_table.inc"
};
// Catches a missing or extra row, but not a wrong order: levelRecord finds level n at index n - 1,
// so the rows must run from level 1 upwards.
static_assert(std::size(kRows) == kLevelCount);

std::array<LevelDescription, kLevelCount> makeRecords() {
    std::array<LevelDescription, kLevelCount> records;
    for (std::size_t i = 0; i < records.size(); ++i) {
        const LevelRow& row = kRows[i];
        LevelDescription& d = records[i];
        d.level_number = row.level;
        d.background_image = row.background;
        d.extra_object_image = row.extra_object;
        for (int k = 0; k < 10; ++k) {
            // An object looks the same in the panel and in the scene. Names count from 1: level 3
            // with k = 0 gives "level3_Obj1.png".
            d.panel_item_images[k] = d.scene_object_images[k] = objectImage(row.level, k + 1);
            d.scene_positions[k] = row.positions[k];
        }
        d.hint_badge_on_top = row.hint_badge_on_top;
        d.glow_reset_on_find = row.glow_reset_on_find;
        d.last_level = row.last_level;
    }
    return records;
}

}  // namespace

std::string objectImage(int level, int k) {
    return plat::format("level%d_Obj%d.png", level, k);
}

const LevelDescription& levelRecord(int n) {
    // Built once, on the first call, and kept until the program ends, so callers may hold the
    // returned reference.
    static const std::array<LevelDescription, kLevelCount> records = makeRecords();
    if (n < 1 || n > kLevelCount) {
        plat::platformLog(plat::LogPriority::Error, plat::kDebugTag,
                          "no level %d; the levels are 1 to %d, so level 1 it is", n, kLevelCount);
        n = 1;
    }
    return records[static_cast<std::size_t>(n - 1)];
}
