/*
 * Forwards each music or effect operation to the backend, if there is one, and then reports it to
 * the observer, if one is set. Volumes are stored and reported exactly as passed in, while the
 * backend gets the clamped value. Neither pointer is owned here, so both objects must outlive
 * their use by the engine.
 */
#include "platform/audio.h"

namespace plat {
namespace {

// The game sets 5.0 in one place; a device only takes 0..1 (NaN gives 0).
float clamp01(float v) {
    // Negated because comparisons with NaN are false: testing v <= 0 instead would let NaN through
    // to the device.
    if (!(v > 0)) return 0;
    return v > 1 ? 1 : v;
}

}  // namespace

AudioEngine::AudioEngine(AudioBackend* backend) : backend_(backend) {}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    if (backend_) backend_->playMusic(file, loop);
    if (observer_) observer_->onAudio("playMusic", file, loop, 0, 0, 0, 0);
}

void AudioEngine::pauseBackgroundMusic() {
    if (backend_) backend_->pauseMusic();
    if (observer_) observer_->onAudio("pauseMusic", "", false, 0, 0, 0, 0);
}

void AudioEngine::resumeBackgroundMusic() {
    if (backend_) backend_->resumeMusic();
    if (observer_) observer_->onAudio("resumeMusic", "", false, 0, 0, 0, 0);
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    music_volume_ = volume;
    if (backend_) backend_->setMusicVolume(clamp01(volume));
    if (observer_) observer_->onAudio("setMusicVolume", "", false, volume, 0, 0, 0);
}

int AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan,
                            float gain) {
    // Runs before the observer call, which reports the resulting id; without a backend that id is
    // 0.
    int id = backend_ ? backend_->playEffect(file, loop, pitch, pan, gain) : 0;
    if (observer_) observer_->onAudio("playEffect", file, loop, pitch, pan, gain, id);
    return id;
}

void AudioEngine::stopEffect(int id) {
    if (backend_) backend_->stopEffect(id);
    if (observer_) observer_->onAudio("stopEffect", "", false, 0, 0, 0, id);
}

void AudioEngine::setEffectsVolume(float volume) {
    effects_volume_ = volume;
    if (backend_) backend_->setEffectsVolume(clamp01(volume));
    if (observer_) observer_->onAudio("setEffectsVolume", "", false, volume, 0, 0, 0);
}

}  // namespace plat
