#include "screens/main_menu.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/globals.h"
#include "platform/director.h"
#include "shell_helpers.h"

namespace {

using hog::HeadlessHost;
using shell_test::adCount;
using shell_test::audioCalls;
using shell_test::near;
using shell_test::screenOf;
using shell_test::Trace;

constexpr plat::Vec2 kPlay{511, 303};
constexpr plat::Vec2 kSound{57, 703};
constexpr plat::Vec2 kMore{511, 140};
constexpr plat::Vec2 kHome{967, 708};  // of the level selection

std::string imageOf(HeadlessHost& host, const std::string& field) {
    auto* sprite = host.findAs<plat::Sprite>(field);
    return sprite ? sprite->imageFile() : "<none>";
}

// Each build of the menu asks for one banner (code 0) and, with the sound
// on, sets the effects volume to 1.0 and starts the menu music looping.
TEST(ShellMenu, BuildRequestsBannerAndStartsMusic) {
    HeadlessHost host;
    host.launch();
    ASSERT_TRUE(host.runUntil(12.0, [&] { return host.sceneClass() == "HelloWorld"; }));
    ASSERT_EQ(host.ads().size(), 1u);
    EXPECT_EQ(host.ads()[0].which, "banner");
    EXPECT_EQ(host.ads()[0].code, 0);

    ASSERT_EQ(host.audio().size(), 2u);
    EXPECT_EQ(host.audio()[0].call, "setEffectsVolume");
    EXPECT_FLOAT_EQ(host.audio()[0].volume, 1.0f);
    EXPECT_EQ(host.audio()[1].call, "playMusic");
    EXPECT_EQ(host.audio()[1].file, "Mainscreen.mp3");
    EXPECT_TRUE(host.audio()[1].loop);
    EXPECT_EQ(imageOf(host, "sound_btn"), "Mainscreen_sound.png");
}

// The play and sound buttons wait off the left edge until 2.5 s and are in
// place from 4.5 s; a tap acts only where a button is at that moment.
TEST(ShellMenu, ButtonsActOnlyWhereTheyAre) {
    struct Case {
        const char* name;
        double at;
        bool at_play_now;  // tap where the play button is, wherever that is
        plat::Vec2 design;
        bool plays;
        bool switches;
    };
    const Case cases[] = {
        {"play spot, before the fly-in", 1.0, false, kPlay, false, false},
        {"sound spot, before the fly-in", 1.0, false, kSound, false, false},
        {"play spot, in place", 4.6, false, kPlay, true, false},
        {"sound spot, in place", 4.6, false, kSound, false, true},
        {"play button during its bounce", 3.2, true, {}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        Trace trace;
        host.setTraceSink(&trace);
        ASSERT_TRUE(host.launchInto("HelloWorld"));
        host.advance(c.at - host.time());
        plat::Vec2 where = c.design;
        if (c.at_play_now) {
            const plat::Vec2 p = host.find("play_btn")->position();
            where = {p.x * 1024 / host.options().size.width,
                     p.y * 768 / host.options().size.height};
            ASSERT_GT(where.x, 0);
            ASSERT_LT(where.x, 500) << "still off-screen or already home";
        }
        host.clearRecords();
        trace.events.clear();
        host.tap(where);
        host.advance(0.5);

        EXPECT_EQ(host.effectsPlayed("Button.mp3").size(), c.plays ? 1u : 0u);
        EXPECT_EQ(music, c.switches ? 0 : 1);
        const auto scenes = trace.of("scene");
        if (c.plays) {
            ASSERT_EQ(scenes.size(), 1u);
            EXPECT_EQ(scenes[0]["scene"], "Level_screen");
            EXPECT_EQ(scenes[0]["transition"], plat::toString(plat::Transition::Kind::CrossFade));
            EXPECT_DOUBLE_EQ(scenes[0]["duration"].get<double>(), 2.0);
        } else {
            EXPECT_TRUE(scenes.empty());
        }
    }
}

// Where the buttons stand: off the left edge before 2.5 s, home after 4.5 s.
TEST(ShellMenu, PlayAndSoundFlyInFromTheLeft) {
    HeadlessHost::Options options;
    options.size = {1280, 720};
    HeadlessHost host(options);
    ASSERT_TRUE(host.launchInto("HelloWorld"));
    struct Case {
        double at;
        float play_x, sound_x;
    };
    for (const Case& c :
         {Case{0.5, -511, -57}, Case{2.4, -511, -57}, Case{4.6, 511, 57}, Case{8.0, 511, 57}}) {
        SCOPED_TRACE(c.at);
        host.advance(c.at - host.time());
        auto* play = host.find("play_btn");
        auto* sound = host.find("sound_btn");
        ASSERT_TRUE(play && sound);
        EXPECT_TRUE(near(play->position().x, screenOf(host, c.play_x, 0).x));
        EXPECT_TRUE(near(play->position().y, screenOf(host, 0, 303).y));
        EXPECT_TRUE(near(sound->position().x, screenOf(host, c.sound_x, 0).x));
        EXPECT_TRUE(near(sound->position().y, screenOf(host, 0, 703).y));
    }
}

// One Chartboost request per tap on more, and nothing else happens.
TEST(ShellMenu, MoreRequestsOneChartboostPerTap) {
    HeadlessHost host;
    ASSERT_TRUE(host.launchInto("HelloWorld"));
    host.advance(5.0);
    host.clearRecords();
    for (int n = 1; n <= 3; ++n) {
        host.tap(kMore);
        host.advance(0.3);
        EXPECT_EQ(adCount(host, "chartboost"), n);
    }
    EXPECT_EQ(host.ads().size(), 3u);
    EXPECT_TRUE(host.audio().empty());
    EXPECT_EQ(host.sceneClass(), "HelloWorld");
}

// With images large enough for the more and play boxes to overlap, one tap
// in both asks for the advert first and then plays.
TEST(ShellMenu, TapInMoreAndPlayBoxesDoesBothInOrder) {
    const auto dir =
        std::filesystem::temp_directory_path() / ("hog_shell_assets_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    shell_test::writePng(dir / "Mainscreen_play.png", 400, 300);
    shell_test::writePng(dir / "Mainscreen_more.png", 400, 300);

    HeadlessHost::Options options;
    options.assets = dir.string();
    HeadlessHost host(options);
    Trace trace;
    host.setTraceSink(&trace);
    ASSERT_TRUE(host.launchInto("HelloWorld"));
    host.advance(5.0);
    const plat::Vec2 both{511, 200};
    const auto p = host.toScreen(both);
    ASSERT_TRUE(host.find("play_btn")->boundingBox().contains(p));
    ASSERT_TRUE(host.find("more_btn")->boundingBox().contains(p));

    trace.events.clear();
    host.tap(both);
    host.advance(0.1);
    std::vector<std::string> order;
    for (const auto& e : trace.events) {
        if (e["ev"] == "ads") order.push_back(e["request"]);
        if (e["ev"] == "audio" && e["call"] == "playEffect") order.push_back(e["file"]);
        if (e["ev"] == "scene") order.push_back(e["scene"]);
    }
    // The selection's AdMob request comes from its build, before it runs.
    EXPECT_EQ(order,
              (std::vector<std::string>{"chartboost", "Button.mp3", "admob", "Level_screen"}));
    std::filesystem::remove_all(dir);
}

// The play button's sound plays at pan 1.0, whatever `music` holds.
TEST(ShellMenu, PlaySoundIsPannedRight) {
    for (bool switched_off : {false, true}) {
        SCOPED_TRACE(switched_off ? "sound off" : "sound on");
        HeadlessHost host;
        ASSERT_TRUE(host.launchInto("HelloWorld"));
        host.advance(5.0);
        if (switched_off) host.tap(kSound);
        host.tap(kPlay);
        const auto plays = host.effectsPlayed("Button.mp3");
        ASSERT_EQ(plays.size(), 1u);
        EXPECT_FALSE(plays[0].loop);
        EXPECT_FLOAT_EQ(plays[0].pitch, 1.0f);
        EXPECT_FLOAT_EQ(plays[0].pan, 1.0f);
        EXPECT_FLOAT_EQ(plays[0].gain, 1.0f);
        EXPECT_FLOAT_EQ(host.engine().audio().effectsVolume(), switched_off ? 0.0f : 1.0f);
    }
}

// The switch flips image, volumes and `music`: off mutes both, on sets the
// music to 1.0 and the effects to 5.0, and never starts music itself.
TEST(ShellMenu, SoundSwitchFlips) {
    HeadlessHost host;
    ASSERT_TRUE(host.launchInto("HelloWorld"));
    host.advance(5.0);
    struct Step {
        const char* image;
        float music_volume, effects_volume;
        int music;
    };
    const Step steps[] = {
        {"Mainscreen_mute.png", 0.0f, 0.0f, 0},
        {"Mainscreen_sound.png", 1.0f, 5.0f, 1},
        {"Mainscreen_mute.png", 0.0f, 0.0f, 0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.image);
        host.clearRecords();
        host.tap(kSound);
        host.advance(0.7);
        EXPECT_EQ(imageOf(host, "sound_btn"), s.image);
        ASSERT_EQ(host.audio().size(), 2u);
        EXPECT_EQ(host.audio()[0].call, "setMusicVolume");
        EXPECT_FLOAT_EQ(host.audio()[0].volume, s.music_volume);
        EXPECT_EQ(host.audio()[1].call, "setEffectsVolume");
        EXPECT_FLOAT_EQ(host.audio()[1].volume, s.effects_volume);
        EXPECT_EQ(music, s.music);
        EXPECT_TRUE(host.ads().empty());
        EXPECT_EQ(host.sceneClass(), "HelloWorld");
    }
}

// A pressed switch squeezes along x, then y, twice, holds, and settles back
// at its per-axis scale.
TEST(ShellMenu, SoundSwitchWobblesWhenPressed) {
    HeadlessHost::Options options;
    options.size = {1280, 720};
    HeadlessHost host(options);
    ASSERT_TRUE(host.launchInto("HelloWorld"));
    host.advance(5.0);
    const float sx = 1.25f, sy = 720.0f / 768;
    auto* sound = host.find("sound_btn");
    host.tap(kSound);
    const std::vector<plat::Vec2> targets = {{0.7f * sx, sy}, {sx, 0.7f * sy}, {sx, sy}};
    EXPECT_EQ(shell_test::scalesPassed(host, *sound, 0.8, targets),
              (std::vector<int>{0, 1, 0, 1, 2}));
    EXPECT_FLOAT_EQ(sound->scaleX(), sx);
    EXPECT_FLOAT_EQ(sound->scaleY(), sy);
}

// One cycle of the more button's wobble, after its first rest at the mean
// scale: four squeezes, back to the per-axis scale, then down to 0.7 of the
// mean, where it rests again.
TEST(ShellMenu, MoreButtonWobbleCycle) {
    HeadlessHost::Options options;
    options.size = {1280, 720};
    HeadlessHost host(options);
    ASSERT_TRUE(host.launchInto("HelloWorld"));
    const float sx = 1.25f, sy = 720.0f / 768, s = (sx + sy) / 2;
    auto* more = host.find("more_btn");
    const std::vector<plat::Vec2> targets = {
        {s, s}, {0.7f * sx, 0.9f * sy}, {0.9f * sx, 0.7f * sy}, {sx, sy}, {0.7f * s, 0.7f * s}};
    EXPECT_EQ(shell_test::scalesPassed(host, *more, 2.5, targets),
              (std::vector<int>{0, 1, 2, 1, 2, 3, 4}));
}

// Back in the menu with the sound off: no music starts, the music volume is
// set to 0.0 and the effects volume left alone; switching on then changes
// the image and both volumes but still starts no music.
TEST(ShellMenu, MenuBuiltWithSoundOff) {
    HeadlessHost host;
    ASSERT_TRUE(host.launchInto("HelloWorld"));
    host.advance(5.0);
    host.tap(kSound);
    host.tap(kPlay);
    ASSERT_TRUE(host.runUntil(3.0, [&] {
        return host.sceneClass() == "Level_screen" && !host.engine().director().inTransition();
    }));
    host.clearRecords();
    host.tap(kHome);
    ASSERT_TRUE(host.runUntil(2.0, [&] { return host.sceneClass() == "HelloWorld"; }));

    EXPECT_EQ(adCount(host, "banner"), 1);
    EXPECT_TRUE(audioCalls(host, "playMusic").empty());
    EXPECT_TRUE(audioCalls(host, "setEffectsVolume").empty());
    const auto volumes = audioCalls(host, "setMusicVolume");
    ASSERT_EQ(volumes.size(), 1u);
    EXPECT_FLOAT_EQ(volumes[0].volume, 0.0f);
    EXPECT_EQ(imageOf(host, "sound_btn"), "Mainscreen_mute.png");
    EXPECT_FLOAT_EQ(host.engine().audio().effectsVolume(), 0.0f);

    host.advance(5.0);
    host.clearRecords();
    host.tap(kSound);
    EXPECT_EQ(music, 1);
    EXPECT_EQ(imageOf(host, "sound_btn"), "Mainscreen_sound.png");
    EXPECT_TRUE(audioCalls(host, "playMusic").empty());
    EXPECT_FLOAT_EQ(host.engine().audio().backgroundMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(host.engine().audio().effectsVolume(), 5.0f);
}

// The more button starts at the mean scale and, after its first cycle of
// 1.7 s, rests at 0.7 of it between wobbles.
TEST(ShellMenu, MoreButtonRestsAtSevenTenths) {
    HeadlessHost::Options options;
    options.size = {1280, 720};
    HeadlessHost host(options);
    ASSERT_TRUE(host.launchInto("HelloWorld"));
    const float s = (1.25f + 720.0f / 768) / 2;
    struct Case {
        double at;
        float scale;
    };
    for (const Case& c :
         {Case{0.5, s}, Case{2.2, 0.7f * s}, Case{3.9, 0.7f * s}, Case{5.6, 0.7f * s}}) {
        SCOPED_TRACE(c.at);
        host.advance(c.at - host.time());
        auto* more = host.find("more_btn");
        ASSERT_NE(more, nullptr);
        EXPECT_FLOAT_EQ(more->scaleX(), c.scale);
        EXPECT_FLOAT_EQ(more->scaleY(), c.scale);
    }
}

// The title words tilt to -2 once and stay there.
TEST(ShellMenu, TitleWordsStayTilted) {
    HeadlessHost host;
    ASSERT_TRUE(host.launchInto("HelloWorld"));
    for (double at : {4.0, 9.0, 20.0}) {
        SCOPED_TRACE(at);
        host.advance(at - host.time());
        for (int i = 0; i < 3; ++i) {
            auto* word = host.find("title_sprites[" + std::to_string(i) + "]");
            ASSERT_NE(word, nullptr);
            EXPECT_FLOAT_EQ(word->rotation(), -2.0f);
        }
    }
}

// A tap on no button is still claimed, changes nothing, and the touch end
// writes its position.
TEST(ShellMenu, TapOnNothingWritesItsPosition) {
    HeadlessHost host;
    ASSERT_TRUE(host.launchInto("HelloWorld"));
    host.advance(5.0);
    host.clearRecords();
    host.tap({900, 100});
    EXPECT_TRUE(host.lastTouchClaimed());
    EXPECT_TRUE(host.logged("Width=900.000000"));
    EXPECT_TRUE(host.logged("Height=100.000000"));
    EXPECT_TRUE(host.ads().empty());
    EXPECT_TRUE(host.audio().empty());
    EXPECT_EQ(music, 1);
    EXPECT_EQ(host.sceneClass(), "HelloWorld");
}

}  // namespace

namespace {

// The thirteen sprites in drawing order, with their images, places and
// scales as built (before a frame runs their actions), on a screen that is
// not 4:3.
TEST(ShellMenu, ThirteenSpritesInOrder) {
    HeadlessHost::Options options;
    options.size = {1280, 720};
    HeadlessHost host(options);
    host.launch();
    const auto scene = HelloWorld::createScene();
    ASSERT_EQ(scene->childCount(), 1u);
    auto* screen = scene->children().front();
    const float sx = 1.25f, sy = 720.0f / 768, s = (sx + sy) / 2;
    struct Case {
        const char* field;
        const char* image;
        plat::Vec2 design;
        bool uniform;
    };
    const Case cases[] = {
        {"bg_sprite", "Mainscreen_bg.png", {512, 384}, false},
        {"title_sprites[0]", "Mainscreen_quorvane.png", {444, 666}, false},
        {"title_sprites[1]", "Mainscreen_zembric.png", {551, 539}, false},
        {"title_sprites[2]", "Mainscreen_pelvoss.png", {657, 440}, false},
        {"decor_sprites[0]", "Mainscreen_santa.png", {141, 304}, false},
        {"decor_sprites[1]", "Mainscreen_bulb_1.png", {896, 705}, false},
        {"decor_sprites[2]", "Mainscreen_bulb_2.png", {972, 679}, false},
        {"decor_sprites[3]", "Mainscreen_star.png", {797, 724}, false},
        {"decor_sprites[4]", "Mainscreen_tree.png", {511, 386}, false},
        {"decor_sprites[5]", "Mainscreen_glow.png", {517, 355}, false},
        {"play_btn", "Mainscreen_play.png", {-511, 303}, false},
        {"more_btn", "Mainscreen_more.png", {511, 140}, true},
        {"sound_btn", "Mainscreen_sound.png", {-57, 703}, false},
    };
    const auto children = screen->children();
    ASSERT_EQ(children.size(), std::size(cases));
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.field);
        auto* sprite = dynamic_cast<plat::Sprite*>(children[i]);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->name(), c.field);
        EXPECT_EQ(sprite->imageFile(), c.image);
        const plat::Vec2 want = screenOf(host, c.design.x, c.design.y);
        EXPECT_TRUE(near(sprite->position().x, want.x) && near(sprite->position().y, want.y));
        EXPECT_FLOAT_EQ(sprite->scaleX(), c.uniform ? s : sx);
        EXPECT_FLOAT_EQ(sprite->scaleY(), c.uniform ? s : sy);
    }
}

}  // namespace
