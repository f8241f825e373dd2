/*
 * Creates the sprites and labels shown around a level, then changes them in place. build must run
 * first: it fills the pointers that showScore, showClock, showHints and startTicking dereference
 * without a check. startTicking and stopTicking share tick_idle and tick_effect_id, which track
 * one looping sound. The floating labels need only the layout's screen.
 */
#include "levels/level_hud.h"

#include <utility>

#include "app/globals.h"
#include "platform/action.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "screens/sound_switch.h"

namespace {

constexpr plat::Vec2 kLabelRise{0, 768};

// The clock's and the hint count's pulse, forever.
plat::ActionPtr pulse(float scale_x, float scale_y) {
    // scaleTo takes absolute scales, so callers pass the layout's own. A label already at full
    // size holds still for the first second, shrinks to 0.7 in the next, then swings between the
    // two.
    return plat::repeatForever(plat::sequence(plat::scaleTo(1.0, scale_x, scale_y),
                                              plat::scaleTo(1.0, 0.7f * scale_x, 0.7f * scale_y)));
}

}  // namespace

void LevelHud::addHintBadge() {
    hint_badge = layout_.addSprite("star_1.png", {61, 141}, "hint_badge");
    hint_badge->setScale(0.5f * layout_.scale_x, 0.5f * layout_.scale_y);
}

void LevelHud::build(bool badge_on_top, int score) {
    plat::Screen& screen = layout_.screen();
    // One of two places for the badge: added here it precedes the panel, and added after the count
    // label it follows the bulb and its labels.
    if (!badge_on_top) addHintBadge();
    panel_sprite = layout_.addSprite("panel.png", {512, 384}, "panel_sprite");
    time_plate = layout_.addSprite("time.png", {526, 735}, "time_plate");

    score_label = screen.addChild(layout_.scaledLabel("00", 34, {66, 731}, "score_label"));
    score_label->setColor(plat::kWhite);
    plat::debugLog("Score is %0d", score);
    timer_label = screen.addChild(layout_.scaledLabel("00:00", 28, {646, 728}, "timer_label"));
    timer_label->setColor(plat::kWhite);

    bulb_sprite = layout_.addSprite("bulb.png", {48, 172}, "bulb_sprite");
    bulb_glow = layout_.addSprite("light.png", {62, 190}, "bulb_glow");
    bulb_glow->setOpacity(0);

    auto count = layout_.scaledLabel("1", 26, {61, 141}, "hint_count_label");
    count->setScale(layout_.scale_y);
    count->setVisible(false);
    count->setColor({0, 0, 0});
    // The move empties `count`, so its settings come first and the pulse goes through the pointer
    // that addChild returns.
    hint_count_label = screen.addChild(std::move(count), 15);
    // Pulses for the whole level although nobody sees it.
    hint_count_label->runAction(pulse(layout_.scale_x, layout_.scale_y));
    if (badge_on_top) addHintBadge();

    sound_btn = layout_.addSprite(kLevelSoundSwitch.on_image, {930, 733}, "sound_btn");
    pause_btn = layout_.addSprite("pause_btn.png", {849, 732}, "pause_btn");
    pause_btn->setScale(layout_.scale_y);
}

void LevelHud::showScore(int score) {
    // Pads to two digits but never cuts: 5 gives "05" and 100 gives "100".
    score_label->setString(plat::format("%02d", score));
}

void LevelHud::showClock(int minutes, int seconds) {
    timer_label->setString(plat::format("%02d:%02d", minutes, seconds));
}

void LevelHud::startTicking() {
    // tick_idle is 0 while a loop is running. A second start would overwrite its id, and
    // stopTicking could no longer reach the first loop.
    if (music == 1 && tick_idle == 1) {
        plat::debugLog("Sound is on music");
        tick_idle = 0;
        tick_effect_id = static_cast<std::uint32_t>(plat::engine().audio().playEffect(
            "mantle_clock_quick_tick_tock.mp3", true, 1.0f, 0.0f, 1.0f));
    }
    timer_label->runAction(pulse(layout_.scale_x, layout_.scale_y));
}

void LevelHud::stopTicking() {
    // Does nothing unless a loop was started, so repeated calls are harmless; the clock's pulse
    // goes on.
    if (tick_idle == 0) {
        tick_idle = 1;
        plat::engine().audio().stopEffect(static_cast<int>(tick_effect_id));
    }
}

void LevelHud::showHints(int hints) {
    hint_count_label->setString(plat::format("%d", hints));
}

void LevelHud::floatPlus(plat::Vec2 at) {
    auto l = plat::Label::create("+10", ScreenLayout::kFont, 30);
    l->setName("plus_label");
    l->setPosition(at);
    l->runAction(plat::moveBy(2.0, kLabelRise));
    // Holds the newest label only; an earlier one stays a child of the screen.
    plus_label = layout_.screen().addChild(std::move(l));
}

void LevelHud::floatMinus(plat::Vec2 at) {
    auto l = plat::Label::create("-5", ScreenLayout::kFont, 30);
    l->setName("minus_label");
    l->setPosition(at);
    l->setColor(plat::kRed);
    minus_label = layout_.screen().addChild(std::move(l));
    minus_label->runAction(plat::moveBy(2.0, kLabelRise));
}
