// The headless host's log sink: keeps every line the game and the platform
// log, for tests and the trace. It is the process's sink while it lives.
#pragma once

#include <string>
#include <vector>

#include "hosts/headless/trace_writer.h"
#include "platform/log.h"

namespace hog {

struct LogLine {
    double t = 0;
    plat::LogPriority priority = plat::LogPriority::Debug;
    std::string tag;
    std::string text;
};

class RecordingLog : public plat::LogSink {
public:
    explicit RecordingLog(TraceWriter& trace);
    ~RecordingLog() override;
    RecordingLog(const RecordingLog&) = delete;
    RecordingLog& operator=(const RecordingLog&) = delete;

    std::vector<LogLine> lines;

    void write(plat::LogPriority priority, const std::string& tag,
               const std::string& text) override;

private:
    TraceWriter& trace_;
    plat::LogSink* previous_;
};

}  // namespace hog
