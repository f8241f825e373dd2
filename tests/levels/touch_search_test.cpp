#include <gtest/gtest.h>

#include "app/globals.h"
#include "level_helpers.h"

namespace {

using namespace level_test;

// Object 6 costs 5 before object 1 is found and is a find right after it,
// before its list entry has swapped in; once found, its old place is empty.
TEST(LevelTouch, PairStates) {
    HeadlessHost host;
    openLevel(host, 1);
    const plat::Vec2 six = centreOf(host.find("scene_objects[5]"));

    host.tapScreen(six);
    EXPECT_EQ(effects(host, "Wrong.mp3"), 1);
    EXPECT_EQ(textOf(host, "score_label"), "00");

    tapObject(host, 1);
    EXPECT_EQ(textOf(host, "score_label"), "10");
    host.tapScreen(six);
    EXPECT_EQ(effects(host, "Right.mp3"), 2);
    EXPECT_EQ(textOf(host, "score_label"), "20");
    EXPECT_EQ(host.find("panel_items[5]")->scaleX(), 0.0f);

    host.advance(1.3);
    host.tapScreen(six);
    EXPECT_EQ(effects(host, "Wrong.mp3"), 2);
    EXPECT_EQ(textOf(host, "score_label"), "15");
}

// A find pops the object, flies it into its list slot and shrinks it there;
// after a first-row find the partner's entry pops into the same slot.
TEST(LevelTouch, FindFliesTheObjectToItsSlotAndSwapsThePartnerIn) {
    HeadlessHost host;
    openLevel(host, 1);
    const float s = host.find("bg_sprite")->scaleX();
    tapObject(host, 3);
    host.advance(1.3);
    plat::Node* object = host.find("scene_objects[2]");
    EXPECT_NEAR(object->position().x, host.find("panel_items[2]")->position().x, 1e-3);
    EXPECT_NEAR(object->position().y, host.find("panel_items[2]")->position().y, 1e-3);
    EXPECT_EQ(object->scaleX(), 0.0f);
    EXPECT_EQ(host.find("panel_items[7]")->scaleX(), 0.0f);
    host.advance(0.7);
    // Object 8's entry pops to 0.8, not 1.3.
    EXPECT_FLOAT_EQ(host.find("panel_items[7]")->scaleX(), 0.8f * s);
    EXPECT_EQ(countNamed(host.screen(), "find_burst"), 1);
    EXPECT_EQ(countNamed(host.screen(), "find_star"), 1);
}

// A second tap on an object still flying to its slot: nothing for the first
// row, 5 points off for the second.
TEST(LevelTouch, SecondTapOnAFlyingObject) {
    struct Case {
        const char* name;
        int object;
        const char* score_after;
        int wrongs;
    };
    const Case cases[] = {
        {"first row brings nothing", 1, "10", 0},
        {"second row costs 5", 6, "15", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        openLevel(host, 1);
        if (c.object > 5) {
            tapObject(host, c.object - 5);
            host.advance(1.3);
            host.clearRecords();
        }
        tapObject(host, c.object);
        const int labels = countNamed(host.screen(), "plus_label");
        tapObject(host, c.object);
        EXPECT_EQ(effects(host, "Right.mp3"), 1);
        EXPECT_EQ(effects(host, "Wrong.mp3"), c.wrongs);
        EXPECT_EQ(countNamed(host.screen(), "plus_label"), labels);
        EXPECT_EQ(countNamed(host.screen(), "minus_label"), c.wrongs);
        EXPECT_EQ(textOf(host, "score_label"), c.score_after);
    }
}

// A touch on a bound of the play area is not claimed and costs nothing; just
// inside, a tap on the bare picture costs 5.
TEST(LevelTouch, PlayAreaBoundsAreOutside) {
    struct Case {
        plat::Vec2 design;
        bool claimed;
    };
    const Case cases[] = {
        {{108, 300}, false}, {{1024, 300}, false}, {{600, 0}, false},
        {{600, 660}, false}, {{109, 300}, true},   {{600, 659}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.design.x << "," << c.design.y);
        HeadlessHost host;
        openLevel(host, 1);
        host.tap(c.design);
        EXPECT_EQ(host.lastTouchClaimed(), c.claimed);
        EXPECT_EQ(effects(host, "Wrong.mp3"), c.claimed ? 1 : 0);
        EXPECT_EQ(countNamed(host.screen(), "minus_label"), c.claimed ? 1 : 0);
    }
}

// The list column, the score, the clock and the bulb lie outside the picture:
// taps there never cost points.
TEST(LevelTouch, TapsBesideThePictureAreFree) {
    const char* fields[] = {"panel_items[0]", "panel_items[4]", "score_label",
                            "timer_label",    "bulb_sprite",    "time_plate"};
    for (const char* f : fields) {
        SCOPED_TRACE(f);
        HeadlessHost host;
        openLevel(host, 1);
        host.tapScreen(centreOf(host.find(f)));
        host.advance(0.1);
        EXPECT_FALSE(host.lastTouchClaimed());
        EXPECT_EQ(effects(host, "Wrong.mp3"), 0);
        EXPECT_EQ(countNamed(host.screen(), "minus_label"), 0);
    }
}

// The score moves by +10 and -5, never below 0, and shows as "%02d".
TEST(LevelTouch, ScoreHasAFloorAtZero) {
    HeadlessHost host;
    openLevel(host, 1);
    const plat::Vec2 bare = emptySpot(host);
    struct Step {
        int object;  // 0: the bare picture
        const char* shown;
    };
    const Step steps[] = {{0, "00"}, {1, "10"}, {2, "20"}, {0, "15"},
                          {0, "10"}, {0, "05"}, {0, "00"}, {0, "00"}};
    int i = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(i++);
        if (s.object)
            tapObject(host, s.object);
        else
            host.tapScreen(bare);
        EXPECT_EQ(textOf(host, "score_label"), s.shown);
    }
    EXPECT_EQ(countNamed(host.screen(), "minus_label"), 6);
    EXPECT_EQ(effects(host, "Wrong.mp3"), 6);
}

// The score label changes when the finger lifts, not when it lands.
TEST(LevelTouch, ScoreShowsAtTouchEnd) {
    HeadlessHost host;
    openLevel(host, 1);
    host.touchDown(centreOf(host.find("scene_objects[0]")));
    host.advance(0.5);
    EXPECT_EQ(effects(host, "Right.mp3"), 1);
    EXPECT_EQ(textOf(host, "score_label"), "00");
    host.touchUp(centreOf(host.find("scene_objects[0]")));
    host.step();
    EXPECT_EQ(textOf(host, "score_label"), "10");
}

// Ten finds and no penalty make 100; every "+10" stays in the layer, risen
// 768 points above its tap; the completion comes once however many taps follow.
TEST(LevelTouch, TenFindsMakeOneHundredAndOneCompletion) {
    HeadlessHost host;
    openLevel(host, 1);
    findAll(host);
    EXPECT_EQ(textOf(host, "score_label"), "100");
    EXPECT_EQ(effects(host, "Right.mp3"), 10);

    const auto labels = allNamed(host.screen(), "plus_label");
    ASSERT_EQ(labels.size(), 10u);
    const plat::Vec2 bare = emptySpot(host);
    for (int i = 0; i < 4; ++i) host.tapScreen(bare);
    EXPECT_EQ(textOf(host, "score_label"), "80");
    ASSERT_TRUE(host.runUntil(3.0, [&] { return host.find("complete_screen") != nullptr; }));
    host.advance(5.0);
    EXPECT_EQ(countNamed(host.screen(), "complete_screen"), 1);
    EXPECT_EQ(effects(host, "Level complete.mp3"), 1);
}

// A floating label rises 768 points in 2.0 s from the touch point, whatever
// the screen's size, and stays where it stopped.
TEST(LevelTouch, FloatingLabelsRiseAndStay) {
    HeadlessHost::Options tall;
    tall.size = {1024, 2000};
    HeadlessHost host(tall);
    openLevel(host, 1);
    const plat::Vec2 at = centreOf(host.find("scene_objects[0]"));
    host.tapScreen(at);
    const plat::Vec2 bare = emptySpot(host);
    host.tapScreen(bare);
    host.advance(4.0);
    plat::Node* plus = host.find("plus_label");
    plat::Node* minus = host.find("minus_label");
    EXPECT_FLOAT_EQ(plus->position().y, at.y + 768);
    EXPECT_FLOAT_EQ(minus->position().y, bare.y + 768);
    EXPECT_EQ(plus->scaleX(), 1.0f);
    EXPECT_EQ(host.findAs<plat::Label>("minus_label")->color(), plat::kRed);
    EXPECT_EQ(host.findAs<plat::Label>("plus_label")->color(), plat::kWhite);
}

// The bulb lights its glow at once and claims nothing; a find puts the glow
// out except in level 3, where it stays lit for good.
TEST(LevelTouch, GlowGoesOutAtAFindExceptInLevelThree) {
    struct Case {
        int level;
        std::uint8_t after_find;
    };
    const Case cases[] = {{1, 0}, {2, 0}, {3, 255}, {10, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        HeadlessHost host;
        openLevel(host, c.level);
        EXPECT_EQ(host.find("bulb_glow")->opacity(), 0);
        host.tapScreen(centreOf(host.find("bulb_sprite")));
        EXPECT_FALSE(host.lastTouchClaimed());
        EXPECT_EQ(host.find("bulb_glow")->opacity(), 255);
        EXPECT_EQ(effects(host, "Wrong.mp3"), 0);
        tapObject(host, 1);
        EXPECT_EQ(host.find("bulb_glow")->opacity(), c.after_find);
        host.advance(1.3);
        tapObject(host, 2);
        EXPECT_EQ(host.find("bulb_glow")->opacity(), c.after_find);
    }
}

// In a level whose finds put the glow out, a tap on object 2 once it is found
// (still flying) puts it out too, and costs nothing.
TEST(LevelTouch, FoundObjectTwoPutsTheGlowOut) {
    HeadlessHost host;
    openLevel(host, 1);
    tapObject(host, 2);
    host.tapScreen(centreOf(host.find("bulb_sprite")));
    ASSERT_EQ(host.find("bulb_glow")->opacity(), 255);
    tapObject(host, 2);
    EXPECT_EQ(host.find("bulb_glow")->opacity(), 0);
    EXPECT_EQ(effects(host, "Wrong.mp3"), 0);
    EXPECT_EQ(effects(host, "Right.mp3"), 1);
}

// A find parks the hint marker off the screen.
TEST(LevelTouch, FindParksTheHintMarker) {
    HeadlessHost host;
    openLevel(host, 1);
    host.tapScreen(centreOf(host.find("bulb_sprite")));
    host.advance(2.5);
    EXPECT_NEAR(host.find("hint_marker")->position().x, host.find("scene_objects[0]")->position().x,
                1e-3);
    tapObject(host, 1);
    EXPECT_EQ(host.find("hint_marker")->position(), host.toScreen({1500, 1200}));
}

}  // namespace
