#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/globals.h"
#include "level_helpers.h"
#include "levels/level_description.h"

namespace {

using namespace level_test;

std::string imageOf(HeadlessHost& host, const std::string& name) {
    auto* sprite = host.findAs<plat::Sprite>(name);
    return sprite ? sprite->imageFile() : "<none>";
}

// Every level shows the pictures of its record (held against a golden dump
// in level_table_test) and is played by taps at its objects' positions: each
// tap in the hit order is a find, and the tenth completes.
TEST(TenLevels, EachLevelIsFoundAtItsPositions) {
    for (int n = 1; n <= kLevelCount; ++n) {
        SCOPED_TRACE(testing::Message() << "level " << n);
        const LevelDescription& d = levelRecord(n);
        HeadlessHost host;
        openLevel(host, n);
        EXPECT_EQ(host.sceneClass(), "Level_" + std::to_string(n));
        EXPECT_EQ(imageOf(host, "bg_sprite"), d.background_image);
        EXPECT_EQ(imageOf(host, "extra_place_sprite"), d.extra_object_image);
        for (int k = 0; k < 10; ++k) {
            EXPECT_EQ(imageOf(host, field("scene_objects", k)), d.scene_object_images[k]);
            EXPECT_EQ(imageOf(host, field("panel_items", k)), d.panel_item_images[k]);
        }
        int finds = 0;
        for (int k : kChainOrder) {
            SCOPED_TRACE(k);
            host.tap(d.scene_positions[k - 1]);
            EXPECT_EQ(effects(host, "Right.mp3"), ++finds);
            host.advance(1.3);
        }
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
    for (int level = 1; level <= kLevelCount; ++level) {
        std::vector<Overlap> found;
        {
            HeadlessHost host;
            openLevel(host, level);
            const plat::Vec2 corner = host.toScreen({108, 660});
            for (int i = 0; i < 10; ++i) {
                for (int j = i + 1; j < 10; ++j) {
                    const int a = kChainOrder[i];
                    const int b = kChainOrder[j];
                    const plat::Rect ra = host.find(field("scene_objects", a - 1))->boundingBox();
                    const plat::Rect rb = host.find(field("scene_objects", b - 1))->boundingBox();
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
                         << "level " << level << ", objects " << o.a << " over " << o.b);
            HeadlessHost host;
            openLevel(host, level);
            plat::Node* beneath = host.find(field("scene_objects", o.b - 1));
            host.tapScreen(o.point);
            EXPECT_EQ(effects(host, "Right.mp3"), o.a <= 5 ? 1 : 0);
            EXPECT_EQ(effects(host, "Wrong.mp3"), o.a <= 5 ? 0 : 1);
            EXPECT_EQ(beneath->runningActionCount(), 0u);
            if (o.a > 5) continue;
            host.advance(1.3);
            host.tapScreen(o.point);
            const bool findable = o.b <= 5 || o.b - 5 == o.a;
            EXPECT_EQ(effects(host, "Right.mp3"), findable ? 2 : 1);
            EXPECT_EQ(beneath->runningActionCount(), findable ? 1u : 0u);
        }
    }
    EXPECT_GT(overlaps, 0) << "the asset pack has overlapping objects";
}

// The neighbours that the levels place close together overlap, at any screen
// shape, and a tap in their overlap goes to the one tested first: a find
// where it may be found now, else a penalty; the one beneath is not touched.
// While object 1 is not found, a tap where object 6 covers object 5 costs
// 5 points and finds neither.
TEST(TenLevels, NamedNeighboursOverlapAndTheFirstTestedDecides) {
    struct Case {
        int level;
        int first, beneath;
    };
    const Case cases[] = {{9, 1, 10}, {9, 2, 3}, {9, 2, 5}, {9, 3, 5}, {9, 6, 5}};
    for (plat::Size size : {plat::Size{1024, 768}, plat::Size{1280, 720}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << ", level "
                                            << c.level << ", " << c.first << " over " << c.beneath);
            HeadlessHost::Options options;
            options.size = size;
            HeadlessHost host(options);
            openLevel(host, c.level);
            plat::Node* first = host.find(field("scene_objects", c.first - 1));
            plat::Node* beneath = host.find(field("scene_objects", c.beneath - 1));
            const plat::Rect a = first->boundingBox();
            const plat::Rect b = beneath->boundingBox();
            const plat::Vec2 p{(std::max(a.minX(), b.minX()) + std::min(a.maxX(), b.maxX())) / 2,
                               (std::max(a.minY(), b.minY()) + std::min(a.maxY(), b.maxY())) / 2};
            ASSERT_TRUE(a.contains(p) && b.contains(p)) << "the two pictures do not overlap";
            host.tapScreen(p);
            const bool findable = c.first <= 5;
            EXPECT_EQ(effects(host, "Right.mp3"), findable ? 1 : 0);
            EXPECT_EQ(effects(host, "Wrong.mp3"), findable ? 0 : 1);
            EXPECT_EQ(first->runningActionCount(), findable ? 1u : 0u);
            EXPECT_EQ(beneath->runningActionCount(), 0u);
            EXPECT_EQ(textOf(host, "score_label"), findable ? "10" : "00");
        }
    }
}

// Pictures that reach past the play area's edge, over the list column or
// under the top bar: a tap on their part beyond it is not claimed, neither
// finding the object nor costing points.
TEST(TenLevels, PicturesBeyondThePlayAreaEdge) {
    enum Edge { kListColumn, kTopBar };
    struct Case {
        int level;
        int object;
        Edge edge;
    };
    const Case cases[] = {{7, 3, kTopBar},      {8, 1, kTopBar},     {8, 2, kTopBar},
                          {8, 9, kTopBar},      {10, 1, kTopBar},    {7, 5, kListColumn},
                          {10, 2, kListColumn}, {10, 3, kListColumn}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " object " << c.object);
        HeadlessHost host;
        openLevel(host, c.level);
        const plat::Rect box = host.find(field("scene_objects", c.object - 1))->boundingBox();
        plat::Vec2 p{box.minX() + box.size.width / 2, box.minY() + box.size.height / 2};
        if (c.edge == kTopBar) {
            const float edge = host.toScreen({0, 660}).y;
            ASSERT_GT(box.maxY(), edge) << "the picture reaches above the play area";
            p.y = (edge + box.maxY()) / 2;
        } else {
            const float edge = host.toScreen({108, 0}).x;
            ASSERT_LT(box.minX(), edge) << "the picture reaches over the list column";
            p.x = (edge + box.minX()) / 2;
        }
        host.tapScreen(p);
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
