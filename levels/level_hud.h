// The level's head-up display: the panel over the list column and the top
// bar, the score and the clock with its ticking, the bulb with its glow and
// hint count, the pause and sound buttons, and the floating "+10" and "-5".
#pragma once

#include <cstdint>

#include "platform/node.h"
#include "screens/screen_layout.h"

class LevelHud {
public:
    explicit LevelHud(const ScreenLayout& layout) : layout_(layout) {}

    // From the panel to the pause button. The hint badge goes beneath the
    // panel, or on top of the bulb and labels where the level says so.
    void build(bool badge_on_top, int score);

    void showScore(int score);
    void showClock(int minutes, int seconds);
    // The last twenty seconds: the ticking loop (sound on only) and the pulse.
    void startTicking();
    // The one ticking loop this level started, if it still plays.
    void stopTicking();
    void showHints(int hints);
    void floatPlus(plat::Vec2 at);
    void floatMinus(plat::Vec2 at);

    plat::Sprite* panel_sprite = nullptr;
    plat::Sprite* time_plate = nullptr;
    plat::Label* score_label = nullptr;
    plat::Label* timer_label = nullptr;
    plat::Sprite* bulb_sprite = nullptr;
    plat::Sprite* bulb_glow = nullptr;
    plat::Label* hint_count_label = nullptr;
    plat::Sprite* hint_badge = nullptr;
    plat::Sprite* sound_btn = nullptr;
    plat::Sprite* pause_btn = nullptr;
    plat::Label* plus_label = nullptr;
    plat::Label* minus_label = nullptr;
    std::int32_t tick_idle = 1;
    std::uint32_t tick_effect_id = 0;

private:
    void addHintBadge();

    const ScreenLayout& layout_;
};
