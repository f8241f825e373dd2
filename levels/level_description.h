// The data that makes one level: its pictures, its ten hidden objects and
// where they lie. The gameplay is the same for all ten. The records come
// from the level table, levels/levels.tsv, which the asset generator reads
// too.
#pragma once

#include <array>
#include <string>

#include "platform/geometry.h"

inline constexpr int kLevelCount = 10;

struct LevelDescription {
    int level_number = 0;
    const char* background_image = nullptr;
    const char* extra_object_image = nullptr;
    // Both lists follow the one naming rule, objectImage().
    std::array<std::string, 10> panel_item_images{};
    std::array<std::string, 10> scene_object_images{};
    std::array<plat::Vec2, 10> scene_positions{};
    // Whether the hint count badge is drawn above the bulb.
    bool hint_badge_on_top = false;
    // Whether a find also resets the bulb's glow.
    bool glow_reset_on_find = false;
    // The last level saves no progress and its next buttons lead home.
    bool last_level = false;
};

// The picture of hidden object k (1 … 10) of a level, which is also its list
// entry: level<level>_Obj<k>.png.
std::string objectImage(int level, int k);

// The record of level n (1 … 10). Any other n is a caller's mistake: it logs
// an error and gives level 1's record.
const LevelDescription& levelRecord(int n);
