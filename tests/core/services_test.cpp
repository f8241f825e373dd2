/*
 * Drives the audio, ads, engine and log services with recording backends and observers in place of
 * real devices. A call enters through the service, and the test compares what came out at the
 * backend with what the observer was told. The engine tests cover empty Backends and which engine
 * is current while scopes open and close. The log sink is shared by the whole process, so tests
 * that install a local record take it out again with setLogSink(nullptr) before they end.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core_fixture.h"
#include "platform/ads.h"
#include "platform/audio.h"
#include "platform/log.h"

using namespace plat;

namespace {

// Volumes are kept apart from the other calls, so a test can compare the list of calls exactly
// without listing each volume change.
struct RecordingAudio : AudioBackend {
    std::vector<float> music_volumes, effect_volumes;
    std::vector<std::string> calls;
    void playMusic(const std::string& f, bool loop) override {
        calls.push_back("music " + f + (loop ? " loop" : ""));
    }
    void pauseMusic() override { calls.push_back("pause"); }
    void resumeMusic() override { calls.push_back("resume"); }
    void setMusicVolume(float v) override { music_volumes.push_back(v); }
    int playEffect(const std::string& f, bool, float, float, float) override {
        calls.push_back("effect " + f);
        // The call is already in the list when the id is made, and the list only grows, so no two
        // effects share an id. After one music call the first effect gets 41 + 2 = 43 and the next
        // 44.
        return 41 + static_cast<int>(calls.size());
    }
    void stopEffect(int id) override { calls.push_back("stop " + std::to_string(id)); }
    void setEffectsVolume(float v) override { effect_volumes.push_back(v); }
};

// Writes each call with the same seven fields. Those a call has no use for appear as an empty name
// or 0, which is why "stopEffect" is followed by two spaces in the expected lines.
struct AudioLog : AudioObserver {
    std::vector<std::string> lines;
    void onAudio(const std::string& call, const std::string& file, bool loop, float a, float b,
                 float c, int id) override {
        lines.push_back(
            format("%s %s %d %g %g %g %d", call.c_str(), file.c_str(), loop, a, b, c, id));
    }
};

}  // namespace

// The game sets 5.0 and reads it back; the device only ever hears 0..1.
TEST(AudioEngineTest, VolumesKeptAsSetAndClampedAtTheBackend) {
    RecordingAudio backend;
    AudioEngine audio(&backend);
    EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), 1);
    struct Case {
        float set, applied;
    };
    const Case cases[] = {{5.0f, 1.0f}, {0.25f, 0.25f}, {-2.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        audio.setBackgroundMusicVolume(c.set);
        audio.setEffectsVolume(c.set);
        EXPECT_FLOAT_EQ(audio.backgroundMusicVolume(), c.set);
        EXPECT_FLOAT_EQ(audio.effectsVolume(), c.set);
        // back() reads the entry that the set just above must have recorded; if the engine held a
        // call back, the check would see the previous case's value, or an empty vector in the
        // first case.
        EXPECT_FLOAT_EQ(backend.music_volumes.back(), c.applied);
        EXPECT_FLOAT_EQ(backend.effect_volumes.back(), c.applied);
    }
}

TEST(AudioEngineTest, ObserverHearsEveryCallWithItsArgumentsAndTheEffectId) {
    RecordingAudio backend;
    AudioEngine audio(&backend);
    AudioLog obs;
    audio.setObserver(&obs);
    audio.playBackgroundMusic("bg.mp3", true);
    // Called with the file alone to pin the default arguments: the observer line shows no loop,
    // then 1, 0 and 1.
    int id = audio.playEffect("Right.mp3");
    int tick = audio.playEffect("tick.mp3", true, 1.5f, -0.5f, 0.5f);
    audio.stopEffect(tick);
    audio.pauseBackgroundMusic();
    audio.resumeBackgroundMusic();
    // The observer is told 5, the value as set, not the one clamped for the device. The backend
    // files it under music_volumes, so it is absent from the list of calls compared below.
    audio.setBackgroundMusicVolume(5.0f);
    EXPECT_NE(id, tick);
    EXPECT_EQ(obs.lines, (std::vector<std::string>{
                             "playMusic bg.mp3 1 0 0 0 0",
                             format("playEffect Right.mp3 0 1 0 1 %d", id),
                             format("playEffect tick.mp3 1 1.5 -0.5 0.5 %d", tick),
                             format("stopEffect  0 0 0 0 %d", tick),
                             "pauseMusic  0 0 0 0 0",
                             "resumeMusic  0 0 0 0 0",
                             "setMusicVolume  0 5 0 0 0",
                         }));
    EXPECT_EQ(backend.calls,
              (std::vector<std::string>{"music bg.mp3 loop", "effect Right.mp3", "effect tick.mp3",
                                        "stop " + std::to_string(tick), "pause", "resume"}));
}

TEST(AdsTest, RequestsReachBackendAndObserver) {
    struct Backend : AdsBackend {
        std::vector<std::string> calls;
        void showBanner(int code) override { calls.push_back("banner " + std::to_string(code)); }
        void showAdmobFullScreen() override { calls.push_back("admob"); }
        void showChartboostFullScreen() override { calls.push_back("chartboost"); }
    } backend;
    struct Obs : AdsObserver {
        std::vector<std::string> seen;
        void onAd(const char* which, int code) override {
            seen.push_back(std::string(which) + " " + std::to_string(code));
        }
    } obs;
    // The backend and observer are declared before ads, so they are destroyed after it and its
    // pointers to them stay valid throughout.
    Ads ads(&backend);
    ads.setObserver(&obs);
    ads.showBanner(0);
    ads.showAdmobFullScreen();
    ads.showChartboostFullScreen();
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"banner 0", "admob", "chartboost"}));
    // The full-screen requests carry no code of their own, so the observer hears 0 for them.
    EXPECT_EQ(obs.seen, (std::vector<std::string>{"banner 0", "admob 0", "chartboost 0"}));
}

TEST(EngineTest, NullBackendsGetStandIns) {
    Engine e(Size{800, 600}, Backends{});
    // Makes e the current engine, which is what engine() returns in the last check.
    EngineScope scope(e);
    EXPECT_GT(e.audio().playEffect("x.mp3"), 0);
    e.ads().showBanner(0);
    EXPECT_EQ(e.fonts().measure("f", 10, "ab"), (Size{10, 10}));
    EXPECT_EQ(e.director().visibleSize(), (Size{800, 600}));
    e.store().setInt("k", 3);
    EXPECT_EQ(e.store().getInt("k"), 3);
    EXPECT_EQ(&engine(), &e);
}

TEST(EngineTest, ScopesNest) {
    Engine a(Size{1, 1}, Backends{});
    Engine b(Size{2, 2}, Backends{});
    // Constructing an engine does not make it current; only a scope does.
    EXPECT_EQ(currentEngine(), nullptr);
    {
        EngineScope sa(a);
        {
            EngineScope sb(b);
            EXPECT_EQ(currentEngine(), &b);
        }
        // Tells restoring from clearing: the end of the inner scope must bring back a, not leave
        // nothing current.
        EXPECT_EQ(currentEngine(), &a);
    }
    EXPECT_EQ(currentEngine(), nullptr);
}

TEST(LogTest, FormatsLongTextAndTagsDebugLines) {
    coretest::LogRecord rec;
    setLogSink(&rec);
    // Long enough to show up a formatter that cuts its text at a small fixed buffer.
    std::string long_text(1000, 'x');
    debugLog("HINTS===%d", 5);
    debugLog("%s", long_text.c_str());
    platformLog(LogPriority::Debug, "main", "Width=%f", 1024.0);
    // Done before the ASSERT, which returns from the test on failure and would leave the sink
    // pointing at a destroyed local.
    setLogSink(nullptr);
    ASSERT_EQ(rec.lines.size(), 3u);
    EXPECT_EQ(rec.lines[0], "hog: HINTS===5");
    EXPECT_EQ(rec.lines[1], "hog: " + long_text);
    EXPECT_EQ(rec.lines[2], "main: Width=1024.000000");
    // A zero flag without a width pads nothing, so 40 stays two digits.
    EXPECT_EQ(format("Score is %0d", 40), "Score is 40");
    EXPECT_EQ(&logSink(), &logSink());
}

// A window host's terminal asks for warnings and errors; every line below
// that stays out of the sink, and the level is back when the scope ends.
TEST(LogTest, LevelKeepsLowerLinesFromTheSinkForItsScope) {
    coretest::LogRecord rec;
    setLogSink(&rec);
    // Sends five lines, one for each priority used here, with debugLog supplying the debug one.
    // Under Warn two get through; without the scope all five do.
    auto everyPriority = [] {
        debugLog("debug %d", 1);
        platformLog(LogPriority::Verbose, "t", "verbose");
        platformLog(LogPriority::Info, "t", "info");
        platformLog(LogPriority::Warn, "t", "warn");
        platformLog(LogPriority::Error, "t", "error");
    };
    {
        LogLevelScope level(LogPriority::Warn);
        everyPriority();
        EXPECT_EQ(rec.lines, (std::vector<std::string>{"t: warn", "t: error"}));
    }
    // Emptied so that the count of 5 covers the second round alone.
    rec.lines.clear();
    everyPriority();
    setLogSink(nullptr);
    EXPECT_EQ(rec.lines.size(), 5u) << "the level did not come back with the scope's end";
}

TEST(LogTest, StderrSinkWritesPriorityTagAndText) {
    ::testing::internal::CaptureStderr();
    StderrLogSink().write(LogPriority::Debug, "main", "hello");
    // Goes through platformLog rather than the sink object, so it also shows that lines reach
    // stderr while no other sink is installed. An earlier test that left its own sink in place
    // would break this.
    platformLog(LogPriority::Error, "hog", "n=%d", 2);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "D/main: hello\nE/hog: n=2\n");
}
