// Things that can stand where the game expects a file it reads: nothing, a
// folder, a FIFO with no writer (a blocking open or read never returns), a
// link to one, and a device that never ends. Each reader must refuse them all
// at once, with a line that says what stands there.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace testsupport {

struct OddFile {
    const char* name;
    const char* says;  // in the reader's log line
};

inline constexpr OddFile kOddFiles[] = {
    {"missing", "does not exist"},
    {"folder", "is a folder"},
    {"fifo", "is not a regular file (a FIFO)"},
    {"link_to_fifo", "is not a regular file (a FIFO)"},
    {"device", "is not a regular file (a character device)"},
};

// Makes every entry of kOddFiles in `dir`, named `prefix` + its name +
// `suffix` (so a reader that wants "x.png" finds "fifo.png").
inline void makeOddFiles(const std::filesystem::path& dir, const std::string& prefix = "",
                         const std::string& suffix = "") {
    namespace fs = std::filesystem;
    fs::create_directories(dir);
    const auto at = [&](const char* name) { return dir / (prefix + name + suffix); };
    fs::create_directory(at("folder"));
    ::mkfifo(at("fifo").c_str(), 0600);
    fs::create_symlink(at("fifo").filename(), at("link_to_fifo"));
    fs::create_symlink("/dev/zero", at("device"));
}

}  // namespace testsupport
