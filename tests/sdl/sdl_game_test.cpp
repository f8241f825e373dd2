/*
 * Checks the game host from outside: frame seconds, window points and command arguments go in, and
 * ticks, screen points, music calls, saved values and messages are read back. Tests that build a
 * game take their options from one helper and launch it before they advance it, touch it or read
 * its engine. Small recording types stand in for the audio backend and the touch observer, so a
 * test can count or compare what the game sent out. The option tests are tables of cases run
 * against the parsers, and the last test runs the whole play command, for which it changes
 * environment variables that the entire process shares.
 */
#include "hosts/sdl/sdl_game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/globals.h"
#include "hosts/sdl/play_options.h"
#include "hosts/sdl/sdl_host.h"
#include "platform/store_file.h"
#include "sdl_test_util.h"

namespace {

// Counts the two music calls and leaves the rest of the audio interface to the null backend.
struct RecordingAudio : plat::NullAudioBackend {
    int pauses = 0, resumes = 0;
    void pauseMusic() override { ++pauses; }
    void resumeMusic() override { ++resumes; }
};

// Keeps the point of each touch in order of arrival and drops the phase, so a Began and an Ended
// at one place give two equal entries.
struct TouchRecord : plat::EngineObserver {
    std::vector<plat::Vec2> points;
    void onTouch(plat::TouchPhase, plat::Vec2 where, bool) override { points.push_back(where); }
};

// The options carry the audio backend as a plain pointer, so a caller that passes one keeps it
// alive for as long as the game. Fields not set here keep their defaults; tests change size or
// store_file on the returned copy.
hog::SdlGame::Options gameOptions(plat::AudioBackend* audio = nullptr) {
    hog::SdlGame::Options o;
    o.assets = sdltest::assetDir();
    o.audio = audio;
    return o;
}

// Real frame times become whole ticks, the remainder carried to the next
// frame; a long stall counts as a quarter of a second.
TEST(SdlGame, ElapsedTimeBecomesWholeTicks) {
    struct Case {
        const char* name;
        std::vector<double> frames;
        plat::Ticks total;
    };
    // The totals follow from 600 ticks a second. Ten frames of 0.001 s are 0.6 tick each and add
    // up to 6, while three of 0.0005 s reach only 0.9 and give 0. The uneven frames sum to 0.0501
    // s, or 30.06 ticks, so 30. A 3 s stall counts as 0.25 s, which is 150, and a negative frame
    // adds nothing and leaves no debt for the next one.
    const Case cases[] = {
        {"sixty frames a second", std::vector<double>(6, 1.0 / 60), 60},
        {"fractions carry over", std::vector<double>(10, 0.001), 6},
        {"less than a tick waits", {0.0005, 0.0005, 0.0005}, 0},
        {"uneven frames", {0.02, 0.013, 0.0171}, 30},
        {"a stall is capped", {3.0}, 150},
        {"time never runs back", {-1.0, 0.01}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hog::SdlGame game(gameOptions());
        game.launch();
        // Read after launch, so the difference below holds only the ticks that advance stepped.
        const plat::Ticks before = game.engine().now();
        plat::Ticks stepped = 0;
        for (double s : c.frames) stepped += game.advance(s);
        EXPECT_EQ(stepped, c.total);
        EXPECT_EQ(game.engine().now() - before, c.total);
    }
}

// Minimised or hidden, then restored: the handlers run once per change, the
// music pauses and resumes, and no game time passes meanwhile.
TEST(SdlGame, BackgroundAndForegroundOncePerChange) {
    // Declared before the game, so it is destroyed after it.
    RecordingAudio audio;
    hog::SdlGame game(gameOptions(&audio));
    game.launch();
    game.foreground();  // already in front: nothing to do
    EXPECT_EQ(audio.resumes, 0);
    game.background();
    game.background();
    EXPECT_EQ(audio.pauses, 1);
    const plat::Ticks now = game.engine().now();
    EXPECT_EQ(game.advance(1.0 / 60), 0);
    EXPECT_EQ(game.engine().now(), now);
    game.foreground();
    game.foreground();
    EXPECT_EQ(audio.resumes, 1);
    // One frame at 600 ticks a second is 10; a larger result would mean that time spent in the
    // background had been added.
    EXPECT_EQ(game.advance(1.0 / 60), 10);
}

// Window points (top left, y down) reach the game as screen points with the
// origin at the bottom left, y up, at any visible size.
TEST(SdlGame, TouchesTurnWindowPointsUpsideDown) {
    struct Case {
        plat::Size size;
        float wx, wy;
        plat::Vec2 want;
    };
    // The expected y is the visible height less the window y: 768 - 700 = 68, and 480 - 480 = 0 at
    // the bottom edge. x is unchanged.
    const Case cases[] = {{{1024, 768}, 100, 700, {100, 68}},
                          {{1024, 768}, 0, 0, {0, 768}},
                          {{640, 480}, 320, 480, {320, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wx);
        auto options = gameOptions();
        options.size = c.size;
        hog::SdlGame game(options);
        game.launch();
        TouchRecord touches;
        game.engine().setObserver(&touches);
        game.touch(plat::TouchPhase::Began, 1, c.wx, c.wy);
        game.touch(plat::TouchPhase::Ended, 1, c.wx, c.wy);
        game.advance(1.0 / 60);
        // The recorder is declared after the game and so destroyed first; detaching it keeps the
        // engine from holding a pointer to a dead object.
        game.engine().setObserver(nullptr);
        // One Began and one Ended. The check stops the test here if none arrived, before points[0]
        // is read.
        ASSERT_EQ(touches.points.size(), 2u);
        EXPECT_EQ(touches.points[0], c.want);
    }
}

// Progress kept between runs is what the game flushed, and closing writes
// nothing more.
TEST(SdlGame, StoreKeepsOnlyWhatTheGameFlushed) {
    const auto dir = sdltest::scratch("game_store");
    const std::string path = (dir / "data/store.txt").string();
    {
        // The inner block ends the game's life before the file is read, so anything written on
        // closing would show up in the checks below.
        auto options = gameOptions();
        options.store_file = path;
        hog::SdlGame game(options);
        game.launch();
        game.engine().store().setInt("Get_Level", 3);
        game.engine().store().flush();
        // Changed after the flush, so the store in memory holds 5 while the file should still hold
        // 3.
        game.engine().store().setInt("Get_Level", 5);
        game.engine().store().setBool("never_flushed", true);
    }
    const plat::StoreMap saved = plat::FileStore(path).load();
    // The test never sets this key itself, so its presence shows that the game's own values reach
    // the file too.
    EXPECT_EQ(saved.count("isRunMoreThanOnce"), 1u);
    ASSERT_EQ(saved.count("Get_Level"), 1u);
    EXPECT_EQ(std::get<std::int32_t>(saved.at("Get_Level")), 3);
    EXPECT_EQ(saved.count("never_flushed"), 0u);

    auto options = gameOptions();
    options.store_file = path;
    hog::SdlGame again(options);
    again.launch();
    // The second game starts from the same file, and its launch must bring the flushed 3 into the
    // global.
    EXPECT_EQ(Level, 3);
}

TEST(SdlGame, AdvertRequestsAreLogged) {
    // Must exist before the requests are made, since it collects the lines they log.
    sdltest::LogRecord log;
    hog::LoggingAds ads;
    ads.showBanner(2);
    ads.showAdmobFullScreen();
    ads.showChartboostFullScreen();
    ASSERT_EQ(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0], "ads: banner requested at position 2");
    EXPECT_NE(log.lines[1].find("AdMob"), std::string::npos);
    EXPECT_NE(log.lines[2].find("Chartboost"), std::string::npos);
}

TEST(SdlPlay, ParsesItsOptions) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
        const char* error;  // part of the message
        plat::Size size;
    };
    // When --size is repeated the last one wins, so 640x480 then 800x600 gives 800x600.
    // --fullscreen alone leaves the default size, but together with --size it is refused. The size
    // column is not compared for cases that fail.
    const Case cases[] = {
        {{}, true, "", {1024, 768}},
        {{"--size", "800x600", "--store", "s.txt", "--assets", "."}, true, "", {800, 600}},
        {{"--fullscreen"}, true, "", {1024, 768}},
        {{"--size", "640x480", "--size", "800x600"}, true, "", {800, 600}},
        {{"--size", "800"}, false, "'800' is not WIDTHxHEIGHT", {}},
        {{"--size", "0x600"}, false, "'0x600' is out of range", {}},
        {{"--size", "100000x100000"}, false, "out of range: 1 to 16384", {}},
        {{"--size", "12.5x600"}, false, "not in whole pixels", {}},
        {{"--size"}, false, "--size needs a value", {}},
        {{"--assets", "/no/such/folder"}, false, "'/no/such/folder' does not exist", {}},
        {{"--store", ""}, false, "--store: needs a value, not an empty one", {}},
        {{"--fullscreen", "--size", "800x600"}, false, "--fullscreen", {}},
        {{"--window"}, false, "unknown option '--window'", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "(none)" : c.args[0] + " ...");
        hog::PlayOptions o;
        std::string error;
        EXPECT_EQ(hog::parsePlayOptions(c.args, o, error), c.ok);
        if (c.ok) {
            EXPECT_EQ(o.size, c.size);
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << error;
        }
    }
}

TEST(SdlPlay, ParsesTheShotSetting) {
    struct Case {
        const char* value;
        bool ok;
        const char* file;
        double at;
    };
    // The file part may itself hold a colon: "c:/x.png:3" splits into "c:/x.png" and 3. Both parts
    // are required, and the seconds must be a number that is not negative.
    const Case cases[] = {{"/tmp/a.png:12.5", true, "/tmp/a.png", 12.5},
                          {"c:/x.png:3", true, "c:/x.png", 3},
                          {"a.png", false, "", 0},
                          {"a.png:", false, "", 0},
                          {":3", false, "", 0},
                          {"a.png:-1", false, "", 0},
                          {"a.png:soon", false, "", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        hog::PlayOptions o;
        std::string error;
        EXPECT_EQ(hog::parsePlayShot(c.value, o, error), c.ok);
        if (c.ok) {
            EXPECT_EQ(o.shot_file, c.file);
            EXPECT_DOUBLE_EQ(o.shot_at, c.at);
        } else {
            EXPECT_NE(error.find("FILE:SECONDS"), std::string::npos);
        }
    }
}

// Bad input ends `hog play` with one line and its exit status, before or
// instead of a window.
TEST(SdlPlay, BadInputIsOneLine) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        const char* shot_env;
        // 2 for bad arguments or a bad shot setting, 1 when the input is fine but no display can
        // be opened.
        int status;
        std::vector<const char*> says;
    };
    const Case cases[] = {
        {"unknown option", {"--bogus"}, nullptr, 2, {"unknown option '--bogus'"}},
        {"missing asset folder", {"--assets", "/no/such/folder"}, nullptr, 2, {"does not exist"}},
        {"bad shot setting", {}, "later", 2, {"HOG_PLAY_SHOT"}},
        {"no display", {}, nullptr, 1, {"no display", "xvfb-run -a hog play", "hog sim"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No display for SDL to find, whatever this machine has.
        const char* display = std::getenv("DISPLAY");
        // Copied because the pointer from getenv may no longer be valid once the environment
        // changes.
        const std::string saved_display = display ? display : "";
        unsetenv("DISPLAY");
        // Naming the driver keeps SDL from falling back to another one that needs no DISPLAY,
        // which would let the last case open a window.
        setenv("SDL_VIDEODRIVER", "x11", 1);
        if (c.shot_env) setenv("HOG_PLAY_SHOT", c.shot_env, 1);
        std::ostringstream err;
        const int status = hog::runPlay(c.args, err);
        unsetenv("HOG_PLAY_SHOT");
        unsetenv("SDL_VIDEODRIVER");
        // Restored only if it was set before, so an unset DISPLAY does not turn into an empty one.
        if (display) setenv("DISPLAY", saved_display.c_str(), 1);

        EXPECT_EQ(status, c.status);
        const std::string text = err.str();
        // Exactly one newline: neither silence nor a second line of detail passes.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        for (const char* s : c.says) EXPECT_NE(text.find(s), std::string::npos) << text;
    }
}

}  // namespace
