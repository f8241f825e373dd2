// The headless host's audio: plays nothing, records every call the game
// makes through the audio engine, for tests and the trace.
#pragma once

#include <string>
#include <vector>

#include "hosts/headless/trace_writer.h"
#include "platform/audio.h"

namespace hog {

struct AudioCall {
    double t = 0;
    std::string call;  // "playMusic", "pauseMusic", "resumeMusic", "setMusicVolume",
                       // "playEffect", "stopEffect", "setEffectsVolume"
    std::string file;
    bool loop = false;
    float pitch = 0, pan = 0, gain = 0;  // playEffect
    float volume = 0;                    // set...Volume
    int id = 0;                          // playEffect's result, stopEffect's argument
};

class RecordingAudio : public plat::AudioBackend, public plat::AudioObserver {
public:
    explicit RecordingAudio(TraceWriter& trace) : trace_(trace) {}

    std::vector<AudioCall> calls;

    void playMusic(const std::string&, bool) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    // Effect ids count up from 1, as a mixer's channels would.
    int playEffect(const std::string&, bool, float, float, float) override {
        return ++last_effect_;
    }
    void stopEffect(int) override {}
    void setEffectsVolume(float) override {}

    void onAudio(const std::string& call, const std::string& file, bool loop, float a, float b,
                 float c, int id) override;

private:
    TraceWriter& trace_;
    int last_effect_ = 0;
};

}  // namespace hog
