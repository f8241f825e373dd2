// A log sink that keeps only a count, installed where a benchmark builds
// screens on a bare engine: the level's debug lines would otherwise go to
// standard error, one write each, inside the timed loop. The headless host
// installs a sink of its own.
#pragma once

#include <cstddef>
#include <string>

#include "platform/log.h"

namespace bench {

struct QuietLog : plat::LogSink {
    std::size_t lines = 0;
    void write(plat::LogPriority, const std::string&, const std::string&) override { ++lines; }
};

// Installed for the whole run on first use.
inline void quietLog() {
    static QuietLog* sink = [] {
        auto* s = new QuietLog();
        plat::setLogSink(s);
        return s;
    }();
    (void)sink;
}

}  // namespace bench
