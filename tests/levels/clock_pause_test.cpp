#include <gtest/gtest.h>

#include "app/globals.h"
#include "level_helpers.h"

namespace {

using namespace level_test;

constexpr plat::Vec2 kPauseBtn{849, 732};
constexpr plat::Vec2 kSoundBtn{930, 733};
constexpr const char* kTick = "mantle_clock_quick_tick_tock.mp3";

bool showing(HeadlessHost& host, const char* name) {
    return host.find(name) != nullptr;
}

bool clockShows(HeadlessHost& host, double max_seconds, const char* text) {
    return host.runUntil(max_seconds, [&] { return textOf(host, "timer_label") == text; });
}

std::vector<hog::AudioCall> calls(const HeadlessHost& host, const std::string& call) {
    std::vector<hog::AudioCall> out;
    for (const auto& a : host.audio())
        if (a.call == call) out.push_back(a);
    return out;
}

bool tickStopped(const HeadlessHost& host) {
    const auto loops = host.effectsPlayed(kTick);
    if (loops.empty()) return false;
    for (const auto& s : calls(host, "stopEffect"))
        if (s.id == loops.front().id) return true;
    return false;
}

// The clock counts one second a tick, shows "%02d:%02d" and ends the level at
// 2:00, which it shows from then on.
TEST(LevelClock, CountsToTwoMinutes) {
    HeadlessHost host;
    openLevel(host, 1);
    host.advance(1.0);
    EXPECT_EQ(textOf(host, "timer_label"), "00:01");
    ASSERT_TRUE(clockShows(host, 100, "01:40"));
    EXPECT_FALSE(showing(host, "gameover_screen"));
    ASSERT_TRUE(host.runUntil(21, [&] { return showing(host, "gameover_screen"); }));
    EXPECT_EQ(textOf(host, "timer_label"), "02:00");
    host.advance(5);
    EXPECT_EQ(textOf(host, "timer_label"), "02:00");
    EXPECT_EQ(countNamed(host.screen(), "gameover_screen"), 1);
}

// The ticking loop starts at 1:40 only with the sound on, and its own game
// over stops it; switched on after 1:40 the sound brings no ticking. The timer
// pulses from 1:40 whatever the sound, until the game over.
TEST(LevelClock, TickingLoopAndTimeOutSounds) {
    struct Case {
        const char* name;
        bool off_before;  // switched off at 1:30
        bool on_after;    // switched on again at 1:50
        int loops;
        int fails;
    };
    const Case cases[] = {
        {"sound on", false, false, 1, 2},
        {"sound off", true, false, 0, 1},
        {"off at 1:40, on before 2:00", true, true, 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        openLevel(host, 1);
        ASSERT_TRUE(clockShows(host, 91, "01:30"));
        if (c.off_before) host.tap(kSoundBtn);
        ASSERT_TRUE(clockShows(host, 11, "01:40"));
        EXPECT_GT(host.find("timer_label")->runningActionCount(), 0u);
        ASSERT_TRUE(clockShows(host, 11, "01:50"));
        if (c.on_after) host.tap(kSoundBtn);
        ASSERT_TRUE(host.runUntil(11, [&] { return showing(host, "gameover_screen"); }));

        const auto loops = host.effectsPlayed(kTick);
        ASSERT_EQ(static_cast<int>(loops.size()), c.loops);
        if (c.loops) {
            EXPECT_TRUE(loops[0].loop);
            EXPECT_TRUE(tickStopped(host));
            EXPECT_TRUE(host.logged("Sound is on music"));
        } else {
            EXPECT_TRUE(calls(host, "stopEffect").empty());
        }
        EXPECT_EQ(effects(host, "Level fail.mp3"), c.fails);
        EXPECT_EQ(host.find("timer_label")->runningActionCount(), 0u);
    }
}

// No game over comes while the level is paused; the clock goes on after the
// resume.
TEST(LevelClock, NoGameOverWhilePaused) {
    HeadlessHost host;
    openLevel(host, 1);
    ASSERT_TRUE(clockShows(host, 120, "01:59"));
    host.tap(kPauseBtn);
    ASSERT_TRUE(showing(host, "pause_screen"));
    host.advance(10);
    EXPECT_FALSE(showing(host, "gameover_screen"));
    EXPECT_EQ(textOf(host, "timer_label"), "01:59");
    pressButton(host, "pause_resume_item");
    EXPECT_TRUE(host.runUntil(1.5, [&] { return showing(host, "gameover_screen"); }));
}

// Pause, wait, resume: the time stands, and the next tick comes one full
// second after the resume.
TEST(LevelPause, ResumeKeepsTheTime) {
    HeadlessHost host;
    openLevel(host, 1);
    ASSERT_TRUE(clockShows(host, 6, "00:05"));
    host.advance(0.5);
    host.tap(kPauseBtn);
    EXPECT_EQ(effects(host, "Butoon_press.mp3"), 1);
    host.advance(3);
    EXPECT_EQ(textOf(host, "timer_label"), "00:05");
    pressButton(host, "pause_resume_item");
    EXPECT_EQ(host.find("pause_screen")->scaleX(), 0.0f);
    host.advance(0.9);
    EXPECT_EQ(textOf(host, "timer_label"), "00:05");
    host.advance(0.2);
    EXPECT_EQ(textOf(host, "timer_label"), "00:06");
    // The level's own listener is back.
    tapObject(host, 1);
    EXPECT_EQ(effects(host, "Right.mp3"), 1);
}

// Pausing and resuming again and again, each within a second, keeps the clock
// from advancing.
TEST(LevelPause, QuickPausesHoldTheClock) {
    HeadlessHost host;
    openLevel(host, 1);
    for (int i = 0; i < 6; ++i) {
        host.tap(kPauseBtn);
        pressButton(host, "pause_resume_item");
        host.advance(0.5);
    }
    EXPECT_EQ(textOf(host, "timer_label"), "00:00");
}

// Three pauses leave three backdrops and nine buttons, the earlier ones at
// scale 0; only the newest buttons react.
TEST(LevelPause, EveryPauseAddsItsScreen) {
    HeadlessHost host;
    openLevel(host, 1);
    for (int i = 0; i < 2; ++i) {
        host.tap(kPauseBtn);
        pressButton(host, "pause_resume_item");
    }
    host.tap(kPauseBtn);
    for (const char* name :
         {"pause_screen", "pause_home_item", "pause_resume_item", "pause_restart_item"}) {
        SCOPED_TRACE(name);
        const auto nodes = allNamed(host.screen(), name);
        ASSERT_EQ(nodes.size(), 3u);
        EXPECT_EQ(nodes[0]->scaleX(), 0.0f);
        EXPECT_EQ(nodes[1]->scaleX(), 0.0f);
        EXPECT_NE(nodes[2]->scaleX(), 0.0f);
    }
    SceneChanges changes;
    host.setTraceSink(&changes);
    host.clearRecords();
    host.tap({525, 530});
    host.advance(0.2);
    host.setTraceSink(nullptr);
    EXPECT_EQ(effects(host, "Button_press.mp3"), 1);
    ASSERT_EQ(changes.scenes.size(), 1u);
    EXPECT_EQ(changes.scenes[0]["scene"], "HelloWorld");
}

// Once the game-over screen is open only its two buttons react: not the
// picture, not the level's buttons, not the hidden buttons of an earlier pause.
TEST(LevelClock, GameOverLetsOnlyItsButtonsReact) {
    HeadlessHost host;
    openLevel(host, 1);
    host.tap(kPauseBtn);
    pressButton(host, "pause_resume_item");
    ASSERT_TRUE(host.runUntil(122, [&] { return showing(host, "gameover_screen"); }));
    EXPECT_EQ(host.find("gameover_home_item")->parent()->zOrder(), 2);
    host.clearRecords();
    for (plat::Vec2 p :
         {plat::Vec2{525, 530}, plat::Vec2{525, 420}, kPauseBtn, kSoundBtn, plat::Vec2{48, 172}}) {
        host.tap(p);
    }
    tapObject(host, 1);
    host.advance(1.5);
    EXPECT_TRUE(host.audio().empty());
    EXPECT_EQ(music, 1);
    EXPECT_EQ(host.sceneClass(), "Level_1");
    EXPECT_EQ(countNamed(host.screen(), "pause_screen"), 1);

    SceneChanges changes;
    host.setTraceSink(&changes);
    pressButton(host, "gameover_restart_item");
    host.advance(0.2);
    host.setTraceSink(nullptr);
    EXPECT_EQ(effects(host, "Button_press.mp3"), 1);
    ASSERT_EQ(changes.scenes.size(), 1u);
    EXPECT_EQ(changes.scenes[0]["scene"], "Level_1");
    EXPECT_EQ(changes.scenes[0]["transition"], plat::toString(plat::Transition::Kind::Fade));
    EXPECT_DOUBLE_EQ(changes.scenes[0]["duration"].get<double>(), 1.0);
}

// The sound switch: off mutes music and effects and shows the mute image; on
// starts the menu music again at volumes 1.0 and 5.0. Either way the button
// wobbles and ends at its own scale, even after two quick taps.
TEST(LevelSound, SwitchOffAndOn) {
    HeadlessHost host;
    openLevel(host, 1);
    auto* button = host.findAs<plat::Sprite>("sound_btn");
    host.tap(kSoundBtn);
    EXPECT_FALSE(host.lastTouchClaimed());
    EXPECT_EQ(music, 0);
    EXPECT_EQ(button->imageFile(), "mute_btn.png");
    EXPECT_FLOAT_EQ(host.engine().audio().backgroundMusicVolume(), 0.0f);
    EXPECT_FLOAT_EQ(host.engine().audio().effectsVolume(), 0.0f);
    EXPECT_TRUE(calls(host, "playMusic").empty());
    EXPECT_GT(button->runningActionCount(), 0u);

    host.advance(0.2);
    host.clearRecords();
    host.tap(kSoundBtn);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(button->imageFile(), "sound_btn.png");
    const auto plays = calls(host, "playMusic");
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, "Mainscreen.mp3");
    EXPECT_TRUE(plays[0].loop);
    EXPECT_FLOAT_EQ(host.engine().audio().backgroundMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(host.engine().audio().effectsVolume(), 5.0f);
    EXPECT_EQ(button->runningActionCount(), 2u);

    host.advance(1.0);
    EXPECT_FLOAT_EQ(button->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(button->scaleY(), 1.0f);
}

// With the sound off the pause screen opens silently and its buttons make no
// sound.
TEST(LevelSound, SilentPauseWhenMuted) {
    HeadlessHost host;
    openLevel(host, 1);
    host.tap(kSoundBtn);
    host.clearRecords();
    host.tap(kPauseBtn);
    pressButton(host, "pause_home_item");
    EXPECT_EQ(effects(host, "Butoon_press.mp3"), 0);
    EXPECT_EQ(effects(host, "Button_press.mp3"), 0);
}

// Home and restart fade in 1.0 s to the main menu or a new level, and the
// level's ticking loop ends when the level is left.
TEST(LevelPause, LeavingFadesAndEndsTheTicking) {
    struct Case {
        const char* button;
        const char* to;
    };
    const Case cases[] = {{"pause_home_item", "HelloWorld"}, {"pause_restart_item", "Level_1"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        HeadlessHost host;
        openLevel(host, 1);
        ASSERT_TRUE(clockShows(host, 101, "01:40"));
        host.tap(kPauseBtn);
        host.advance(2);
        // The loop goes on while paused.
        EXPECT_FALSE(tickStopped(host));

        SceneChanges changes;
        host.setTraceSink(&changes);
        pressButton(host, c.button);
        host.advance(0.2);
        EXPECT_TRUE(tickStopped(host));
        ASSERT_EQ(changes.scenes.size(), 1u);
        EXPECT_EQ(changes.scenes[0]["scene"], c.to);
        EXPECT_EQ(changes.scenes[0]["transition"], plat::toString(plat::Transition::Kind::Fade));
        EXPECT_DOUBLE_EQ(changes.scenes[0]["duration"].get<double>(), 1.0);
        host.setTraceSink(nullptr);
        ASSERT_TRUE(host.runUntil(2.5, [&] { return !host.engine().director().inTransition(); }));
        EXPECT_EQ(host.sceneClass(), c.to);
        if (std::string(c.to) == "Level_1") {
            // A new instance: its own clock began when it was made.
            EXPECT_EQ(textOf(host, "timer_label").substr(0, 4), "00:0");
            EXPECT_EQ(textOf(host, "score_label"), "00");
        }
    }
}

}  // namespace
