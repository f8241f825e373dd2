// Two game instances on one store: the first holds it for its lifetime, the
// second says so once, reads, and never writes, so that neither can empty or
// mix the other's progress.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <iostream>
#include <random>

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
const StoreMap kProgress = {{"isRunMoreThanOnce", StoreValue(true)}, {"Get_Level", i32(3)}};

bool mentions(const RecordingSink::Line& line, const char* phrase) {
    return line.text.find(phrase) != std::string::npos;
}

// Whatever the second instance meets, it reads what it can, says once that
// the progress is in use, and leaves every file as it found it: the first
// instance's save under way included.
TEST(StoreSharing, SecondInstanceReadsButNeverWrites) {
    const std::string torn = plat::formatStoreText(kProgress).substr(0, 40);
    struct Case {
        const char* what;
        std::string text;
        StoreMap read;
        const char* second_line;  // a phrase of a line after the one about the lock
    };
    const Case cases[] = {
        {"a whole file", plat::formatStoreText(kProgress), kProgress, nullptr},
        {"a damaged file", torn, {{"Get_Level", i32(3)}}, "left as it is"},
        {"a value of the other type",
         plat::formatStoreText({{"isRunMoreThanOnce", i32(1)}}),
         {{"isRunMoreThanOnce", i32(1)}},
         "left as it is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PowerLossFs fs;
        fs.put(kPath, c.text);
        fs.put(kPath + ".tmp-Ab3dEf", "the first instance's save under way");
        fs.setLockedElsewhere(true);
        const std::vector<std::string> files = fs.files();

        RecordingSink log;
        {
            plat::Store store(std::make_unique<plat::FileStore>(kPath, &fs));
            EXPECT_EQ(store.values(), c.read);
            store.getBool("isRunMoreThanOnce");
            store.setInt("Get_Level", 9);
            store.flush();
            store.flush();
        }
        ASSERT_FALSE(log.lines.empty());
        EXPECT_TRUE(mentions(log.lines[0], "in use by another instance")) << log.dump();
        EXPECT_TRUE(mentions(log.lines[0], kPath.c_str())) << log.dump();
        ASSERT_EQ(log.lines.size(), c.second_line ? 2u : 1u) << log.dump();
        if (c.second_line) {
            EXPECT_TRUE(mentions(log.lines[1], c.second_line)) << log.dump();
        }
        EXPECT_EQ(fs.files(), files);
        EXPECT_EQ(fs.contents(kPath), c.text);
    }
}

// A child that plays as a game instance does: loads, then flushes `count`
// and its mirror over and over, telling the parent after each flush. Its
// first message says whether it holds the store and what it read.
struct Hello {
    std::int32_t writable, warned, read_ok, count;
};

[[noreturn]] void playOn(const std::string& path, std::int32_t owner, int out) {
    RecordingSink log;
    auto owned = std::make_unique<plat::FileStore>(path);
    plat::FileStore* file = owned.get();
    plat::Store store(std::move(owned));
    const StoreMap& v = store.values();
    std::int32_t n = store.getInt("count");
    Hello hello{file->writable(), static_cast<std::int32_t>(log.lines.size()),
                v.size() == 3 && store.getInt("mirror") == -n, n};
    if (write(out, &hello, sizeof hello) != sizeof hello) _exit(2);
    for (int i = 0; i < 1000000; ++i) {
        ++n;
        store.setInt("count", n);
        store.setInt("mirror", -n);
        store.setInt("owner", owner);
        store.flush();
        if (write(out, &n, sizeof n) != sizeof n) _exit(2);
    }
    _exit(0);
}

pid_t start(const std::string& path, std::int32_t owner, int* from_child) {
    int fds[2];
    if (pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        playOn(path, owner, fds[1]);
    }
    close(fds[1]);
    *from_child = fds[0];
    return pid;
}

// Real processes, two at a time on one file: the one that opened it first
// keeps it; while both flush, every read of the file finds it whole and
// written by the first alone; killed at random, they leave it whole, holding
// the first one's last flush; and once the first is gone the second still
// writes nothing.
TEST(StoreSharing, TwoProcessesNeverLeaveAShortFile) {
    storetest::TempDir dir;
    const std::string path = dir / "progress.txt";
    ASSERT_TRUE(
        plat::FileStore(path).save({{"count", i32(0)}, {"mirror", i32(0)}, {"owner", i32(0)}}));
    std::mt19937 rng(17);
    constexpr int kRounds = 20;
    int reads = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int from_first = -1, from_second = -1;
        const pid_t first = start(path, 1, &from_first);
        ASSERT_GT(first, 0);
        Hello hello_first{}, hello{};
        ASSERT_EQ(read(from_first, &hello_first, sizeof hello_first),
                  static_cast<ssize_t>(sizeof hello_first));
        EXPECT_TRUE(hello_first.writable && hello_first.read_ok && hello_first.warned == 0);
        const pid_t second = start(path, 2, &from_second);
        ASSERT_GT(second, 0);
        ASSERT_EQ(read(from_second, &hello, sizeof hello), static_cast<ssize_t>(sizeof hello));
        // The second reads the file all the same, and says once why it keeps off.
        EXPECT_FALSE(hello.writable);
        EXPECT_EQ(hello.warned, 1);
        EXPECT_TRUE(hello.read_ok);

        // Reads while both flush, until the first has flushed a random number
        // of times; its acknowledgements are drained as they come so that it
        // never waits on the pipe.
        fcntl(from_first, F_SETFL, O_NONBLOCK);
        std::int32_t last = hello_first.count, n;
        const std::int32_t until = last + std::uniform_int_distribution<std::int32_t>(2, 30)(rng);
        for (int i = 0; last < until; ++i, ++reads) {
            ssize_t got;
            while ((got = read(from_first, &n, sizeof n)) == sizeof n) last = n;
            ASSERT_FALSE(got == 0) << "the first instance ended";
            plat::StoreParse p = plat::parseStoreText(storetest::readAll(path));
            ASSERT_TRUE(p.problems.empty()) << "read " << i << ": " << p.problems.front();
            ASSERT_EQ(p.map.at("mirror"), i32(-std::get<std::int32_t>(p.map.at("count"))));
            ASSERT_NE(p.map.at("owner"), i32(2)) << "read " << i;
        }
        kill(first, SIGKILL);
        int status = 0;
        waitpid(first, &status, 0);
        fcntl(from_first, F_SETFL, 0);
        while (read(from_first, &n, sizeof n) == sizeof n) last = n;
        close(from_first);

        // The second goes on flushing with the first gone, and writes nothing.
        const std::string after_kill = storetest::readAll(path);
        for (int i = 0; i < 50; ++i) {
            ASSERT_EQ(read(from_second, &n, sizeof n), static_cast<ssize_t>(sizeof n));
        }
        kill(second, SIGKILL);
        waitpid(second, &status, 0);
        close(from_second);
        EXPECT_EQ(storetest::readAll(path), after_kill);

        RecordingSink log;
        StoreMap left = plat::FileStore(path).load();
        ASSERT_TRUE(log.lines.empty()) << log.dump();
        const std::int32_t count = std::get<std::int32_t>(left.at("count"));
        // The flush after the last acknowledged one may have landed too.
        ASSERT_TRUE(count == last || count == last + 1) << count << " after " << last;
        EXPECT_NE(left.at("owner"), i32(2));
    }
    std::cout << "two instances, " << kRounds << " kills: " << reads
              << " reads while the first flushed, every one whole and the first's alone\n";
    RecordProperty("reads", reads);
}

}  // namespace
