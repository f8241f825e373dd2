// The data that makes one level: its pictures, its ten hidden objects and
// where they lie. The gameplay is the same for all ten.
#pragma once

#include <array>

#include "platform/geometry.h"

struct LevelDescription {
    int level_number = 0;
    const char* background_image = nullptr;
    const char* extra_object_image = nullptr;
    std::array<const char*, 10> panel_item_images{};
    std::array<const char*, 10> scene_object_images{};
    std::array<plat::Vec2, 10> scene_positions{};
    // Whether the hint count badge is drawn above the bulb.
    bool hint_badge_on_top = false;
    // Whether a find also resets the bulb's glow.
    bool glow_reset_on_find = false;
    // The last level saves no progress and its next buttons lead home.
    bool last_level = false;
};

// The record of level n (1 … 10).
const LevelDescription& levelRecord(int n);
