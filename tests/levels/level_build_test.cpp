#include <gtest/gtest.h>

#include <algorithm>

#include "app/globals.h"
#include "level_helpers.h"
#include "levels/levels.h"
#include "platform/screen.h"

namespace {

using namespace level_test;

int drawIndex(HeadlessHost& host, const std::string& name) {
    const auto children = host.screen()->children();
    const auto it = std::find_if(children.begin(), children.end(),
                                 [&](plat::Node* n) { return n->name() == name; });
    return it == children.end() ? -1 : static_cast<int>(it - children.begin());
}

// A fresh level shows "00:00" and "00"; the second row waits at scale 0; the
// glow is dark, the hint count label invisible, the marker off the screen.
TEST(LevelBuild, FreshLevel) {
    HeadlessHost host;
    openLevel(host, 1);
    EXPECT_EQ(host.sceneClass(), "Level_1");
    EXPECT_EQ(textOf(host, "timer_label"), "00:00");
    EXPECT_EQ(textOf(host, "score_label"), "00");
    for (int k = 0; k < 10; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(host.find(field("panel_items", k))->scaleX(), k < 5 ? 1.0f : 0.0f);
        EXPECT_TRUE(host.find(field("scene_objects", k))->isVisible());
    }
    EXPECT_EQ(host.find("bulb_glow")->opacity(), 0);
    EXPECT_FALSE(host.find("hint_count_label")->isVisible());
    EXPECT_EQ(host.find("hint_count_label")->zOrder(), 15);
    EXPECT_EQ(host.find("hint_marker")->position(), host.toScreen({1500, 1200}));
    EXPECT_GT(drawIndex(host, "hint_marker"), drawIndex(host, "scene_objects[9]"));
    EXPECT_EQ(host.find("bg_sprite")->position(), host.toScreen({512, 384}));
}

// The hint badge lies beneath the panel in level 1 and above the bulb's glow
// (beneath the sound button) in the levels whose record says so.
TEST(LevelBuild, HintBadgeDrawingOrderFollowsTheRecord) {
    for (int n = 1; n <= 10; ++n) {
        SCOPED_TRACE(n);
        HeadlessHost host;
        openLevel(host, n);
        const int badge = drawIndex(host, "hint_badge");
        EXPECT_EQ(drawIndex(host, "extra_place_sprite"), 1);
        if (n == 1) {
            EXPECT_EQ(badge, 2);
            EXPECT_LT(badge, drawIndex(host, "panel_sprite"));
        } else {
            EXPECT_GT(badge, drawIndex(host, "bulb_glow"));
            EXPECT_LT(badge, drawIndex(host, "sound_btn"));
        }
        EXPECT_LT(badge, drawIndex(host, "hint_count_label"));
    }
}

// With the sound on the level starts the menu music looping at effects volume
// 1.0; with it off it silences the music, starts none and shows the mute image.
TEST(LevelBuild, MusicFollowsTheSoundFlag) {
    {
        HeadlessHost host;
        host.launch();
        host.clearRecords();
        host.engine().director().replaceScene(Level_1::createScene());
        host.step();
        ASSERT_GE(host.audio().size(), 2u);
        EXPECT_EQ(host.audio()[0].call, "setEffectsVolume");
        EXPECT_FLOAT_EQ(host.audio()[0].volume, 1.0f);
        EXPECT_EQ(host.audio()[1].call, "playMusic");
        EXPECT_EQ(host.audio()[1].file, "Mainscreen.mp3");
        EXPECT_TRUE(host.audio()[1].loop);
        EXPECT_EQ(host.findAs<plat::Sprite>("sound_btn")->imageFile(), "sound_btn.png");
        EXPECT_TRUE(host.logged("sound Is On"));
    }
    {
        HeadlessHost host;
        host.launch();
        music = 0;
        host.engine().audio().setEffectsVolume(0.25f);
        host.clearRecords();
        host.engine().director().replaceScene(Level_1::createScene());
        host.step();
        ASSERT_EQ(host.audio().size(), 1u);
        EXPECT_EQ(host.audio()[0].call, "setMusicVolume");
        EXPECT_FLOAT_EQ(host.audio()[0].volume, 0.0f);
        EXPECT_FLOAT_EQ(host.engine().audio().effectsVolume(), 0.25f);
        EXPECT_EQ(host.findAs<plat::Sprite>("sound_btn")->imageFile(), "mute_btn.png");
        EXPECT_TRUE(host.logged("Souund Mute"));
    }
}

// On a screen twice as wide as the design, images are drawn twice as wide and
// every design point moves with its own axis; the pause button keeps scale 1.
TEST(LevelBuild, WideScreenScalesPerAxis) {
    HeadlessHost::Options wide;
    wide.size = {2048, 768};
    HeadlessHost host(wide);
    openLevel(host, 1);
    plat::Node* pause = host.find("pause_btn");
    EXPECT_EQ(pause->position(), (plat::Vec2{2 * 849, 732}));
    EXPECT_EQ(pause->scaleX(), 1.0f);
    EXPECT_EQ(pause->scaleY(), 1.0f);
    plat::Node* bg = host.find("bg_sprite");
    EXPECT_EQ(bg->scaleX(), 2.0f);
    EXPECT_EQ(bg->scaleY(), 1.0f);
    EXPECT_EQ(host.find("scene_objects[0]")->position(), (plat::Vec2{2 * 256, 569}));
    EXPECT_EQ(host.find("hint_badge")->scaleX(), 1.0f);
    EXPECT_EQ(host.find("hint_badge")->scaleY(), 0.5f);
}

// A failed build leaves the scene without a level.
TEST(LevelBuild, FailedBuildGivesAnEmptyScene) {
    HeadlessHost host;
    host.launch();
    plat::Screen::failNextInitForTesting();
    auto scene = Level_4::createScene();
    EXPECT_EQ(scene->childCount(), 0u);
}

}  // namespace
