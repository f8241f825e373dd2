// The headless host's trace: every recorded call as one JSON line, stamped
// with host time, and the engine's scene changes, touches and label texts.
// The recording back ends write through it; with no sink it writes nothing.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/time.h"

namespace plat {
class Label;
}

namespace hog {

using Json = nlohmann::ordered_json;

// Rounds away float noise so traces read as the game's design values.
double tidy(double v);
// One JSON line. File names, keys and texts may hold any bytes; the line is
// valid UTF-8 all the same (U+FFFD for a stray byte), never a thrown error.
std::string jsonLine(const Json& j);

struct TraceSink {
    virtual ~TraceSink() = default;
    virtual void event(const std::string& json_line) = 0;
};

class TraceWriter : public plat::EngineObserver {
public:
    // `host_ticks` is the host's clock, read at every event.
    explicit TraceWriter(const plat::Ticks& host_ticks) : host_ticks_(host_ticks) {}

    double now() const { return plat::toSeconds(host_ticks_); }

    // Null stops the trace; labels not yet written are dropped.
    void setSink(TraceSink* sink);
    // One event: {"t": now, ...fields}; labels made before it come first.
    void emit(Json fields);
    // Labels get their field names just after they are made, so their events
    // wait for the next event or the end of the frame.
    void flushLabels();

    // Whether the last touch-began was claimed by a listener.
    bool lastTouchClaimed() const { return last_claimed_; }

    void onSceneRequested(const plat::Scene& incoming, const plat::Transition& t) override;
    void onSceneChange(const plat::Scene& incoming, const plat::Transition& t) override;
    void onTouch(plat::TouchPhase phase, plat::Vec2 where, bool claimed) override;
    void onLabelText(const plat::Label& label) override;

private:
    void write(Json fields);

    const plat::Ticks& host_ticks_;
    TraceSink* sink_ = nullptr;
    bool last_claimed_ = false;
    const plat::Scene* requested_scene_ = nullptr;
    double requested_at_ = 0;
    struct PendingLabel {
        const plat::Label* label;
        std::string text;
    };
    std::vector<PendingLabel> pending_labels_;
};

}  // namespace hog
