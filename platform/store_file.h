// The store's file on disk: a short text file a person can read, written
// atomically and durably, with a checksum that tells a whole file from a torn
// or damaged one. The file operations go through `FileSystem` so that tests
// can put a power-loss stand-in in place of the real calls.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/store.h"

namespace plat {

// The few file calls a save and a load make. Each returns 0 or an errno value.
class FileSystem {
public:
    virtual ~FileSystem() = default;
    // Creates or truncates `path` for writing; with `exclusive`, EEXIST when
    // it is already there.
    virtual int open(const std::string& path, bool exclusive, int* fd) = 0;
    // May write fewer bytes than asked (`*written` says how many).
    virtual int write(int fd, const char* data, std::size_t size, std::size_t* written) = 0;
    virtual int fsync(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
    virtual int fsyncDir(const std::string& dir) = 0;
    virtual int unlink(const std::string& path) = 0;
    // Reads at most `max_bytes`; EFBIG when the file holds more (the first
    // `max_bytes` are then in `*contents`).
    virtual int readFile(const std::string& path, std::size_t max_bytes, std::string* contents) = 0;
    // One level; EEXIST when the folder is already there.
    virtual int mkdir(const std::string& path) = 0;
};

// The real calls (open(2), fsync(2), rename(2) and so on).
FileSystem& posixFileSystem();

inline constexpr std::string_view kStoreFormatLine = "hog-store 1";
// Limits of what a load accepts; a save never writes past them.
inline constexpr std::size_t kStoreMaxFileBytes = 1 << 20;
inline constexpr std::size_t kStoreMaxLineBytes = 4096;
// An escaped key takes at most four bytes per byte, so this always fits a line.
inline constexpr std::size_t kStoreMaxKeyBytes = 1000;

// The file's text for `map`. Empty when a key is longer than kStoreMaxKeyBytes
// or the text would pass kStoreMaxFileBytes (`*error` says which).
std::string formatStoreText(const StoreMap& map, std::string* error = nullptr);

struct StoreParse {
    StoreMap map;                       // every key line that could be read
    std::vector<std::string> problems;  // empty: a whole, valid file
};
// Never throws; a damaged text gives the keys of its readable lines.
StoreParse parseStoreText(std::string_view text);

// A store file at a path the host chooses. `load` removes a stale "<path>.tmp",
// and when the file is damaged copies it aside to "<path>.damaged-<n>" and
// rewrites the path with what could be read.
class FileStore : public StoreFile {
public:
    explicit FileStore(std::string path, FileSystem* fs = nullptr);

    StoreMap load() override;
    bool save(const StoreMap& map) override;

    const std::string& path() const { return path_; }

private:
    bool makeFolder(const std::string& folder, std::string* error);
    // 0 or the errno of the step that failed (EEXIST: the exclusive name is taken).
    int writeWhole(const std::string& path, bool exclusive, const std::string& text,
                   std::string* error);
    std::string keepAside(const std::string& text, bool whole, std::string* error);
    bool replace(const std::string& text, std::string* error);

    std::string path_;
    std::string folder_;
    FileSystem& fs_;
};

}  // namespace plat
