#include <gtest/gtest.h>

#include "app/globals.h"
#include "level_helpers.h"

namespace {

using namespace level_test;

constexpr plat::Vec2 kBulb{48, 172};
constexpr plat::Vec2 kPauseBtn{849, 732};
constexpr plat::Vec2 kSoundBtn{930, 733};

bool showing(HeadlessHost& host, const char* name) {
    return host.find(name) != nullptr;
}

bool completes(HeadlessHost& host) {
    return host.runUntil(3.0, [&] { return showing(host, "complete_screen"); });
}

int writesOf(const HeadlessHost& host, const std::string& key) {
    int n = 0;
    for (const auto& c : host.storeCalls()) n += c.op == "write" && c.key == key;
    return n;
}

bool near(plat::Vec2 a, plat::Vec2 b) {
    return std::abs(a.x - b.x) < 1e-2f && std::abs(a.y - b.y) < 1e-2f;
}

struct Progress {
    int level;
    int current;
};

// The completion advances the progress only when the level is the next one in
// order, and never for the last level; the hint stock is saved in every case.
TEST(LevelCompletion, ProgressStep) {
    struct Case {
        int level;
        Progress before;
        Progress after;
        bool writes;
    };
    const Case cases[] = {
        {1, {0, 1}, {1, 2}, true},     {1, {2, 3}, {2, 3}, false}, {2, {1, 2}, {2, 3}, true},
        {5, {4, 5}, {5, 6}, true},     {9, {8, 9}, {9, 10}, true}, {9, {9, 10}, {9, 10}, false},
        {10, {9, 10}, {9, 10}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " at " << c.before.current);
        HeadlessHost host;
        openLevel(host, c.level, [&] {
            Level = c.before.level;
            Current_Level_Int = c.before.current;
        });
        findAll(host);
        ASSERT_TRUE(completes(host));
        EXPECT_EQ(Level, c.after.level);
        EXPECT_EQ(Current_Level_Int, c.after.current);
        EXPECT_EQ(writesOf(host, "Get_Level"), c.writes ? 1 : 0);
        EXPECT_EQ(writesOf(host, "Get_Current_Level"), c.writes ? 1 : 0);
        if (c.writes) {
            EXPECT_EQ(host.store().getInt("Get_Level"), c.after.level);
            EXPECT_EQ(host.store().getInt("Get_Current_Level"), c.after.current);
            EXPECT_TRUE(host.logged(std::to_string(c.after.level)));
            EXPECT_TRUE(host.logged("Current_Level_Int==================" +
                                    std::to_string(c.after.current)));
        }
        EXPECT_EQ(writesOf(host, "get_Hints"), 1);
        EXPECT_TRUE(host.logged("Hint is..level complete..1000000"));
        EXPECT_EQ(effects(host, "Level complete.mp3"), 1);
    }
}

// Stars by the score at the moment of completion: up to 35 one, up to 70
// two, above that three. Full stars grow to the image's own size.
TEST(LevelCompletion, StarsByScore) {
    struct Case {
        int score;
        int stars;
    };
    const Case cases[] = {{0, 1}, {35, 1}, {40, 2}, {45, 2}, {70, 2}, {75, 3}, {100, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        HeadlessHost host;
        openLevel(host, 1);
        const plat::Vec2 bare = emptySpot(host);
        for (int k : kChainOrder) {
            tapObject(host, k);
            host.advance(1.3);
        }
        // Wrong taps after the tenth find still count.
        for (int i = 0; i < (100 - c.score) / 5; ++i) host.tapScreen(bare);
        ASSERT_EQ(textOf(host, "score_label"), plat::format("%02d", c.score));
        ASSERT_TRUE(completes(host));
        host.advance(1.5);
        for (int k = 0; k < 3; ++k) {
            SCOPED_TRACE(k);
            EXPECT_FLOAT_EQ(host.find(field("star_full", k))->scaleX(), k < c.stars ? 1.0f : 0.0f);
            EXPECT_FLOAT_EQ(host.find(field("star_empty", k))->scaleX(), 1.0f);
        }
    }
}

// On a screen of another shape an earned star keeps the image's own size
// above an empty star scaled per axis.
TEST(LevelCompletion, FullStarsKeepTheirOwnSizeOnWideScreens) {
    HeadlessHost::Options wide;
    wide.size = {2048, 768};
    HeadlessHost host(wide);
    openLevel(host, 1);
    findAll(host);
    ASSERT_TRUE(completes(host));
    host.advance(1.5);
    plat::Node* full = host.find("star_full[0]");
    plat::Node* empty = host.find("star_empty[0]");
    EXPECT_FLOAT_EQ(full->scaleX(), 1.0f);
    EXPECT_FLOAT_EQ(full->scaleY(), 1.0f);
    EXPECT_FLOAT_EQ(empty->scaleX(), 2.0f);
    EXPECT_FLOAT_EQ(empty->scaleY(), 1.0f);
    EXPECT_EQ(full->position(), empty->position());
}

// The level-complete buttons take presses while still transparent; next
// leads plainly to the level selection, which now shows level 2 open.
TEST(LevelCompletion, NextWhileStillInvisible) {
    HeadlessHost host;
    openLevel(host, 1);
    findAll(host);
    ASSERT_TRUE(completes(host));
    host.advance(0.5);
    ASSERT_EQ(host.find("complete_next_item")->opacity(), 0);
    SceneChanges changes;
    host.setTraceSink(&changes);
    pressButton(host, "complete_next_item");
    host.step();
    host.setTraceSink(nullptr);
    EXPECT_EQ(effects(host, "Button_press.mp3"), 1);
    ASSERT_EQ(changes.scenes.size(), 1u);
    EXPECT_EQ(changes.scenes[0]["transition"], plat::toString(plat::Transition::Kind::None));
    EXPECT_EQ(host.sceneClass(), "Level_screen");
    EXPECT_EQ(host.find("level_thumbs[1]")->opacity(), 255);
}

// Where each button of the level-complete and out-of-hints screens leads:
// level 10's next buttons end the game at the main menu through a fade.
TEST(LevelCompletion, WhereTheButtonsLead) {
    struct Case {
        int level;
        bool out_of_hints;
        const char* button;
        const char* to;
        plat::Transition::Kind kind;
    };
    using K = plat::Transition::Kind;
    const Case cases[] = {
        {1, false, "complete_home_item", "HelloWorld", K::Fade},
        {1, false, "complete_replay_item", "Level_1", K::Fade},
        {4, false, "complete_next_item", "Level_screen", K::None},
        {10, false, "complete_next_item", "HelloWorld", K::Fade},
        {10, false, "complete_replay_item", "Level_10", K::Fade},
        {3, true, "outofhint_next_item", "Level_screen", K::None},
        {10, true, "outofhint_next_item", "HelloWorld", K::Fade},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.level << " " << c.button);
        HeadlessHost host;
        openLevel(host, c.level, [&] { HINTS = 0; });
        if (c.out_of_hints) {
            host.tap(kBulb);
            host.step();
            ASSERT_TRUE(showing(host, "outofhint_screen"));
        } else {
            findAll(host);
            ASSERT_TRUE(completes(host));
        }
        host.clearRecords();
        SceneChanges changes;
        host.setTraceSink(&changes);
        pressButton(host, c.button);
        host.step();
        host.setTraceSink(nullptr);
        EXPECT_EQ(effects(host, "Button_press.mp3"), 1);
        ASSERT_EQ(changes.scenes.size(), 1u);
        EXPECT_EQ(changes.scenes[0]["scene"], c.to);
        EXPECT_EQ(changes.scenes[0]["transition"], plat::toString(c.kind));
        if (c.kind == K::Fade) {
            EXPECT_DOUBLE_EQ(changes.scenes[0]["duration"].get<double>(), 1.0);
        }
    }
}

// A game over 1 s after the tenth find: the level-complete screen follows
// over it, the progress is saved, and the game-over buttons, still drawn
// above the new backdrop, no longer react.
TEST(LevelCompletion, OpensOverAGameOver) {
    HeadlessHost host;
    openLevel(host, 1);
    for (int i = 0; i < 9; ++i) {
        tapObject(host, kChainOrder[i]);
        host.advance(1.3);
    }
    ASSERT_TRUE(host.runUntil(120, [&] { return textOf(host, "timer_label") == "01:59"; }));
    tapObject(host, 10);
    ASSERT_TRUE(host.runUntil(1.5, [&] { return showing(host, "gameover_screen"); }));
    EXPECT_FALSE(showing(host, "complete_screen"));
    ASSERT_TRUE(completes(host));
    EXPECT_EQ(Level, 1);
    EXPECT_EQ(Current_Level_Int, 2);
    EXPECT_GT(host.find("gameover_restart_item")->parent()->zOrder(),
              host.find("complete_screen")->zOrder());

    host.clearRecords();
    host.tap({520, 450});  // the game-over restart button, clear of the new buttons
    host.advance(1.2);
    EXPECT_TRUE(host.audio().empty());
    EXPECT_EQ(host.sceneClass(), "Level_1");
    pressButton(host, "complete_home_item");
    EXPECT_EQ(effects(host, "Button_press.mp3"), 1);
}

// A pause less than 2.5 s after the tenth find: the level-complete screen
// opens over the pause screen, whose buttons no longer react.
TEST(LevelCompletion, OpensOverAPause) {
    HeadlessHost host;
    openLevel(host, 1);
    findAll(host);
    host.tap(kPauseBtn);
    ASSERT_TRUE(completes(host));
    host.clearRecords();
    host.tap({525, 420});  // the pause screen's resume button
    host.tap({525, 320});  // and its restart button
    host.advance(1.2);
    EXPECT_TRUE(host.audio().empty());
    EXPECT_NE(host.find("pause_screen")->scaleX(), 0.0f);
    EXPECT_EQ(host.sceneClass(), "Level_1");
    SceneChanges changes;
    host.setTraceSink(&changes);
    pressButton(host, "complete_replay_item");
    host.step();
    host.setTraceSink(nullptr);
    ASSERT_EQ(changes.scenes.size(), 1u);
    EXPECT_EQ(changes.scenes[0]["scene"], "Level_1");
}

// A bulb tap with no hints left in the 2.5 s after the tenth find: the
// level-complete screen opens over the out-of-hints screen, whose shop button
// stays drawn above the new backdrop but no longer reacts.
TEST(LevelCompletion, OpensOverTheOutOfHintsScreen) {
    HeadlessHost host;
    openLevel(host, 1, [] { HINTS = 0; });
    findAll(host);
    host.tap(kBulb);
    host.step();
    ASSERT_TRUE(showing(host, "outofhint_screen"));
    ASSERT_TRUE(completes(host));
    EXPECT_GT(host.find("shop_item")->parent()->zOrder(), host.find("complete_screen")->zOrder());
    host.advance(6);
    host.clearRecords();
    host.tap({540, 400});  // the out-of-hints next button
    host.advance(0.5);
    EXPECT_TRUE(host.audio().empty());
    EXPECT_EQ(host.sceneClass(), "Level_1");
    EXPECT_EQ(Level, 1);
}

// Leaving while the completion is pending: through the fade of home the old
// level still runs, so a completion due within that second still saves the
// progress; the plain change of the out-of-hints next button ends it unsaved.
TEST(LevelCompletion, PendingCompletionWhenTheLevelIsLeft) {
    struct Case {
        const char* name;
        bool out_of_hints;
        const char* button;
        int level_after;
    };
    const Case cases[] = {
        {"home from the pause screen", false, "pause_home_item", 1},
        {"next from the out-of-hints screen", true, "outofhint_next_item", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        openLevel(host, 1, [] { HINTS = 0; });
        for (int i = 0; i < 9; ++i) {
            tapObject(host, kChainOrder[i]);
            host.advance(1.3);
        }
        tapObject(host, 10);
        host.advance(1.6);
        host.tap(c.out_of_hints ? kBulb : kPauseBtn);
        host.step();
        pressButton(host, c.button);
        host.advance(3);
        EXPECT_NE(host.sceneClass(), "Level_1");
        EXPECT_EQ(Level, c.level_after);
        EXPECT_EQ(host.store().getInt("Get_Level"), c.level_after);
    }
}

// Completion stops the clock and its ticking loop: a completion between 1:40
// and 2:00 leaves no ticking under the level-complete screen.
TEST(LevelCompletion, StopsTheClockAndItsTicking) {
    HeadlessHost host;
    openLevel(host, 1);
    ASSERT_TRUE(host.runUntil(101, [&] { return textOf(host, "timer_label") == "01:40"; }));
    const auto loops = host.effectsPlayed("mantle_clock_quick_tick_tock.mp3");
    ASSERT_EQ(loops.size(), 1u);
    findAll(host);
    ASSERT_TRUE(completes(host));
    const std::string shown = textOf(host, "timer_label");
    bool stopped = false;
    for (const auto& a : host.audio()) stopped |= a.call == "stopEffect" && a.id == loops[0].id;
    EXPECT_TRUE(stopped);
    host.advance(10);
    EXPECT_EQ(textOf(host, "timer_label"), shown);
    EXPECT_FALSE(showing(host, "gameover_screen"));
}

// With the sound off the completion is silent, but the next button's sound
// is still played (at effects volume 0).
TEST(LevelCompletion, SilentWithTheSoundOff) {
    HeadlessHost host;
    openLevel(host, 1);
    host.tap(kSoundBtn);
    findAll(host);
    ASSERT_TRUE(completes(host));
    EXPECT_EQ(effects(host, "Level complete.mp3"), 0);
    pressButton(host, "complete_next_item");
    EXPECT_EQ(effects(host, "Button_press.mp3"), 1);
    EXPECT_FLOAT_EQ(host.engine().audio().effectsVolume(), 0.0f);
}

// The last hint is spent and saved; the next bulb tap opens the out-of-hints
// screen and saves nothing.
TEST(LevelHints, LastHintThenOutOfHints) {
    HeadlessHost host;
    openLevel(host, 1, [] { HINTS = 1; });
    host.tap(kBulb);
    host.step();
    EXPECT_EQ(HINTS, 0);
    EXPECT_EQ(host.store().getInt("get_Hints"), 0);
    EXPECT_EQ(textOf(host, "hint_count_label"), "0");
    EXPECT_FALSE(host.find("hint_count_label")->isVisible());
    host.advance(2.1);
    EXPECT_TRUE(
        near(host.find("hint_marker")->position(), host.find("scene_objects[0]")->position()));

    host.clearRecords();
    host.tap(kBulb);
    host.step();
    ASSERT_TRUE(showing(host, "outofhint_screen"));
    EXPECT_EQ(HINTS, 0);
    EXPECT_EQ(writesOf(host, "get_Hints"), 0);
    EXPECT_EQ(host.find("shop_item")->parent()->zOrder(), 3);
    EXPECT_EQ(host.find("shop_item")->opacity(), 0);
    host.advance(6);
    EXPECT_EQ(host.find("shop_item")->opacity(), 255);
    EXPECT_EQ(host.find("outofhint_next_item")->opacity(), 255);
}

// A bulb tap that spends a hint plays "Hints.mp3", "Button.mp3" and
// "Hints.mp3" with the sound on, and only the second "Hints.mp3" with it off.
TEST(LevelHints, SoundsOfASpentHint) {
    struct Case {
        bool sound;
        int hints;
        int buttons;
    };
    for (const Case& c : {Case{true, 2, 1}, Case{false, 1, 0}}) {
        SCOPED_TRACE(c.sound);
        HeadlessHost host;
        openLevel(host, 1);
        if (!c.sound) host.tap(kSoundBtn);
        host.clearRecords();
        host.tap(kBulb);
        host.step();
        EXPECT_EQ(effects(host, "Hints.mp3"), c.hints);
        EXPECT_EQ(effects(host, "Button.mp3"), c.buttons);
        EXPECT_EQ(HINTS, 999999);
    }
}

// Two hints with no find between them go to the same object; the second
// jumps from the object back to its list entry and moves on to it again.
TEST(LevelHints, TwoHintsGoToTheSameObject) {
    HeadlessHost host;
    openLevel(host, 1);
    tapObject(host, 1);
    host.advance(1.3);
    host.tap(kBulb);
    host.advance(2.2);
    plat::Node* marker = host.find("hint_marker");
    EXPECT_TRUE(near(marker->position(), host.find("scene_objects[1]")->position()));
    host.tap(kBulb);
    EXPECT_TRUE(host.runUntil(
        1.2, [&] { return near(marker->position(), host.find("panel_items[1]")->position()); }));
    host.advance(1.1);
    EXPECT_TRUE(near(marker->position(), host.find("scene_objects[1]")->position()));
    EXPECT_EQ(HINTS, 1000000 - 2);
}

// With objects 1 to 5 found the marker goes by way of list slot 1, where
// object 6's entry stands, to object 6.
TEST(LevelHints, SecondRowHintGoesByItsListSlot) {
    HeadlessHost host;
    openLevel(host, 1);
    for (int k = 1; k <= 5; ++k) {
        tapObject(host, k);
        host.advance(1.3);
    }
    host.tap(kBulb);
    plat::Node* marker = host.find("hint_marker");
    EXPECT_TRUE(host.runUntil(
        1.2, [&] { return near(marker->position(), host.find("panel_items[5]")->position()); }));
    host.advance(1.1);
    EXPECT_TRUE(near(marker->position(), host.find("scene_objects[5]")->position()));
}

// A hint after the tenth find is spent and saved, logs "No hint" and leaves
// the marker parked.
TEST(LevelHints, NoHintLeft) {
    HeadlessHost host;
    openLevel(host, 1);
    findAll(host);
    host.clearRecords();
    host.tap(kBulb);
    host.step();
    EXPECT_EQ(HINTS, 999999);
    EXPECT_EQ(writesOf(host, "get_Hints"), 1);
    EXPECT_TRUE(host.logged("No hint"));
    EXPECT_EQ(effects(host, "Hints.mp3"), 1);
    EXPECT_EQ(host.find("hint_marker")->position(), host.toScreen({1500, 1200}));
}

// Out of hints: the clock stands and only the two buttons react; the shop
// button sends the screen away and leaves nothing that reacts.
TEST(LevelHints, ShopFreezesTheLevel) {
    HeadlessHost host;
    openLevel(host, 1, [] { HINTS = 0; });
    host.advance(2.0);
    host.tap(kBulb);
    host.step();
    ASSERT_TRUE(showing(host, "outofhint_screen"));
    const std::string shown = textOf(host, "timer_label");
    host.clearRecords();
    host.tap(kPauseBtn);
    tapObject(host, 1);
    EXPECT_TRUE(host.audio().empty());

    pressButton(host, "shop_item");
    EXPECT_EQ(effects(host, "Button_press.mp3"), 1);
    EXPECT_EQ(host.find("outofhint_screen")->position(), (plat::Vec2{10000, 100000}));
    host.clearRecords();
    for (plat::Vec2 p : {kBulb, kPauseBtn, kSoundBtn, plat::Vec2{540, 530}, plat::Vec2{540, 400}})
        host.tap(p);
    tapObject(host, 1);
    host.advance(130);
    EXPECT_TRUE(host.audio().empty());
    EXPECT_EQ(textOf(host, "timer_label"), shown);
    EXPECT_FALSE(showing(host, "gameover_screen"));
    EXPECT_EQ(host.sceneClass(), "Level_1");
}

// The ticking loop goes on while the out-of-hints screen is shown and ends
// when its next button leaves the level.
TEST(LevelHints, OutOfHintsKeepsTheTickingUntilNext) {
    HeadlessHost host;
    openLevel(host, 2, [] { HINTS = 0; });
    ASSERT_TRUE(host.runUntil(101, [&] { return textOf(host, "timer_label") == "01:40"; }));
    const auto loops = host.effectsPlayed("mantle_clock_quick_tick_tock.mp3");
    ASSERT_EQ(loops.size(), 1u);
    auto stopped = [&] {
        for (const auto& a : host.audio())
            if (a.call == "stopEffect" && a.id == loops[0].id) return true;
        return false;
    };
    host.tap(kBulb);
    host.advance(3);
    ASSERT_NE(host.find("outofhint_screen"), nullptr);
    EXPECT_FALSE(stopped());
    pressButton(host, "outofhint_next_item");
    EXPECT_TRUE(stopped());
}

}  // namespace
