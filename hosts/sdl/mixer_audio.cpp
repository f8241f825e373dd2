/*
 * Plays the game's sounds through SDL_mixer, loading each file on first use and keeping it until
 * the destructor runs. Effect volumes are layered: a chunk carries the effects volume, a channel
 * the gain of one play, and the master volume scales them all. Music has a single volume with the
 * master gain multiplied in. An effect's id is tied to its channel through channel_ids_, which
 * stopping an effect or reading its volume searches.
 */
#include "hosts/sdl/mixer_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/read_file.h"

namespace hog {

namespace {
constexpr const char* kTag = "audio";
// Far above the pack's longest music; a larger file is not played.
constexpr std::size_t kMaxSoundFileSize = 64u << 20;

float clamp01(float v) {
    if (!(v > 0)) return 0;  // NaN too
    return std::min(v, 1.0f);
}
}  // namespace

int mixerVolume(float volume01) {
    return static_cast<int>(std::lround(clamp01(volume01) * MIX_MAX_VOLUME));
}

std::pair<int, int> panLevels(float pan) {
    // std::clamp would let NaN through, so it is centred here; an infinite pan is centred too.
    if (!std::isfinite(pan)) pan = 0;
    pan = std::clamp(pan, -1.0f, 1.0f);
    // The near side stays full; the far side falls off to silence.
    const int left = pan > 0 ? static_cast<int>(std::lround(255 * (1 - pan))) : 255;
    // A pan of 0.5 gives left 128 (127.5 rounded up) and right 255; -1 gives left 255 and right 0.
    const int right = pan < 0 ? static_cast<int>(std::lround(255 * (1 + pan))) : 255;
    return {left, right};
}

MixerAudio::MixerAudio(std::string asset_folder, float master_gain)
    : folder_(std::move(asset_folder)), master_gain_(clamp01(master_gain)) {
    audio_subsystem_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!audio_subsystem_) {
        plat::platformLog(plat::LogPriority::Warn, kTag, "no audio device, playing silent: %s",
                          SDL_GetError());
        return;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        plat::platformLog(plat::LogPriority::Warn, kTag, "no audio device, playing silent: %s",
                          Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // Cleared so that the destructor does not give the subsystem up a second time.
        audio_subsystem_ = false;
        return;
    }
    open_ = true;
    Mix_AllocateChannels(kChannels);
    // The master volume scales effect channels only; the music's own volume
    // carries the gain.
    Mix_MasterVolume(mixerVolume(master_gain_));
    // With a gain of 0.5 this sets the mixer's music volume to 64. It does nothing unless open_ is
    // already true.
    setMusicVolume(1);
}

MixerAudio::~MixerAudio() {
    if (open_) {
        // Sounds are halted before their data is freed, and freed before the mixer closes.
        // music_bytes_ is a member, so it is destroyed after this body, when no music reads it any
        // more.
        Mix_HaltMusic();
        Mix_HaltChannel(-1);
        for (auto& [file, m] : music_)
            if (m) Mix_FreeMusic(m);
        for (auto& [file, c] : chunks_)
            if (c) Mix_FreeChunk(c);
        Mix_CloseAudio();
        Mix_Quit();
    }
    if (audio_subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudio::logOnce(const std::string& what, const std::string& line) {
    // insert reports true only for a new key, so a repeated failure logs one line. The "file:"
    // prefix that callers add keeps a file name from colliding with keys such as "pitch".
    if (logged_.insert(what).second)
        plat::platformLog(plat::LogPriority::Warn, kTag, "%s", line.c_str());
}

Mix_Chunk* MixerAudio::chunk(const std::string& file) {
    // A null entry is a file that failed before; it is returned as is, so the disk is not read
    // again at each play.
    if (auto it = chunks_.find(file); it != chunks_.end()) return it->second;
    const std::string path = folder_.empty() ? file : folder_ + "/" + file;
    // Read here, so that only a regular file reaches the decoder.
    std::vector<std::uint8_t> bytes;
    std::string error;
    Mix_Chunk* c = nullptr;
    if (!plat::readRegularFile(path, kMaxSoundFileSize, bytes, error)) {
        logOnce("file:" + file, "sound \"" + path + "\" cannot be played: it " + error);
    } else if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
               !rw || !(c = Mix_LoadWAV_RW(rw, 1))) {
        logOnce("file:" + file, "sound \"" + path + "\" cannot be played: " + Mix_GetError());
    } else {
        // A chunk loaded after setEffectsVolume takes the current volume here, since that call
        // reaches only chunks already in the map.
        Mix_VolumeChunk(c, mixerVolume(effects_volume_));
    }
    chunks_.emplace(file, c);
    return c;
}

Mix_Music* MixerAudio::musicFile(const std::string& file) {
    if (auto it = music_.find(file); it != music_.end()) return it->second;
    const std::string path = folder_.empty() ? file : folder_ + "/" + file;
    std::vector<std::uint8_t> bytes;
    std::string error;
    // An effect is decoded whole into its chunk, but music is decoded while it plays, so its bytes
    // must outlive this call.
    Mix_Music* m = nullptr;
    if (!plat::readRegularFile(path, kMaxSoundFileSize, bytes, error)) {
        logOnce("file:" + file, "music \"" + path + "\" cannot be played: it " + error);
    } else if (SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
               !rw || !(m = Mix_LoadMUS_RW(rw, 1))) {
        logOnce("file:" + file, "music \"" + path + "\" cannot be played: " + Mix_GetError());
    } else {
        // The vector's buffer stays where it is when the vector is moved.
        music_bytes_.emplace(file, std::move(bytes));
    }
    music_.emplace(file, m);
    return m;
}

void MixerAudio::playMusic(const std::string& file, bool loop) {
    if (!open_) return;
    Mix_Music* m = musicFile(file);
    if (!m) return;
    // Music counts times played, so 1 is once; effects count repeats, so 0 is once. In both, -1
    // loops without end.
    Mix_PlayMusic(m, loop ? -1 : 1);
}

void MixerAudio::pauseMusic() {
    if (open_) Mix_PauseMusic();
}

void MixerAudio::resumeMusic() {
    if (open_) Mix_ResumeMusic();
}

void MixerAudio::setMusicVolume(float volume01) {
    if (open_) Mix_VolumeMusic(mixerVolume(clamp01(volume01) * master_gain_));
}

int MixerAudio::musicVolume() const {
    return open_ ? Mix_VolumeMusic(-1) : 0;
}

int MixerAudio::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    // The id is taken before anything can fail, so the caller gets a new one even for an effect
    // that never sounds; channelOf then answers -1 for it.
    const int id = ++last_id_;
    if (pitch != 1.0f)
        logOnce("pitch", plat::format("pitch %g is not supported; effects play at pitch 1.0",
                                      static_cast<double>(pitch)));
    if (!open_) return id;
    Mix_Chunk* c = chunk(file);
    if (!c) return id;
    // A free channel gets its gain and pan before the sound starts, so that
    // no mixed buffer goes out without them; the mixer drops a channel's
    // panning when its sound ends, so every play sets it again.
    int ch = 0;
    while (ch < kChannels && Mix_Playing(ch)) ++ch;
    if (ch == kChannels) {
        logOnce("channels", "an effect was dropped: all channels are playing");
        return id;
    }
    Mix_Volume(ch, mixerVolume(gain));
    const auto [left, right] = panLevels(pan);
    Mix_SetPanning(ch, static_cast<Uint8>(left), static_cast<Uint8>(right));
    if (Mix_PlayChannel(ch, c, loop ? -1 : 0) != ch) {
        logOnce("play", std::string("an effect was dropped: ") + Mix_GetError());
        return id;
    }
    channel_ids_[ch] = id;
    return id;
}

int MixerAudio::channelOf(int id) const {
    // 0 marks a channel with no effect to its name, so an id of 0 must not be searched for.
    if (!open_ || id <= 0) return -1;
    for (int ch = 0; ch < kChannels; ++ch) {
        if (channel_ids_[ch] == id && Mix_Playing(ch)) return ch;
    }
    return -1;
}

int MixerAudio::effectVolume(int id) const {
    const int ch = channelOf(id);
    if (ch < 0) return 0;
    Mix_Chunk* c = Mix_GetChunk(ch);
    return c ? Mix_VolumeChunk(c, -1) : 0;
}

void MixerAudio::stopEffect(int id) {
    const int ch = channelOf(id);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    channel_ids_[ch] = 0;
}

void MixerAudio::setEffectsVolume(float volume01) {
    effects_volume_ = clamp01(volume01);
    // Chunk volume scales every channel that plays the chunk, leaving each
    // channel's own volume for its gain.
    for (auto& [file, c] : chunks_)
        if (c) Mix_VolumeChunk(c, mixerVolume(effects_volume_));
}

}  // namespace hog
