// An in-memory file system that can lose power. What was written but not
// fsynced, and folder changes not yet fsynced, are lost or garbled at a
// simulated crash, as a real disk may do; calls can also be made to fail.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/store_file.h"

namespace storetest {

class PowerLossFs : public plat::FileSystem {
public:
    // What became of file data that was written but not synced.
    enum class Unsynced { Dropped, Kept, Torn, Garbled };
    struct Crash {
        Unsynced data;
        // How many of the folder changes made since the folder's last sync
        // survive, oldest first (a journal commits them in order).
        std::size_t kept_entries;
    };

    PowerLossFs();

    // From call `n` on (1-based) every call fails with EIO and changes nothing.
    void cutPowerAtCall(std::size_t n) { cut_at_ = n; }
    std::size_t calls() const { return calls_; }
    std::size_t pendingEntries() const { return pending_.size(); }
    // Applies the loss and brings the power back.
    void crash(const Crash& c);

    // `op` is a method name ("open", "write", "fsync", "close", "rename",
    // "fsyncDir", "unlink", "mkdir", "readFile", "list", "readLink", "lock").
    void failOp(const std::string& op, int err) { faults_[op] = err; }
    // Writes past this many bytes in all are short, then fail with ENOSPC.
    void setWriteQuota(std::size_t bytes) { quota_ = bytes; }
    void setReadOnly(bool ro) { read_only_ = ro; }
    // As if another process held every lock: `lock` says EWOULDBLOCK.
    void setLockedElsewhere(bool held) { locked_elsewhere_ = held; }
    void clearFaults() {
        faults_.clear();
        quota_ = static_cast<std::size_t>(-1);
        read_only_ = false;
    }

    // Direct access for tests, outside the call count; `put` is durable.
    void put(const std::string& path, const std::string& data);
    bool exists(const std::string& path) const { return live_.count(path) != 0; }
    std::string contents(const std::string& path) const;
    std::vector<std::string> files() const;
    bool hasFolder(const std::string& path) const { return folders_.count(path) != 0; }

    int open(const std::string& path, bool exclusive, unsigned mode, int* fd) override;
    int write(int fd, const char* data, std::size_t size, std::size_t* written) override;
    int fsync(int fd) override;
    int close(int fd) override;
    int rename(const std::string& from, const std::string& to) override;
    int fsyncDir(const std::string& dir) override;
    int unlink(const std::string& path) override;
    int readFile(const std::string& path, std::size_t max_bytes, std::string* contents,
                 unsigned* st_mode) override;
    int mkdir(const std::string& path) override;
    int list(const std::string& dir, std::vector<std::string>* names) override;
    // Holds no links: every path is EINVAL.
    int readLink(const std::string& path, std::string* target) override;
    // Locks name no file here, so they never show among the files.
    int lock(const std::string& path, int* fd) override;

private:
    struct Inode {
        std::string data;    // what a read sees
        std::string synced;  // what survives a crash for sure
    };
    struct Entry {
        enum Kind { Create, Rename, Unlink } kind;
        std::string from, to;
        int inode;
    };
    using Names = std::map<std::string, int>;

    // Counts the call and gives the errno it must fail with, or 0.
    int enter(const char* op);
    static void apply(const Entry& e, Names* names);
    static std::string folderOf(const std::string& path);

    std::map<int, Inode> inodes_;
    Names live_, durable_;
    std::vector<Entry> pending_;
    // Folders are durable as soon as they are made: the store makes each once.
    std::set<std::string> folders_;
    std::map<int, int> fds_;
    int next_inode_ = 1, next_fd_ = 3;
    std::size_t calls_ = 0, cut_at_ = 0, quota_ = static_cast<std::size_t>(-1);
    bool read_only_ = false;
    bool locked_elsewhere_ = false;
    std::map<std::string, int> faults_;
    unsigned garble_seed_ = 12345;
};

}  // namespace storetest
