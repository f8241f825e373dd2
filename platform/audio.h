// The audio engine the game talks to: background music and sound effects.
// Volumes are kept as the game sets them and clamped to 0..1 where applied.
#pragma once

#include <string>

namespace plat {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void playMusic(const std::string& file, bool loop) = 0;
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    virtual void setMusicVolume(float volume01) = 0;
    virtual int playEffect(const std::string& file, bool loop, float pitch, float pan,
                           float gain) = 0;
    virtual void stopEffect(int id) = 0;
    virtual void setEffectsVolume(float volume01) = 0;
};

// Plays nothing; hands out increasing effect ids.
class NullAudioBackend : public AudioBackend {
public:
    void playMusic(const std::string&, bool) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    int playEffect(const std::string&, bool, float, float, float) override { return ++last_id_; }
    void stopEffect(int) override {}
    void setEffectsVolume(float) override {}

private:
    int last_id_ = 0;
};

class AudioObserver {
public:
    virtual ~AudioObserver() = default;
    // `call` is the operation's name; `args` its arguments as JSON-ready text.
    virtual void onAudio(const std::string& call, const std::string& file, bool loop, float a,
                         float b, float c, int id) = 0;
};

class AudioEngine {
public:
    explicit AudioEngine(AudioBackend* backend);

    void playBackgroundMusic(const std::string& file, bool loop);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void setBackgroundMusicVolume(float volume);
    float backgroundMusicVolume() const { return music_volume_; }

    int playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                   float gain = 1.0f);
    void stopEffect(int id);
    void setEffectsVolume(float volume);
    float effectsVolume() const { return effects_volume_; }

    void setObserver(AudioObserver* o) { observer_ = o; }

private:
    AudioBackend* backend_;
    AudioObserver* observer_ = nullptr;
    float music_volume_ = 1.0f;
    float effects_volume_ = 1.0f;
};

}  // namespace plat
