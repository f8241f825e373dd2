// A save cut short by a power loss, a full disk, a read-only folder or a
// failing call: the file afterwards is always the old one or the new one,
// whole, and a failed save says so in one log line.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <functional>

#include "platform/store.h"
#include "platform/store_file.h"
#include "power_loss_fs.h"
#include "store_test_util.h"

namespace {

using plat::StoreMap;
using plat::StoreValue;
using storetest::i32;
using storetest::PowerLossFs;
using storetest::RecordingSink;

const std::string kPath = "/data/save/progress.txt";
const StoreMap kOld = {{"isRunMoreThanOnce", StoreValue(true)},
                       {"get_Hints", i32(1000000)},
                       {"Get_Level", i32(0)},
                       {"Get_Current_Level", i32(1)}};
const StoreMap kNew = {{"isRunMoreThanOnce", StoreValue(true)},
                       {"get_Hints", i32(999998)},
                       {"Get_Level", i32(1)},
                       {"Get_Current_Level", i32(2)},
                       {"extra", StoreValue(false)}};

PowerLossFs withOldFile() {
    PowerLossFs fs;
    fs.put("/data/save/.keep", "");
    EXPECT_TRUE(plat::FileStore(kPath, &fs).save(kOld));
    return fs;
}

// A save's temporary file, under any name a save may give it.
bool leftTemporary(const PowerLossFs& fs) {
    for (const std::string& f : fs.files()) {
        if (f.starts_with(kPath + ".tmp")) return true;
    }
    return false;
}

using Writer = std::function<void(PowerLossFs&, const StoreMap&)>;

void storeWriter(PowerLossFs& fs, const StoreMap& map) {
    plat::FileStore(kPath, &fs).save(map);
}

// Crashes the writer before each of its calls in turn (and after the last),
// under every way of losing unsynced data and every number of surviving folder
// changes; gives a line for each crash after which the next load is not the
// old or the new map exactly (the new one once the save returned), logs a
// line, or leaves a temporary file.
std::vector<std::string> crashEverywhere(const PowerLossFs& base, const Writer& write,
                                         const StoreMap& old_map, const StoreMap& new_map) {
    using U = PowerLossFs::Unsynced;
    const std::pair<U, const char*> modes[] = {
        {U::Dropped, "dropped"}, {U::Kept, "kept"}, {U::Torn, "torn"}, {U::Garbled, "garbled"}};
    PowerLossFs probe = base;
    const std::size_t start = probe.calls();
    {
        RecordingSink quiet;
        write(probe, new_map);
    }
    const std::size_t steps = probe.calls() - start;

    std::vector<std::string> bad;
    for (std::size_t k = 1; k <= steps + 1; ++k) {
        for (auto [mode, name] : modes) {
            for (std::size_t kept = 0;; ++kept) {
                PowerLossFs fs = base;
                fs.cutPowerAtCall(start + k);
                {
                    RecordingSink quiet;
                    write(fs, new_map);
                }
                const std::size_t pending = fs.pendingEntries();
                fs.crash({mode, kept});

                RecordingSink log;
                StoreMap loaded = plat::FileStore(kPath, &fs).load();
                std::string where = "crash before call " + std::to_string(k) + " of " +
                                    std::to_string(steps) + ", unsynced data " + name + ", " +
                                    std::to_string(kept) + " folder change(s) kept: ";
                if (loaded != old_map && loaded != new_map) bad.push_back(where + "a mixed map");
                // Once the save has returned, its map must survive.
                if (k > steps && loaded != new_map) bad.push_back(where + "the saved map lost");
                if (!log.lines.empty()) bad.push_back(where + log.lines[0].text);
                if (leftTemporary(fs)) bad.push_back(where + "temporary file left");
                if (kept >= pending) break;
            }
        }
    }
    return bad;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (std::size_t i = 0; i < lines.size() && i < 10; ++i) s += lines[i] + "\n";
    return s;
}

TEST(StorePowerLoss, CrashAtEveryStepOfASaveLeavesTheOldOrTheNewFile) {
    std::vector<std::string> bad = crashEverywhere(withOldFile(), storeWriter, kOld, kNew);
    EXPECT_TRUE(bad.empty()) << joined(bad);
}

// The first save of all, into a folder not made yet.
TEST(StorePowerLoss, CrashDuringTheFirstSaveLeavesNoFileOrTheNewOne) {
    PowerLossFs fs;
    std::vector<std::string> bad = crashEverywhere(fs, storeWriter, {}, kNew);
    EXPECT_TRUE(bad.empty()) << joined(bad);
}

// Loading a damaged file copies it aside and rewrites the path; a crash at
// any step of that repair still leaves the readable keys for the next launch,
// and the damaged bytes either where they were or in a copy.
TEST(StorePowerLoss, CrashWhileRepairingADamagedFile) {
    using U = PowerLossFs::Unsynced;
    std::string damaged = plat::formatStoreText(kNew);
    damaged[damaged.size() - 2] = damaged[damaged.size() - 2] == '0' ? '1' : '0';
    PowerLossFs base;
    base.put(kPath, damaged);
    PowerLossFs probe = base;
    {
        RecordingSink quiet;
        plat::FileStore(kPath, &probe).load();
    }
    const std::size_t steps = probe.calls();
    for (std::size_t k = 1; k <= steps + 1; ++k) {
        for (U mode : {U::Dropped, U::Kept, U::Torn, U::Garbled}) {
            for (std::size_t kept = 0;; ++kept) {
                SCOPED_TRACE("crash before call " + std::to_string(k) + ", mode " +
                             std::to_string(static_cast<int>(mode)) + ", kept " +
                             std::to_string(kept));
                PowerLossFs fs = base;
                fs.cutPowerAtCall(k);
                RecordingSink log;
                plat::FileStore(kPath, &fs).load();
                const std::size_t pending = fs.pendingEntries();
                fs.crash({mode, kept});
                EXPECT_EQ(plat::FileStore(kPath, &fs).load(), kNew);
                bool bytes_kept = false;
                for (const std::string& f : fs.files()) bytes_kept |= fs.contents(f) == damaged;
                EXPECT_TRUE(bytes_kept);
                if (kept >= pending) break;
            }
        }
    }
}

// The stand-in is strict enough to matter: writers that skip a step of the
// sequence are caught by the same crashes.
TEST(StorePowerLoss, TheCrashesCatchWritersThatSkipAStep) {
    struct Case {
        const char* what;
        Writer write;
    };
    auto writeFile = [](PowerLossFs& fs, const std::string& path, const std::string& text,
                        bool sync) {
        int fd = -1;
        fs.open(path, false, 0, &fd);
        std::size_t n = 0;
        fs.write(fd, text.data(), text.size(), &n);
        if (sync) fs.fsync(fd);
        fs.close(fd);
    };
    const Case cases[] = {
        {"writes in place",
         [&](PowerLossFs& fs, const StoreMap& m) {
             writeFile(fs, kPath, plat::formatStoreText(m), true);
         }},
        {"renames without syncing the data",
         [&](PowerLossFs& fs, const StoreMap& m) {
             writeFile(fs, kPath + ".tmp", plat::formatStoreText(m), false);
             fs.rename(kPath + ".tmp", kPath);
             fs.fsyncDir("/data/save");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(crashEverywhere(withOldFile(), c.write, kOld, kNew).empty());
    }
}

// A save the file layer refuses returns false with one log line naming the
// file and the reason; the file is still whole, no temporary file is left,
// and the same save succeeds once the fault is gone.
TEST(StorePowerLoss, FailedSavesKeepThePreviousFile) {
    struct Case {
        const char* what;
        std::function<void(PowerLossFs&)> fault;
        const char* reason;
        bool renamed;  // the fault comes after the new file took the path
    };
    const Case cases[] = {
        {"disk full", [](PowerLossFs& fs) { fs.setWriteQuota(0); }, "No space left", false},
        {"short write, then full", [](PowerLossFs& fs) { fs.setWriteQuota(10); }, "No space left",
         false},
        {"write error", [](PowerLossFs& fs) { fs.failOp("write", ENOSPC); }, "No space left",
         false},
        {"read-only folder", [](PowerLossFs& fs) { fs.setReadOnly(true); }, "Read-only", false},
        {"no permission", [](PowerLossFs& fs) { fs.failOp("open", EACCES); }, "Permission denied",
         false},
        {"fsync fails", [](PowerLossFs& fs) { fs.failOp("fsync", EIO); }, "fsync", false},
        {"close reports a late write error", [](PowerLossFs& fs) { fs.failOp("close", EDQUOT); },
         "close", false},
        {"rename fails", [](PowerLossFs& fs) { fs.failOp("rename", EXDEV); }, "rename", false},
        {"folder sync fails", [](PowerLossFs& fs) { fs.failOp("fsyncDir", EIO); }, "fsync folder",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PowerLossFs fs = withOldFile();
        c.fault(fs);
        RecordingSink log;
        EXPECT_FALSE(plat::FileStore(kPath, &fs).save(kNew));
        ASSERT_EQ(log.lines.size(), 1u) << log.dump();
        EXPECT_EQ(log.lines[0].tag, "store");
        EXPECT_NE(log.lines[0].text.find(kPath), std::string::npos) << log.lines[0].text;
        EXPECT_NE(log.lines[0].text.find(c.reason), std::string::npos) << log.lines[0].text;
        EXPECT_FALSE(leftTemporary(fs));

        fs.clearFaults();
        log.lines.clear();
        EXPECT_EQ(plat::FileStore(kPath, &fs).load(), c.renamed ? kNew : kOld);
        EXPECT_TRUE(log.lines.empty()) << log.dump();
        EXPECT_TRUE(plat::FileStore(kPath, &fs).save(kNew));
        EXPECT_EQ(plat::FileStore(kPath, &fs).load(), kNew);
    }
}

// What the game sees of a full disk: a flush that fails, values still in
// memory, and a later flush that saves them.
TEST(StorePowerLoss, GameGoesOnThroughAFullDisk) {
    struct Flushes : plat::StoreObserver {
        std::vector<bool> results;
        void onStoreRead(const std::string&, const StoreValue&) override {}
        void onStoreWrite(const std::string&, const StoreValue&) override {}
        void onStoreFlush(bool ok) override { results.push_back(ok); }
    } flushes;
    PowerLossFs fs = withOldFile();
    RecordingSink log;
    plat::Store store(std::make_unique<plat::FileStore>(kPath, &fs));
    store.setObserver(&flushes);
    fs.setWriteQuota(0);
    store.setInt("Get_Level", 1);
    store.flush();
    EXPECT_EQ(store.getInt("Get_Level"), 1);
    EXPECT_EQ(plat::FileStore(kPath, &fs).load(), kOld);
    fs.clearFaults();
    store.flush();
    EXPECT_EQ(flushes.results, (std::vector<bool>{false, true}));
    EXPECT_EQ(plat::FileStore(kPath, &fs).load().at("Get_Level"), i32(1));
    EXPECT_EQ(log.lines.size(), 1u) << log.dump();
}

TEST(StorePowerLoss, MissingFolderThatCannotBeMade) {
    PowerLossFs fs;
    fs.failOp("mkdir", EACCES);
    RecordingSink log;
    EXPECT_FALSE(plat::FileStore(kPath, &fs).save(kNew));
    ASSERT_EQ(log.lines.size(), 1u) << log.dump();
    EXPECT_NE(log.lines[0].text.find("mkdir"), std::string::npos) << log.lines[0].text;
    fs.clearFaults();
    EXPECT_TRUE(plat::FileStore(kPath, &fs).save(kNew));
    EXPECT_TRUE(fs.hasFolder("/data/save"));
}

// The real calls in a folder the process may not write.
TEST(StorePowerLoss, RealReadOnlyFolder) {
    storetest::TempDir dir;
    const std::string path = dir / "progress.txt";
    ASSERT_TRUE(plat::FileStore(path).save(kOld));
    std::filesystem::permissions(
        dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    if (access(dir.path().c_str(), W_OK) == 0) {
        GTEST_SKIP() << "this user can write a read-only folder (running as root?)";
    }
    RecordingSink log;
    EXPECT_FALSE(plat::FileStore(path).save(kNew));
    EXPECT_EQ(log.lines.size(), 1u) << log.dump();
    EXPECT_EQ(plat::FileStore(path).load(), kOld);
}

// Real processes killed at arbitrary moments while they flush: the file left
// behind always loads cleanly, holds a flush's values together, and is never
// older than the last flush that returned.
TEST(StorePowerLoss, KilledWhileFlushing) {
    storetest::TempDir dir;
    const std::string path = dir / "progress.txt";
    ASSERT_TRUE(plat::FileStore(path).save({{"count", i32(0)}, {"mirror", i32(0)}}));
    constexpr int kKills = 60;
    for (int kill_no = 0; kill_no < kKills; ++kill_no) {
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(acks[0]);
            plat::Store store(std::make_unique<plat::FileStore>(path));
            std::int32_t n = store.getInt("count");
            for (int i = 0; i < 100000; ++i) {
                ++n;
                store.setInt("count", n);
                store.setInt("mirror", -n);
                store.flush();
                if (write(acks[1], &n, sizeof n) != sizeof n) _exit(2);
            }
            _exit(0);
        }
        close(acks[1]);
        // The first acknowledgement shows the child is flushing; then a
        // varying pause puts the kill at a different point of a save each time.
        std::int32_t last = -1, n;
        if (read(acks[0], &n, sizeof n) == sizeof n) last = n;
        usleep(static_cast<useconds_t>((kill_no * 137) % 3000));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        while (read(acks[0], &n, sizeof n) == sizeof n) last = n;
        close(acks[0]);

        RecordingSink log;
        StoreMap loaded = plat::FileStore(path).load();
        ASSERT_TRUE(log.lines.empty()) << "kill " << kill_no << ": " << log.dump();
        ASSERT_EQ(loaded.size(), 2u);
        std::int32_t count = std::get<std::int32_t>(loaded.at("count"));
        ASSERT_EQ(std::get<std::int32_t>(loaded.at("mirror")), -count) << "kill " << kill_no;
        // The flush after the last acknowledged one may have landed too.
        ASSERT_TRUE(count == last || count == last + 1)
            << "kill " << kill_no << ": file " << count << ", last flush " << last;
        for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
            ASSERT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
                << entry.path();
        }
    }
}

}  // namespace
