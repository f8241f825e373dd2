/*
 * Plays the ten levels through a headless host and checks what a player sees, hears and scores. A
 * table gives each level's pictures and object positions; the first test taps those positions as
 * design points. The overlap and edge tests instead measure the live nodes' boxes, so their points
 * are already screen points and go to `tapScreen`. Those three tests launch a fresh host for each
 * case, while the last keeps a single host through all ten levels, because the saved progress must
 * carry from one completion to the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/globals.h"
#include "level_helpers.h"

namespace {

using namespace level_test;

struct LevelCase {
    int level;
    const char* background;
    const char* extra;
    // Object k sits at index k - 1, in design units; `host.tap` takes these points as they are, so
    // they hold apart from the screen's size.
    plat::Vec2 positions[10];
};

// Pictures and object positions as each level's description gives them.
const LevelCase kLevels[] = {
    {1,
     "Level1_bg.png",
     "Level1_extra_object_place.png",
     {{256, 569},
      {827, 341},
      {381, 483},
      {302, 246},
      {804, 476},
      {172, 360},
      {924, 302},
      {359, 384},
      {815, 240},
      {636, 611}}},
    {2,
     "Level2_bg.png",
     "Level2_extra_object_place.png",
     {{751, 440},
      {708, 227},
      {381, 501},
      {634, 381},
      {518, 443},
      {386, 335},
      {580, 575},
      {380, 614},
      {262, 211},
      {849, 314}}},
    {3,
     "Level3_bg.png",
     "Level_3_extra_object.png",
     {{943, 157},
      {159, 271},
      {329, 392},
      {654, 224},
      {971, 241},
      {634, 371},
      {818, 356},
      {624, 504},
      {176, 570},
      {787, 151}}},
    {4,
     "Level4_bg.png",
     "Level_3_extra_object.png",
     {{773, 366},
      {545, 374},
      {230, 260},
      {735, 143},
      {496, 214},
      {300, 482},
      {949, 286},
      {725, 543},
      {902, 325},
      {833, 168}}},
    {5,
     "Level5_bg.png",
     "Level_3_extra_object.png",
     {{270, 226},
      {725, 284},
      {679, 409},
      {562, 280},
      {357, 370},
      {848, 550},
      {342, 570},
      {385, 175},
      {868, 199},
      {600, 154}}},
    {6,
     "Level6_bg.png",
     "Level6_extra_object.png",
     {{270, 226},
      {725, 284},
      {679, 409},
      {562, 280},
      {357, 370},
      {848, 550},
      {342, 570},
      {385, 175},
      {868, 199},
      {600, 154}}},
    {7,
     "Level7_bg.png",
     "Level7_extra_object.png",
     {{779, 85},
      {459, 150},
      {552, 629},
      {492, 326},
      {160, 128},
      {381, 465},
      {270, 173},
      {744, 579},
      {359, 85},
      {903, 538}}},
    {8,
     "Level8_bg.png",
     "Level7_extra_object.png",
     {{631, 635},
      {914, 637},
      {501, 469},
      {431, 249},
      {512, 524},
      {252, 308},
      {815, 182},
      {706, 554},
      {316, 614},
      {951, 377}}},
    {9,
     "Level9_bg.png",
     "Level9_extra_object.png",
     {{625, 134},
      {446, 465},
      {507, 414},
      {193, 324},
      {549, 484},
      {587, 568},
      {192, 590},
      {774, 567},
      {218, 169},
      {701, 203}}},
    {10,
     "Level10_bg.png",
     "Level10_extra_object.png",
     {{491, 627},
      {157, 377},
      {156, 577},
      {962, 526},
      {984, 264},
      {772, 386},
      {982, 408},
      {401, 133},
      {334, 72},
      {604, 527}}},
};

std::string imageOf(HeadlessHost& host, const std::string& name) {
    auto* sprite = host.findAs<plat::Sprite>(name);
    return sprite ? sprite->imageFile() : "<none>";
}

// Every level shows its own pictures and is played by taps at its objects'
// positions: each tap in the chain's order is a find, and the tenth completes.
TEST(TenLevels, EachLevelIsFoundAtItsPositions) {
    for (const LevelCase& c : kLevels) {
        SCOPED_TRACE(testing::Message() << "level " << c.level);
        HeadlessHost host;
        openLevel(host, c.level);
        EXPECT_EQ(host.sceneClass(), "Level_" + std::to_string(c.level));
        EXPECT_EQ(imageOf(host, "bg_sprite"), c.background);
        EXPECT_EQ(imageOf(host, "extra_place_sprite"), c.extra);
        for (int k = 1; k <= 10; ++k) {
            const std::string image =
                "level" + std::to_string(c.level) + "_Obj" + std::to_string(k) + ".png";
            EXPECT_EQ(imageOf(host, field("scene_objects", k - 1)), image);
            EXPECT_EQ(imageOf(host, field("panel_items", k - 1)), image);
        }
        int finds = 0;
        // Plain order 1 to 10 would work too, but the chain order puts each partner right after
        // its first: 6 can only be found once 1 has been.
        for (int k : kChainOrder) {
            SCOPED_TRACE(k);
            host.tap(c.positions[k - 1]);
            EXPECT_EQ(effects(host, "Right.mp3"), ++finds);
            host.advance(1.3);
        }
        // Checked apart from the score, since a penalty taken at 0 points leaves the score at 0
        // and would not show there.
        EXPECT_EQ(effects(host, "Wrong.mp3"), 0);
        EXPECT_EQ(textOf(host, "score_label"), "100");
        EXPECT_TRUE(host.runUntil(3.0, [&] { return host.find("complete_screen") != nullptr; }));
    }
}

// Wherever two objects' boxes overlap inside the play area, a tap there is
// decided by the one tested first (order 1, 6, 2, 7, 3, 8, 4, 9, 5, 10): a
// find when it may be found, else a penalty; the one beneath is not touched
// until the first has flown away.
TEST(TenLevels, OverlapsGoToTheObjectTestedFirst) {
    struct Overlap {
        int a, b;  // a is tested before b
        plat::Vec2 point;
    };
    int overlaps = 0;
    for (const LevelCase& c : kLevels) {
        // Holds plain numbers and no node pointers, so the entries outlive the measuring host,
        // which is gone before the first tapping host launches.
        std::vector<Overlap> found;
        {
            HeadlessHost host;
            openLevel(host, c.level);
            // Left and top bounds of the play area in screen points. The comparisons below are
            // strict because a touch on a bound is not claimed.
            const plat::Vec2 corner = host.toScreen({108, 660});
            for (int i = 0; i < 10; ++i) {
                // Pairs are drawn by place in the chain, not by object number, so `a` is the one
                // tested first: i = 1, j = 2 gives a = 6, b = 2.
                for (int j = i + 1; j < 10; ++j) {
                    const int a = kChainOrder[i];
                    const int b = kChainOrder[j];
                    const plat::Rect ra = host.find(field("scene_objects", a - 1))->boundingBox();
                    const plat::Rect rb = host.find(field("scene_objects", b - 1))->boundingBox();
                    // Centre of the shared rectangle. For x ranges 10 to 50 and 30 to 90 it is (30
                    // + 50) / 2 = 40. For boxes that lie apart, such as 10 to 20 and 30 to 40, it
                    // gives 25, which is in neither, so the `contains` checks drop the pair.
                    const plat::Vec2 p{
                        (std::max(ra.minX(), rb.minX()) + std::min(ra.maxX(), rb.maxX())) / 2,
                        (std::max(ra.minY(), rb.minY()) + std::min(ra.maxY(), rb.maxY())) / 2};
                    if (ra.contains(p) && rb.contains(p) && p.x > corner.x && p.y < corner.y)
                        found.push_back({a, b, p});
                }
            }
        }
        for (const Overlap& o : found) {
            ++overlaps;
            SCOPED_TRACE(testing::Message()
                         << "level " << c.level << ", objects " << o.a << " over " << o.b);
            HeadlessHost host;
            openLevel(host, c.level);
            plat::Node* beneath = host.find(field("scene_objects", o.b - 1));
            host.tapScreen(o.point);
            // On a fresh level only objects 1 to 5 may be found, so an upper object from 6 to 10
            // costs a penalty.
            EXPECT_EQ(effects(host, "Right.mp3"), o.a <= 5 ? 1 : 0);
            EXPECT_EQ(effects(host, "Wrong.mp3"), o.a <= 5 ? 0 : 1);
            EXPECT_EQ(beneath->runningActionCount(), 0u);
            // A refused object stays where it is and would catch the second tap as well, so there
            // is nothing beneath to try.
            if (o.a > 5) continue;
            host.advance(1.3);
            host.tapScreen(o.point);
            // With `a` found, the object beneath may be found if it is in the first row or is the
            // partner of `a`. For a = 1, object 6 is a find (6 - 5 = 1), while object 7 still
            // waits for 2 and the count stays at 1.
            const bool findable = o.b <= 5 || o.b - 5 == o.a;
            EXPECT_EQ(effects(host, "Right.mp3"), findable ? 2 : 1);
            EXPECT_EQ(beneath->runningActionCount(), findable ? 1u : 0u);
        }
    }
    // Without any overlap the loop above would check nothing and the test would pass idly.
    EXPECT_GT(overlaps, 0) << "the asset pack has overlapping objects";
}

// Pictures that reach above the play area: a tap on their part beyond its
// top edge is not claimed, neither finding the object nor costing points.
TEST(TenLevels, PicturesBeyondThePlayAreaEdge) {
    struct Case {
        int level;
        int object;
    };
    // All are first-row objects, findable from the start, so a tap wrongly claimed would show up
    // as a find at once.
    const Case cases[] = {{7, 3}, {8, 1}, {8, 2}, {10, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " object " << c.object);
        HeadlessHost host;
        openLevel(host, c.level);
        const plat::Rect box = host.find(field("scene_objects", c.object - 1))->boundingBox();
        const float edge = host.toScreen({0, 660}).y;
        ASSERT_GT(box.maxY(), edge) << "the picture reaches above the play area";
        // Halfway between the edge and the picture's top: with the edge at 660 and a top of 700
        // the tap lands at 680, inside the box but outside the play area.
        host.tapScreen({box.minX() + box.size.width / 2, (edge + box.maxY()) / 2});
        EXPECT_FALSE(host.lastTouchClaimed());
        EXPECT_EQ(effects(host, "Right.mp3"), 0);
        EXPECT_EQ(effects(host, "Wrong.mp3"), 0);
    }
}

// On a fresh store, completing levels 1 to 10 in order opens each next level
// in turn; the last completion leaves the progress at 9 and 10, and its next
// button ends at the main menu.
TEST(TenLevels, PlayedInOrderOnAFreshStore) {
    HeadlessHost host;
    host.launch();
    ASSERT_EQ(Level, 0);
    ASSERT_EQ(Current_Level_Int, 1);
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        // Opened through the factory and not `openLevel`, which would launch the app again for
        // every level.
        host.engine().director().replaceScene(hog::sceneFactory("Level_" + std::to_string(n))());
        host.step();
        findAll(host);
        ASSERT_TRUE(host.runUntil(3.0, [&] { return host.find("complete_screen") != nullptr; }));
        // Both values stop at the last level: n = 3 gives 3 and 4, n = 9 gives 9 and 10, and n =
        // 10 leaves 9 and 10 unchanged.
        EXPECT_EQ(Level, std::min(n, 9));
        EXPECT_EQ(Current_Level_Int, std::min(n + 1, 10));
        EXPECT_EQ(host.store().getInt("Get_Level"), std::min(n, 9));
        EXPECT_EQ(host.store().getInt("Get_Current_Level"), std::min(n + 1, 10));
        pressButton(host, "complete_next_item");
        if (n < 10) {
            host.step();
            ASSERT_EQ(host.sceneClass(), "Level_screen");
            // Thumbs count from 0, so index n is the entry of level n + 1, the one just opened.
            EXPECT_EQ(host.find(field("level_thumbs", n))->opacity(), 255);
        } else {
            EXPECT_TRUE(host.runUntil(2.0, [&] { return host.sceneClass() == "HelloWorld"; }));
        }
    }
}

}  // namespace
