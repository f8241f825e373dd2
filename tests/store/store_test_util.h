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
    ~RecordingSink() override { plat::setLogSink(nullptr); }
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
class TempDir {
public:
    TempDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "hog-store-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

inline std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void writeAll(const std::string& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
}

}  // namespace storetest
