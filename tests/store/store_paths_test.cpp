// Odd things at or around the store's path, as a careless user or another
// program leaves them: a FIFO, a folder, a link, a folder at a temporary
// name, a file of a narrow mode. None hangs, crashes or loses progress.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "platform/store.h"
#include "platform/store_file.h"
#include "store_test_util.h"

namespace {

namespace fs = std::filesystem;
using plat::StoreMap;
using plat::StoreValue;
using storetest::i32;
using storetest::RecordingSink;
using storetest::TempDir;

// The two maps differ only in Get_Level, 3 against 4, so a later load tells whether the file holds
// the starting progress or the save made by the test.
const StoreMap kProgress = {{"isRunMoreThanOnce", StoreValue(true)}, {"Get_Level", i32(3)}};
const StoreMap kNext = {{"isRunMoreThanOnce", StoreValue(true)}, {"Get_Level", i32(4)}};

// Follows links and keeps the set-id and sticky bits along with the permissions. A path that can't
// be read gives 0, which matches no mode in the table below, so a missing file fails the
// comparison.
unsigned modeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A hang is a failure too: the test process ends instead of the run stalling.
struct Deadline {
    // With no handler set, SIGALRM ends the process, which also breaks a call stuck in the kernel,
    // such as opening a FIFO nobody writes to. A process has a single alarm, so two of these must
    // not overlap.
    Deadline() { alarm(20); }
    ~Deadline() { alarm(0); }
};

// What is at the path, a session that loads, saves and loads again, and what
// must hold afterwards.
TEST(StorePaths, TableOfOddThingsAtThePath) {
    struct Case {
        const char* what;
        std::function<void(const TempDir&, const std::string& path)> make;
        const char* warning;  // a phrase of the one log line, or null for none
        StoreMap loaded;
        // Both the result expected from save and the switch for reloading the path afterwards.
        bool saved;
        std::function<void(const TempDir&, const std::string& path)> check;
    };
    auto whole = [](const std::string& path) {
        storetest::writeAll(path, plat::formatStoreText(kProgress));
    };
    const Case cases[] = {
        {"a FIFO",
         [](const TempDir&, const std::string& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
         "is a FIFO, not a regular file",
         {},
         false,
         [](const TempDir&, const std::string& p) {
             // The FIFO itself must survive: neither replaced by the refused save nor moved aside
             // as if it were a damaged store.
             EXPECT_TRUE(fs::is_fifo(p));
             EXPECT_FALSE(fs::exists(p + ".damaged-1"));
         }},
        {"a folder",
         [](const TempDir&, const std::string& p) { fs::create_directory(p); },
         "is a folder, not a regular file",
         {},
         false,
         [](const TempDir&, const std::string& p) {
             EXPECT_TRUE(fs::is_directory(p));
             EXPECT_FALSE(fs::exists(p + ".damaged-1"));
         }},
        {"a link to a device",
         [](const TempDir&, const std::string& p) { fs::create_symlink("/dev/null", p); },
         "is a device, not a regular file",
         {},
         false,
         [](const TempDir&, const std::string& p) { EXPECT_TRUE(fs::is_symlink(p)); }},
        {"a folder at the old fixed temporary name",
         [&](const TempDir&, const std::string& p) {
             whole(p);
             fs::create_directory(p + ".tmp");
         },
         nullptr, kProgress, true,
         [](const TempDir&, const std::string& p) { EXPECT_TRUE(fs::is_directory(p + ".tmp")); }},
        {"a link to the store in another folder",
         [&](const TempDir& dir, const std::string& p) {
             fs::create_directory(dir / "real");
             whole(dir / "real/progress.txt");
             // A relative target is resolved from the folder holding the link, not from the
             // working directory.
             fs::create_symlink("real/progress.txt", p);
         },
         nullptr, kProgress, true,
         [](const TempDir& dir, const std::string& p) {
             // is_symlink looks at the link itself. A save that renamed its new file onto this
             // path would turn the link into a regular file and leave the target with the old
             // progress.
             EXPECT_TRUE(fs::is_symlink(p));
             EXPECT_EQ(plat::parseStoreText(storetest::readAll(dir / "real/progress.txt")).map,
                       kNext);
         }},
        {"a link to a link to a store not made yet",
         [](const TempDir& dir, const std::string& p) {
             // Neither link needs its target to exist. The chain mixes an absolute and a relative
             // step, and the folder "later" is missing too, so the save has to create it.
             fs::create_symlink(dir / "second-link", p);
             fs::create_symlink("later/progress.txt", dir / "second-link");
         },
         nullptr,
         {},
         true,
         [](const TempDir& dir, const std::string& p) {
             EXPECT_TRUE(fs::is_symlink(p));
             EXPECT_TRUE(fs::is_symlink(dir / "second-link"));
             EXPECT_TRUE(fs::is_regular_file(dir / "later/progress.txt"));
         }},
        {"a link to a damaged store: the copy goes beside the target",
         [](const TempDir& dir, const std::string& p) {
             fs::create_directory(dir / "real");
             // A header and one readable key but no checksum: the load still yields Get_Level 3,
             // while isRunMoreThanOnce is simply absent from the expected map.
             storetest::writeAll(dir / "real/progress.txt", "hog-store 1\nGet_Level\tint\t3\n");
             fs::create_symlink(dir / "real/progress.txt", p);
         },
         "no checksum line",
         {{"Get_Level", i32(3)}},
         true,
         [](const TempDir& dir, const std::string& p) {
             EXPECT_TRUE(fs::is_symlink(p));
             EXPECT_EQ(storetest::readAll(dir / "real/progress.txt.damaged-1"),
                       "hog-store 1\nGet_Level\tint\t3\n");
             EXPECT_FALSE(fs::exists(p + ".damaged-1"));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir / "progress.txt";
        c.make(dir, path);
        RecordingSink log;
        {
            // Declared before the store file, so it is destroyed after it and the time limit
            // covers the file's destructor as well as load and save.
            Deadline deadline;
            plat::FileStore file(path);
            EXPECT_EQ(file.load(), c.loaded);
            // Shares one log with the load above, so a refused save after a refused load must not
            // add a second line.
            EXPECT_EQ(file.save(kNext), c.saved);
        }
        if (c.warning) {
            // An assertion that stops the test, since the checks below index the first line.
            ASSERT_EQ(log.lines.size(), 1u) << log.dump();
            EXPECT_NE(log.lines[0].text.find(c.warning), std::string::npos) << log.dump();
            EXPECT_NE(log.lines[0].text.find("progress.txt"), std::string::npos) << log.dump();
        } else {
            EXPECT_TRUE(log.lines.empty()) << log.dump();
        }
        if (c.saved) {
            log.lines.clear();
            // A new object has to read the map back from disk. Refused cases skip this, having
            // saved nothing to find.
            EXPECT_EQ(plat::FileStore(path).load(), kNext);
            EXPECT_TRUE(log.lines.empty()) << log.dump();
        }
        c.check(dir, path);
    }
}

// Every file the store writes for an existing store keeps its mode: a store
// its owner made private stays private, damaged copy included. A new store
// follows the umask.
TEST(StorePaths, FilesWrittenKeepTheOriginalsMode) {
    struct Case {
        const char* what;
        std::string text;  // empty: no file yet
        // Set on the file beforehand when there is text; otherwise just the mode expected of the
        // new file.
        unsigned mode;
        bool damaged;
    };
    const std::string whole = plat::formatStoreText(kProgress);
    // Well-formed text whose only flaw is an int under a key the game reads as a bool, so it comes
    // to light at getBool rather than while parsing.
    const std::string wrong_type =
        plat::formatStoreText({{"isRunMoreThanOnce", i32(1)}, {"Get_Level", i32(3)}});
    const Case cases[] = {
        {"a whole file, saved", whole, 0600, false},
        {"a whole file of an unusual mode", whole, 0640, false},
        {"a torn file, copied aside and rewritten", whole.substr(0, 30), 0600, true},
        {"a value of the other type, copied aside", wrong_type, 0600, true},
        {"no file yet", "", 0600, false},
    };
    // Makes the 0640 row telling: a file merely created with 0640 would end up 0640 & ~077 = 0600,
    // so the mode has to be set explicitly to survive. For the new file, 0666 & ~077 gives the
    // expected 0600.
    const mode_t old_umask = umask(077);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir / "progress.txt";
        if (!c.text.empty()) {
            storetest::writeAll(path, c.text);
            // chmod ignores the umask, so the starting mode is exact.
            ASSERT_EQ(chmod(path.c_str(), c.mode), 0);
        }
        RecordingSink log;
        {
            plat::Store store(std::make_unique<plat::FileStore>(path));
            // The value is unused; the read is what exposes the key of the wrong type and causes
            // the copy.
            store.getBool("isRunMoreThanOnce");
            // Changes a value so that the flush has something new to write, and the mode checked
            // below is that of the rewritten file.
            store.setInt("Get_Level", 4);
            store.flush();
        }
        EXPECT_EQ(log.lines.size(), c.damaged ? 1u : 0u) << log.dump();
        EXPECT_EQ(modeOf(path), c.mode);
        if (c.damaged) {
            EXPECT_EQ(storetest::readAll(path + ".damaged-1"), c.text);
            EXPECT_EQ(modeOf(path + ".damaged-1"), c.mode);
        }
    }
    // The umask belongs to the whole process, so later tests would otherwise inherit 077.
    umask(old_umask);
}

}  // namespace
