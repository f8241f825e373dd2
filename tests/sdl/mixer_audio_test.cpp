#include "hosts/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "hosts/headless/sim.h"
#include "hosts/sdl/sdl_game.h"
#include "platform/director.h"
#include "platform/screen.h"
#include "sdl_test_util.h"
#include "tests/support/odd_files.h"

namespace {

// Sets an environment variable for one test and puts it back after.
struct Env {
    Env(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old, had_ = true;
        setenv(name, value, 1);
    }
    ~Env() {
        if (had_)
            setenv(name_, old_.c_str(), 1);
        else
            unsetenv(name_);
    }
    const char* name_;
    std::string old_;
    bool had_ = false;
};

// A stereo 16-bit WAV of a tone, loud enough to find in a mix.
void writeTone(const std::filesystem::path& file, double seconds) {
    const int rate = 44100, frames = static_cast<int>(seconds * rate);
    std::vector<std::int16_t> samples;
    for (int i = 0; i < frames; ++i) {
        const auto v = static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * 440 * i / rate));
        samples.push_back(v);
        samples.push_back(v);
    }
    const std::uint32_t data = static_cast<std::uint32_t>(samples.size() * 2);
    std::ofstream out(file, std::ios::binary);
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    u32(36 + data);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(2);
    u32(rate);
    u32(rate * 4);
    u16(4);
    u16(16);
    out.write("data", 4);
    u32(data);
    out.write(reinterpret_cast<const char*>(samples.data()), data);
}

struct Sounds {
    explicit Sounds(const std::string& name) : dir(sdltest::scratch(name)) {
        writeTone(dir / "tone.wav", 0.5);
        writeTone(dir / "other.wav", 0.5);
    }
    std::filesystem::path dir;
};

#define REQUIRE_OPEN(audio) \
    if (!(audio).isOpen()) GTEST_SKIP() << "SDL's audio driver did not open: " << SDL_GetError()

TEST(SdlMixer, VolumesClampToTheMixersRange) {
    struct Case {
        float in;
        int out;
    };
    const Case cases[] = {{0, 0},      {0.5f, 64}, {1, 128},
                          {-1, 0},     {3, 128},   {std::numeric_limits<float>::quiet_NaN(), 0},
                          {0.25f, 32}, {1e-4f, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(hog::mixerVolume(c.in), c.out);
    }
}

TEST(SdlMixer, PanGivesLeftAndRightLevels) {
    struct Case {
        float pan;
        int left, right;
    };
    const Case cases[] = {{0, 255, 255},
                          {-1, 255, 0},
                          {1, 0, 255},
                          {0.5f, 128, 255},
                          {-0.5f, 255, 128},
                          {-7, 255, 0},
                          {std::numeric_limits<float>::quiet_NaN(), 255, 255}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pan);
        const auto [l, r] = hog::panLevels(c.pan);
        EXPECT_EQ(l, c.left);
        EXPECT_EQ(r, c.right);
    }
}

// On the dummy driver: effects play on channels, stop by their own id only,
// and the volumes the game sets reach the mixer clamped.
TEST(SdlMixer, PlaysStopsByIdAndClampsVolumes) {
    Env driver("SDL_AUDIODRIVER", "dummy");
    Sounds sounds("mixer_dummy");
    sdltest::LogRecord log;
    hog::MixerAudio audio(sounds.dir.string());
    REQUIRE_OPEN(audio);

    const int a = audio.playEffect("tone.wav", true, 1.0f, -1.0f, 0.5f);
    const int b = audio.playEffect("other.wav", true, 1.0f, 0.3f, 1.0f);
    EXPECT_GT(a, 0);
    EXPECT_GT(b, a);
    ASSERT_GE(audio.channelOf(a), 0);
    ASSERT_GE(audio.channelOf(b), 0);
    EXPECT_NE(audio.channelOf(a), audio.channelOf(b));

    audio.stopEffect(a);
    EXPECT_EQ(audio.channelOf(a), -1);
    EXPECT_GE(audio.channelOf(b), 0) << "stopping one id stopped another";
    // A's old channel may now carry a new play; a late stop of A leaves it be.
    const int c = audio.playEffect("tone.wav", true, 1.0f, 0.0f, 1.0f);
    ASSERT_GE(audio.channelOf(c), 0);
    audio.stopEffect(a);
    EXPECT_GE(audio.channelOf(c), 0);
    audio.stopEffect(12345);

    // The master gain scales effect channels through the mixer's master
    // volume and the music through its own, the same for both.
    EXPECT_EQ(Mix_MasterVolume(-1), 64);
    struct Volume {
        float set;
        int effect, music;
    };
    for (const Volume v : {Volume{0.5f, 64, 32}, Volume{2.0f, 128, 64}, Volume{-1.0f, 0, 0}}) {
        SCOPED_TRACE(v.set);
        audio.setEffectsVolume(v.set);
        EXPECT_EQ(audio.effectVolume(b), v.effect);
        EXPECT_EQ(audio.effectVolume(c), v.effect);
        audio.setMusicVolume(v.set);
        EXPECT_EQ(audio.musicVolume(), v.music);
    }
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();
}

// The background music loops, pauses and resumes on the mixer's one music
// stream; a new file replaces the old.
TEST(SdlMixer, MusicLoopsPausesAndResumes) {
    Env driver("SDL_AUDIODRIVER", "dummy");
    Sounds sounds("mixer_music");
    hog::MixerAudio audio(sounds.dir.string());
    REQUIRE_OPEN(audio);
    audio.playMusic("tone.wav", true);
    EXPECT_TRUE(Mix_PlayingMusic());
    EXPECT_FALSE(Mix_PausedMusic());
    audio.pauseMusic();
    EXPECT_TRUE(Mix_PausedMusic());
    audio.resumeMusic();
    EXPECT_FALSE(Mix_PausedMusic());
    // Looping: still playing after more than the tone's half second.
    for (int i = 0; i < 40; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    EXPECT_TRUE(Mix_PlayingMusic());
    audio.playMusic("other.wav", false);
    EXPECT_TRUE(Mix_PlayingMusic());
}

// Pitches other than 1.0 play at 1.0 and say so once; a missing file says so
// once and still gets an id.
TEST(SdlMixer, PitchAndMissingFilesLogOnce) {
    Env driver("SDL_AUDIODRIVER", "dummy");
    Sounds sounds("mixer_logs");
    sdltest::LogRecord log;
    hog::MixerAudio audio(sounds.dir.string());
    REQUIRE_OPEN(audio);
    EXPECT_GE(audio.channelOf(audio.playEffect("tone.wav", true, 1.5f, 0, 1)), 0);
    audio.playEffect("tone.wav", true, 0.5f, 0, 1);
    const int missing = audio.playEffect("none.wav", false, 1, 0, 1);
    EXPECT_GT(missing, 0);
    EXPECT_EQ(audio.channelOf(missing), -1);
    audio.playEffect("none.wav", false, 1, 0, 1);
    audio.playMusic("none.mp3", true);
    audio.playMusic("none.mp3", true);
    EXPECT_EQ(log.count("pitch"), 1);
    EXPECT_EQ(log.count("none.wav"), 1);
    EXPECT_EQ(log.count("none.mp3"), 1);
}

// Effects and music are read as files first: whatever stands in a sound's
// place is refused at once (a FIFO used to block the mixer's open) with one
// line saying what it is, and the game plays on without it.
TEST(SdlMixer, OnlyARegularFileIsPlayed) {
    Env driver("SDL_AUDIODRIVER", "dummy");
    Sounds sounds("mixer_odd");
    testsupport::makeOddFiles(sounds.dir, "", ".wav");
    testsupport::makeOddFiles(sounds.dir, "", ".mp3");
    sdltest::LogRecord log;
    hog::MixerAudio audio(sounds.dir.string());
    REQUIRE_OPEN(audio);
    for (const auto& odd : testsupport::kOddFiles) {
        SCOPED_TRACE(odd.name);
        const std::string file = std::string(odd.name) + ".wav";
        const std::string path = (sounds.dir / file).string();
        EXPECT_EQ(audio.channelOf(audio.playEffect(file, false, 1, 0, 1)), -1);
        audio.playEffect(file, false, 1, 0, 1);
        EXPECT_EQ(log.count("sound \"" + path + "\" cannot be played: it " + odd.says), 1);
        const std::string music = std::string(odd.name) + ".mp3";
        audio.playMusic(music, true);
        audio.playMusic(music, true);
        EXPECT_EQ(log.count("music \"" + (sounds.dir / music).string() +
                            "\" cannot be played: it " + odd.says),
                  1);
    }
    EXPECT_GE(audio.channelOf(audio.playEffect("tone.wav", false, 1, 0, 1)), 0);
    audio.playMusic("tone.wav", false);
    EXPECT_TRUE(Mix_PlayingMusic());
}

// What the disk driver wrote: an effect panned hard left is heard on the
// left only, from its first sample, and again when its channel plays it a
// second time (the mixer forgets a channel's pan when its sound ends).
TEST(SdlMixer, DiskDriverHearsThePanOnEveryPlay) {
    Sounds sounds("mixer_disk");
    const auto out = sounds.dir / "mix.raw";
    Env driver("SDL_AUDIODRIVER", "disk");
    Env file("SDL_DISKAUDIOFILE", out.c_str());
    int channels[2] = {-1, -1};
    {
        hog::MixerAudio audio(sounds.dir.string());
        REQUIRE_OPEN(audio);
        for (int& channel : channels) {
            const int id = audio.playEffect("tone.wav", false, 1.0f, -1.0f, 1.0f);
            channel = audio.channelOf(id);
            // The driver writes at the pace of real playback; the half-second
            // tone ends well within this bound.
            for (int i = 0; i < 200 && audio.channelOf(id) >= 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(25));
            ASSERT_EQ(audio.channelOf(id), -1) << "the tone did not end";
        }
    }
    EXPECT_EQ(channels[0], channels[1]) << "the second play should reuse the free channel";
    std::ifstream raw(out, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(raw)), {});
    ASSERT_GE(bytes.size(), 44100u * 4) << "the disk driver wrote less than both tones";
    const auto* s = reinterpret_cast<const std::int16_t*>(bytes.data());
    int loud_left = 0, loud_right = 0;
    for (std::size_t i = 0; i + 1 < bytes.size() / 2; i += 2) {
        loud_left += std::abs(s[i]) > 1000;
        loud_right += std::abs(s[i + 1]) > 50;
    }
    // Most of both half-second tones on the left, nothing on the right.
    EXPECT_GT(loud_left, 30000);
    EXPECT_EQ(loud_right, 0);
}

// No audio device: one log line, ids still handed out, and the game plays on
// from the loading screen into the menu.
TEST(SdlMixer, WithoutAnAudioDeviceTheGameGoesOn) {
    Env driver("SDL_AUDIODRIVER", "no-such-driver");
    sdltest::LogRecord log;
    hog::MixerAudio audio(sdltest::assetDir());
    EXPECT_FALSE(audio.isOpen());
    EXPECT_EQ(log.count("no audio device"), 1);
    const int a = audio.playEffect("Button.mp3", false, 1, 0, 1);
    EXPECT_GT(audio.playEffect("Button.mp3", false, 1, 0, 1), a);
    EXPECT_EQ(audio.channelOf(a), -1);

    hog::SdlGame::Options options;
    options.assets = sdltest::assetDir();
    options.audio = &audio;
    hog::SdlGame game(options);
    game.launch();
    for (int frame = 0; frame < 60 * 13; ++frame) game.advance(1.0 / 60);
    ASSERT_NE(game.engine().director().runningScene(), nullptr);
    EXPECT_EQ(game.engine().director().runningScene()->screenClass(), "HelloWorld");
    EXPECT_EQ(log.count("no audio device"), 1);
}

// The demo session's audio calls, from `hog sim`'s trace.
std::vector<nlohmann::json> demoAudioCalls() {
    std::ostringstream out, err;
    EXPECT_EQ(hog::runSim({"--script", HOG_SOURCE_DIR "/demos/first_level.txt"}, out, err), 0)
        << err.str();
    std::vector<nlohmann::json> calls;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) {
        auto j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_object() && j.value("ev", "") == "audio") calls.push_back(std::move(j));
    }
    return calls;
}

// Plays calls through a MixerAudio at their times in the mixed stream: the
// mixer's post-mix hook counts the frames, makes the calls that are due and
// notes the loudest sample of what was mixed.
struct Replay {
    hog::MixerAudio* audio = nullptr;
    const std::vector<nlohmann::json>* calls = nullptr;
    int rate = 0, channels = 0;
    std::size_t next = 0;
    std::int64_t frames = 0;
    std::map<int, int> ids;  // the trace's effect ids to the mixer's
    int peak = 0;
    double peak_at = 0;
    std::int64_t full_scale = 0;
    std::atomic<bool> done{false};

    static void postMix(void* self, Uint8* stream, int len) {
        static_cast<Replay*>(self)->mixed(reinterpret_cast<const Sint16*>(stream), len / 2);
    }
    void mixed(const Sint16* s, int samples) {
        if (done) return;
        for (int i = 0; i < samples; ++i) {
            const int v = std::abs(static_cast<int>(s[i]));
            if (v >= 32767) ++full_scale;
            if (v > peak) {
                peak = v;
                peak_at = static_cast<double>(frames + i / channels) / rate;
            }
        }
        frames += samples / channels;
        const double t = static_cast<double>(frames) / rate;
        while (next < calls->size() && (*calls)[next]["t"].get<double>() <= t)
            call((*calls)[next++]);
        // A few seconds past the last call: the sounds it started have rung out.
        if (next == calls->size() && t > calls->back()["t"].get<double>() + 4) done = true;
    }
    void call(const nlohmann::json& c) {
        const std::string what = c["call"];
        if (what == "playMusic") audio->playMusic(c["file"], c["loop"]);
        if (what == "pauseMusic") audio->pauseMusic();
        if (what == "resumeMusic") audio->resumeMusic();
        if (what == "setMusicVolume") audio->setMusicVolume(c["volume"]);
        if (what == "setEffectsVolume") audio->setEffectsVolume(c["volume"]);
        if (what == "playEffect")
            ids[c["id"]] = audio->playEffect(c["file"], c["loop"], c["pitch"], c["pan"], c["gain"]);
        if (what == "stopEffect") audio->stopEffect(ids[c["id"]]);
    }
};

// The demo's sounds at the times and volumes the game asks for them, mixed by
// SDL_mixer itself (the disk driver, as fast as it goes): the loudest moment
// stays below full scale, while without the master gain the same session
// clips.
TEST(SdlMixer, DemoStaysBelowFullScale) {
    const std::vector<nlohmann::json> calls = demoAudioCalls();
    ASSERT_FALSE(calls.empty());
    Env driver("SDL_AUDIODRIVER", "disk");
    Env file("SDL_DISKAUDIOFILE", "/dev/null");
    Env delay("SDL_DISKAUDIODELAY", "0");
    struct Case {
        float master_gain;
        bool clips;
    };
    for (const Case c : {Case{hog::MixerAudio::kMasterGain, false}, Case{1.0f, true}}) {
        SCOPED_TRACE(c.master_gain);
        Replay replay;
        replay.calls = &calls;
        {
            hog::MixerAudio audio(sdltest::assetDir(), c.master_gain);
            REQUIRE_OPEN(audio);
            Uint16 format = 0;
            ASSERT_EQ(Mix_QuerySpec(&replay.rate, &format, &replay.channels), 1);
            ASSERT_EQ(format, AUDIO_S16SYS);
            replay.audio = &audio;
            Mix_SetPostMix(Replay::postMix, &replay);
            // The mixer runs free on its own thread; this only waits for it.
            for (int i = 0; i < 6000 && !replay.done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            Mix_SetPostMix(nullptr, nullptr);
        }
        ASSERT_TRUE(replay.done) << "the mixer did not get through the session";
        const double dbfs = 20 * std::log10(replay.peak / 32768.0);
        RecordProperty("peak_dbfs_gain_" + std::to_string(c.master_gain), std::to_string(dbfs));
        std::printf("master gain %.2f: peak %d (%.2f dBFS) at %.2f s, %lld samples at full scale\n",
                    static_cast<double>(c.master_gain), replay.peak, dbfs, replay.peak_at,
                    static_cast<long long>(replay.full_scale));
        if (c.clips) {
            EXPECT_GT(replay.full_scale, 0) << "the session should clip without headroom";
        } else {
            EXPECT_EQ(replay.full_scale, 0);
            EXPECT_LT(replay.peak, 32767);
        }
    }
}

}  // namespace
