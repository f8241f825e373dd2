// The audio back end over SDL2_mixer: one music stream and effect channels.
// Where the mixer cannot open (no audio device) every call is silent and
// effect ids are still handed out, so the game goes on.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace hog {

class MixerAudio : public plat::AudioBackend {
public:
    static constexpr int kChannels = 32;
    // Music and effects are each made to peak near full scale, so at the
    // game's volumes a find over the music would clip; everything the mixer
    // plays is scaled by this, which leaves their relative volumes as the
    // game sets them.
    static constexpr float kMasterGain = 0.5f;

    // Opens the mixer on the default device; one log line when it cannot.
    explicit MixerAudio(std::string asset_folder, float master_gain = kMasterGain);
    ~MixerAudio() override;
    MixerAudio(const MixerAudio&) = delete;
    MixerAudio& operator=(const MixerAudio&) = delete;

    bool isOpen() const { return open_; }

    void playMusic(const std::string& file, bool loop) override;
    void pauseMusic() override;
    void resumeMusic() override;
    void setMusicVolume(float volume01) override;
    int playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) override;
    void stopEffect(int id) override;
    void setEffectsVolume(float volume01) override;

    // The channel still playing effect `id`, else -1.
    int channelOf(int id) const;
    // The mixer's volume (0..128) of the music (the master gain included) and
    // of a playing effect's chunk (the master gain applies on top).
    int musicVolume() const;
    int effectVolume(int id) const;

private:
    Mix_Chunk* chunk(const std::string& file);
    Mix_Music* musicFile(const std::string& file);
    void logOnce(const std::string& what, const std::string& line);

    std::string folder_;
    float master_gain_;
    bool open_ = false;
    bool audio_subsystem_ = false;
    int last_id_ = 0;
    float effects_volume_ = 1;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<std::string, Mix_Music*> music_;
    // The mixer streams music from these bytes while it plays.
    std::map<std::string, std::vector<std::uint8_t>> music_bytes_;
    // Which effect id each channel was last given; checked with the chunk
    // so that a channel reused by another play is not stopped.
    std::array<int, kChannels> channel_ids_{};
    std::set<std::string> logged_;
};

// The mixer's volume (0..128) for a volume or gain, clamped to 0..1 first.
int mixerVolume(float volume01);
// Left and right levels (0..255) for a pan from -1 (left) to 1 (right).
std::pair<int, int> panLevels(float pan);

}  // namespace hog
