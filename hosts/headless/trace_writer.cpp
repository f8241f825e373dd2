/*
 * Turns reported events into single JSON lines stamped with the host's time and passes them to the
 * sink. Label texts are queued and written just ahead of the next event, so they keep their place
 * in the order.
 */
#include "hosts/headless/trace_writer.h"

#include <cmath>

#include "platform/node.h"

namespace hog {

double tidy(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

std::string jsonLine(const Json& j) {
    // Invalid UTF-8 is replaced, since the default handler would throw and lose the line.
    return j.dump(-1, ' ', false, Json::error_handler_t::replace);
}

namespace {

const char* phaseName(plat::TouchPhase p) {
    switch (p) {
        case plat::TouchPhase::Began:
            return "down";
        case plat::TouchPhase::Moved:
            return "move";
        case plat::TouchPhase::Ended:
            return "up";
        case plat::TouchPhase::Cancelled:
            return "cancel";
    }
    return "?";
}

}  // namespace

void TraceWriter::setSink(TraceSink* sink) {
    // Labels still queued for the old sink must not reach the new one.
    pending_labels_.clear();
    sink_ = sink;
}

void TraceWriter::emit(Json fields) {
    if (!sink_) return;
    flushLabels();
    write(std::move(fields));
}

void TraceWriter::write(Json fields) {
    Json line;
    line["t"] = tidy(now());
    for (auto& [k, v] : fields.items()) line[k] = v;
    sink_->event(jsonLine(line));
}

void TraceWriter::flushLabels() {
    if (!sink_) {
        pending_labels_.clear();
        return;
    }
    auto pending = std::move(pending_labels_);
    pending_labels_.clear();
    for (auto& p : pending) {
        write({{"ev", "label"}, {"field", p.label->name()}, {"text", p.text}});
    }
}

void TraceWriter::onSceneRequested(const plat::Scene& incoming, const plat::Transition&) {
    requested_scene_ = &incoming;
    requested_at_ = now();
}

void TraceWriter::onSceneChange(const plat::Scene& incoming, const plat::Transition& t) {
    Json j{{"ev", "scene"},
           {"scene", incoming.screenClass()},
           {"transition", plat::toString(t.kind)},
           {"duration", tidy(plat::toSeconds(t.duration))}};
    // When it was asked for: a change made in a frame starts with the next.
    if (requested_scene_ == &incoming) j["asked"] = tidy(requested_at_);
    // Cleared so that a later scene at the same address cannot pick up an old request time.
    requested_scene_ = nullptr;
    emit(std::move(j));
}

void TraceWriter::onTouch(plat::TouchPhase phase, plat::Vec2 where, bool claimed) {
    if (phase == plat::TouchPhase::Began) last_claimed_ = claimed;
    emit({{"ev", "touch"},
          {"phase", phaseName(phase)},
          {"x", tidy(where.x)},
          {"y", tidy(where.y)},
          {"claimed", claimed}});
}

void TraceWriter::onLabelText(const plat::Label& label) {
    // The text is copied now, but the name is read at the flush, so the label must live until
    // then.
    if (sink_) pending_labels_.push_back({&label, label.string()});
}

}  // namespace hog
