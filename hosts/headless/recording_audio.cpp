/*
 * Turns each reported audio call into a timed record and a trace event. The call's name decides
 * what the three floats mean and which fields are filled in.
 */
#include "hosts/headless/recording_audio.h"

namespace hog {

void RecordingAudio::onAudio(const std::string& call, const std::string& file, bool loop, float a,
                             float b, float c, int id) {
    AudioCall rec;
    rec.t = trace_.now();
    rec.call = call;
    rec.file = file;
    rec.loop = loop;
    Json j{{"ev", "audio"}, {"call", call}};
    // The record keeps the floats as given, while the trace rounds them: a gain of 0.12345 is
    // recorded whole but traced as 0.123.
    if (call == "playEffect") {
        rec.pitch = a;
        rec.pan = b;
        rec.gain = c;
        rec.id = id;
        j.update({{"file", file},
                  {"loop", loop},
                  {"pitch", tidy(a)},
                  {"pan", tidy(b)},
                  {"gain", tidy(c)},
                  {"id", id}});
    } else if (call == "playMusic") {
        j.update({{"file", file}, {"loop", loop}});
    } else if (call == "stopEffect") {
        rec.id = id;
        j["id"] = id;
    } else if (call == "setMusicVolume" || call == "setEffectsVolume") {
        rec.volume = a;
        j["volume"] = tidy(a);
    }
    calls.push_back(rec);
    trace_.emit(std::move(j));
}

}  // namespace hog
