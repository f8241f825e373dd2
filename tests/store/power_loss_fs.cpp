/*
 * Keeps two views of the same files: live_, which calls see, and durable_, which a crash falls
 * back to. Both map a path to an inode number, and inodes_ holds the bytes in the same two states,
 * data and synced. Changes of name go to live_ at once and queue in pending_ until fsyncDir or
 * crash replays them onto durable_; file bytes wait for fsync. The overridden calls pass through
 * enter first, which counts them and injects faults before any state changes.
 */
#include "power_loss_fs.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>

namespace storetest {

PowerLossFs::PowerLossFs() {
    folders_.insert("/");
    folders_.insert(".");
}

std::string PowerLossFs::folderOf(const std::string& path) {
    std::string f = std::filesystem::path(path).parent_path().string();
    return f.empty() ? "." : f;
}

int PowerLossFs::enter(const char* op) {
    ++calls_;
    // A failed call is counted too, and a power cut wins over a fault set for the same operation.
    // Zero means no cut is planned.
    if (cut_at_ != 0 && calls_ >= cut_at_) return EIO;
    auto it = faults_.find(op);
    return it == faults_.end() ? 0 : it->second;
}

void PowerLossFs::apply(const Entry& e, Names* names) {
    switch (e.kind) {
        case Entry::Create:
            (*names)[e.to] = e.inode;
            break;
        case Entry::Rename: {
            auto it = names->find(e.from);
            // When replaying onto durable_, the source may be absent because its Create is still
            // pending for another folder; the rename then changes nothing.
            if (it == names->end()) break;
            int inode = it->second;
            // Erasing before assigning keeps a rename of a path onto itself from deleting it.
            names->erase(it);
            (*names)[e.to] = inode;
            break;
        }
        case Entry::Unlink:
            names->erase(e.to);
            break;
    }
}

void PowerLossFs::crash(const Crash& c) {
    for (std::size_t i = 0; i < pending_.size() && i < c.kept_entries; ++i) {
        apply(pending_[i], &durable_);
    }
    pending_.clear();
    live_ = durable_;
    fds_.clear();
    for (auto& [id, inode] : inodes_) {
        if (inode.data == inode.synced) continue;
        // Length of the prefix that data shares with synced; only bytes after it are at risk. The
        // range is cut to the shorter string because this form of std::mismatch does not check the
        // end of the second one.
        std::size_t same = static_cast<std::size_t>(
            std::mismatch(inode.data.begin(),
                          inode.data.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                   inode.data.size(), inode.synced.size())),
                          inode.synced.begin())
                .first -
            inode.data.begin());
        switch (c.data) {
            case Unsynced::Dropped:
                inode.data = inode.synced;
                break;
            case Unsynced::Kept:
                break;
            case Unsynced::Torn:
                // Half of the unsynced tail survives: synced "abc" and data "abcdefg" give 3 + (7
                // - 3) / 2 = 5, so "abcde" is left.
                inode.data.resize(same + (inode.data.size() - same) / 2);
                break;
            case Unsynced::Garbled:
                for (std::size_t i = same; i < inode.data.size(); ++i) {
                    garble_seed_ = garble_seed_ * 1103515245u + 12345u;
                    // The mask is 1 to 255, never 0, so every byte of the tail really changes.
                    inode.data[i] =
                        static_cast<char>(inode.data[i] ^ (1 + (garble_seed_ >> 16) % 255));
                }
                break;
        }
        // What survived is now on the disk, so a second crash does not damage it again.
        inode.synced = inode.data;
    }
    // Only the power cut is lifted; the call count, faults, quota and read-only state carry on.
    cut_at_ = 0;
}

void PowerLossFs::put(const std::string& path, const std::string& data) {
    // Registers every ancestor, ending at "/", which is its own parent, or at the empty parent of
    // a relative path.
    for (std::filesystem::path f = folderOf(path); !f.empty() && f != f.parent_path();
         f = f.parent_path()) {
        folders_.insert(f.string());
    }
    int id = next_inode_++;
    inodes_[id] = Inode{data, data};
    live_[path] = id;
    durable_[path] = id;
}

std::string PowerLossFs::contents(const std::string& path) const {
    auto it = live_.find(path);
    return it == live_.end() ? std::string() : inodes_.at(it->second).data;
}

std::vector<std::string> PowerLossFs::files() const {
    std::vector<std::string> names;
    for (const auto& [name, id] : live_) names.push_back(name);
    return names;
}

int PowerLossFs::open(const std::string& path, bool exclusive, unsigned /*mode*/, int* fd) {
    *fd = -1;
    if (int err = enter("open")) return err;
    if (!folders_.count(folderOf(path))) return ENOENT;
    if (read_only_) return EROFS;
    auto it = live_.find(path);
    int id;
    if (it != live_.end()) {
        if (exclusive) return EEXIST;
        id = it->second;
        // Truncation touches only the live bytes. The synced ones stay, so a crash before the next
        // fsync can bring the old contents back.
        inodes_[id].data.clear();
    } else {
        id = next_inode_++;
        inodes_[id] = Inode{};
        live_[path] = id;
        pending_.push_back({Entry::Create, {}, path, id});
    }
    *fd = next_fd_++;
    fds_[*fd] = id;
    return 0;
}

int PowerLossFs::write(int fd, const char* data, std::size_t size, std::size_t* written) {
    *written = 0;
    if (int err = enter("write")) return err;
    auto it = fds_.find(fd);
    if (it == fds_.end()) return EBADF;
    // With a quota of 10, two writes of 6 bytes store 6 and then 4, both returning 0; the next one
    // gets ENOSPC.
    std::size_t n = std::min(size, quota_);
    if (size > 0 && n == 0) return ENOSPC;
    quota_ -= n;
    inodes_[it->second].data.append(data, n);
    *written = n;
    return 0;
}

int PowerLossFs::fsync(int fd) {
    if (int err = enter("fsync")) return err;
    auto it = fds_.find(fd);
    if (it == fds_.end()) return EBADF;
    Inode& inode = inodes_[it->second];
    // Secures the bytes but not the name: a new file still vanishes in a crash if its Create entry
    // is neither synced nor kept.
    inode.synced = inode.data;
    return 0;
}

int PowerLossFs::close(int fd) {
    int err = enter("close");
    // The descriptor is gone whatever close reports, as on Linux.
    fds_.erase(fd);
    return err;
}

int PowerLossFs::rename(const std::string& from, const std::string& to) {
    if (int err = enter("rename")) return err;
    if (read_only_) return EROFS;
    auto it = live_.find(from);
    if (it == live_.end() || !folders_.count(folderOf(to))) return ENOENT;
    Entry e{Entry::Rename, from, to, it->second};
    apply(e, &live_);
    pending_.push_back(e);
    return 0;
}

int PowerLossFs::fsyncDir(const std::string& dir) {
    if (int err = enter("fsyncDir")) return err;
    if (!folders_.count(dir)) return ENOENT;
    std::vector<Entry> rest;
    for (const Entry& e : pending_) {
        // A move between folders is committed whole by syncing either one. Entries for other
        // folders stay queued in their order.
        bool here = folderOf(e.to) == dir || (e.kind == Entry::Rename && folderOf(e.from) == dir);
        if (here) {
            apply(e, &durable_);
        } else {
            rest.push_back(e);
        }
    }
    pending_ = rest;
    return 0;
}

int PowerLossFs::unlink(const std::string& path) {
    if (int err = enter("unlink")) return err;
    if (!live_.count(path)) return ENOENT;
    if (read_only_) return EROFS;
    Entry e{Entry::Unlink, {}, path, 0};
    // The inode itself stays, since open descriptors and durable_ may still refer to it.
    apply(e, &live_);
    pending_.push_back(e);
    return 0;
}

int PowerLossFs::readFile(const std::string& path, std::size_t max_bytes, std::string* contents,
                          unsigned* st_mode) {
    contents->clear();
    *st_mode = 0;
    if (int err = enter("readFile")) return err;
    auto it = live_.find(path);
    if (it == live_.end()) {
        if (!folders_.count(path)) return ENOENT;
        *st_mode = S_IFDIR | 0755;
        return 0;
    }
    *st_mode = S_IFREG | 0644;
    const std::string& data = inodes_[it->second].data;
    *contents = data.substr(0, max_bytes);
    // An oversized file still delivers its first max_bytes along with EFBIG; one of exactly
    // max_bytes is no error.
    return data.size() > max_bytes ? EFBIG : 0;
}

int PowerLossFs::mkdir(const std::string& path) {
    if (int err = enter("mkdir")) return err;
    if (folders_.count(path) || live_.count(path)) return EEXIST;
    if (!folders_.count(folderOf(path))) return ENOENT;
    if (read_only_) return EROFS;
    folders_.insert(path);
    return 0;
}

int PowerLossFs::list(const std::string& dir, std::vector<std::string>* names) {
    names->clear();
    if (int err = enter("list")) return err;
    if (!folders_.count(dir)) return ENOENT;
    for (const auto& [name, id] : live_) {
        // Compares spelling, so `dir` must be written as folderOf gives it, with no trailing
        // slash. Subfolders are not listed.
        if (folderOf(name) == dir) names->push_back(std::filesystem::path(name).filename());
    }
    return 0;
}

int PowerLossFs::readLink(const std::string& /*path*/, std::string* /*target*/) {
    if (int err = enter("readLink")) return err;
    return EINVAL;
}

// The descriptor is not entered in fds_, so write and fsync on it give EBADF while close succeeds
// unless a fault is set.
int PowerLossFs::lock(const std::string& /*path*/, int* fd) {
    *fd = -1;
    if (int err = enter("lock")) return err;
    if (locked_elsewhere_) return EWOULDBLOCK;
    *fd = next_fd_++;
    return 0;
}

}  // namespace storetest
