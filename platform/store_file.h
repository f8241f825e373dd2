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
    // it is already there. A new file gets `mode` (permission bits) exactly,
    // or 0644 less the umask when `mode` is 0.
    virtual int open(const std::string& path, bool exclusive, unsigned mode, int* fd) = 0;
    // May write fewer bytes than asked (`*written` says how many).
    virtual int write(int fd, const char* data, std::size_t size, std::size_t* written) = 0;
    virtual int fsync(int fd) = 0;
    virtual int close(int fd) = 0;
    virtual int rename(const std::string& from, const std::string& to) = 0;
    virtual int fsyncDir(const std::string& dir) = 0;
    virtual int unlink(const std::string& path) = 0;
    // Opens without blocking and gives the file's `st_mode`; only a regular
    // file is read, at most `max_bytes` of it. EFBIG when the file holds more
    // (the first `max_bytes` are then in `*contents`).
    virtual int readFile(const std::string& path, std::size_t max_bytes, std::string* contents,
                         unsigned* st_mode) = 0;
    // One level; EEXIST when the folder is already there.
    virtual int mkdir(const std::string& path) = 0;
    // The names in a folder, without "." and "..".
    virtual int list(const std::string& dir, std::vector<std::string>* names) = 0;
    // What a symbolic link holds; EINVAL when `path` is not a link.
    virtual int readLink(const std::string& path, std::string* target) = 0;
    // An exclusive advisory lock on `path` (created if need be) until `*fd`
    // is closed; EWOULDBLOCK while another process holds it.
    virtual int lock(const std::string& path, int* fd) = 0;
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

// The part of `map` that fits one file: the keys of `first` that it holds, in
// that order, then the others in key order while they fit; `*dropped` counts
// what was left out. formatStoreText never refuses the result.
StoreMap fitStoreMap(const StoreMap& map, const std::vector<std::string>& first,
                     std::size_t* dropped);

struct StoreParse {
    StoreMap map;                       // every key line that could be read
    std::vector<std::string> problems;  // empty: a whole, valid file
};
// Never throws; a damaged text gives the keys of its readable lines.
StoreParse parseStoreText(std::string_view text);

// A store file at a path the host chooses. When it is first used it resolves
// a symbolic link once (saves go to the link's target), takes an advisory
// lock on "<file>.lock" for its lifetime and removes temporary files a killed
// save left. Without the lock (another process has the store) it reads but
// never writes. A damaged file is copied aside to "<file>.damaged-<n>" and
// rewritten with what could be read.
class FileStore : public StoreFile {
public:
    explicit FileStore(std::string path, FileSystem* fs = nullptr);
    ~FileStore() override;
    FileStore(const FileStore&) = delete;
    FileStore& operator=(const FileStore&) = delete;

    // The keys a salvage keeps before any other when not all of them fit (the
    // caller's progress); set before the first load.
    void setKeysFirst(std::vector<std::string> keys) { keys_first_ = std::move(keys); }

    StoreMap load() override;
    bool save(const StoreMap& map) override;
    std::string setAside(const std::string& key) override;

    // The file saves go to: the path given, or the target of the link there.
    const std::string& path() const { return path_; }
    // False once another process was found holding the store, or the path
    // is not a regular file: this one then never writes.
    bool writable() const { return writable_; }

private:
    void open();
    // 0, or the errno of the lock call (EWOULDBLOCK: another process has it).
    int takeLock();
    // Takes the lock on first need (making the folder for it only when
    // `make_folder`); false when this one must not write.
    bool claim(bool make_folder);
    std::string resolveLink(std::string path);
    void removeStaleTemporaries();
    bool makeFolder(const std::string& folder, std::string* error);
    // 0 or the errno of the step that failed (EEXIST: the exclusive name is taken).
    int writeWhole(const std::string& path, bool exclusive, const std::string& text,
                   std::string* error);
    std::string keepAside(const std::string& text, bool whole, std::string* error);
    bool replace(const std::string& text, std::string* error);

    std::string given_path_;
    std::string path_;
    std::string folder_;
    FileSystem& fs_;
    std::vector<std::string> keys_first_;
    bool opened_ = false;
    bool writable_ = true;
    bool claimed_ = false;
    int lock_fd_ = -1;
    // The original's permission bits, kept by every file written for it (0:
    // no file yet, the default).
    unsigned mode_ = 0;
    // What the file on disk holds, for a repair that must not save unflushed writes.
    StoreMap on_disk_;
};

}  // namespace plat
