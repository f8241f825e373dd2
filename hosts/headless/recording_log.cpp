/*
 * Takes the place of the current log sink, records and traces each line, and puts the earlier sink
 * back on destruction.
 */
#include "hosts/headless/recording_log.h"

namespace hog {

RecordingLog::RecordingLog(TraceWriter& trace) : trace_(trace), previous_(&plat::logSink()) {
    plat::setLogSink(this);
}

RecordingLog::~RecordingLog() {
    // Null replaces this object's own address, which would dangle after destruction.
    plat::setLogSink(previous_ == this ? nullptr : previous_);
}

void RecordingLog::write(plat::LogPriority priority, const std::string& tag,
                         const std::string& text) {
    lines.push_back({trace_.now(), priority, tag, text});
    trace_.emit(
        {{"ev", "log"}, {"priority", plat::toString(priority)}, {"tag", tag}, {"text", text}});
}

}  // namespace hog
