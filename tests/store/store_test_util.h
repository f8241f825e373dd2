// Helpers shared by the store tests: int values, a log sink that records, a
// scratch folder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/store.h"
#include "tests/support/scratch_dir.h"

namespace storetest {

inline plat::StoreValue i32(std::int32_t v) {
    return plat::StoreValue(std::in_place_type<std::int32_t>, v);
}

// Installed for its lifetime; the stderr sink comes back afterwards.
class RecordingSink : public plat::LogSink {
public:
    struct Line {
        plat::LogPriority priority;
        std::string tag, text;
    };
    RecordingSink() { plat::setLogSink(this); }
    // Sinks do not nest: when an inner one ends, logging goes to stderr, not back to an outer
    // sink.
    ~RecordingSink() override { plat::setLogSink(nullptr); }
    // A copy's destructor would uninstall the sink while the original was still meant to record.
    RecordingSink(const RecordingSink&) = delete;
    RecordingSink& operator=(const RecordingSink&) = delete;

    void write(plat::LogPriority priority, const std::string& tag,
               const std::string& text) override {
        lines.push_back({priority, tag, text});
    }
    std::string dump() const {
        std::string s;
        for (const Line& l : lines) s += l.tag + ": " + l.text + "\n";
        return s;
    }

    std::vector<Line> lines;
};

// A fresh folder under the system's temporary folder, removed afterwards.
using TempDir = testsupport::ScratchDir;

// A missing file and an empty one both give "".
inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeAll(const std::string& path, const std::string& data) {
    // Replaces old content; the temporary stream closes at the semicolon, so readAll can follow at
    // once.
    std::ofstream(path, std::ios::binary) << data;
}

}  // namespace storetest
