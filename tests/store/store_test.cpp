// The store as the game meets it: reads, writes and flushes, with the
// observer's view of each, over a scripted file.
#include "platform/store.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "platform/store_file.h"
#include "store_test_util.h"

namespace {

using plat::Store;
using plat::StoreMap;
using plat::StoreValue;

struct FakeFile : plat::StoreFile {
    StoreMap stored;
    bool accept = true;
    std::vector<StoreMap> saves;
    std::vector<std::string> set_aside;
    int loads = 0;

    StoreMap load() override {
        ++loads;
        return stored;
    }
    bool save(const StoreMap& map) override {
        saves.push_back(map);
        if (accept) stored = map;
        return accept;
    }
    std::string setAside(const std::string& key) override {
        set_aside.push_back(key);
        return "kept as \"aside\"";
    }
};

struct Recorder : plat::StoreObserver {
    std::vector<std::string> calls;
    static std::string show(const StoreValue& v) {
        if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
        return std::to_string(std::get<std::int32_t>(v));
    }
    void onStoreRead(const std::string& key, const StoreValue& v) override {
        calls.push_back("read " + key + " " + std::string(v.index() ? "int " : "bool ") + show(v));
    }
    void onStoreWrite(const std::string& key, const StoreValue& v) override {
        calls.push_back("write " + key + " " + std::string(v.index() ? "int " : "bool ") + show(v));
    }
    void onStoreFlush(bool ok) override { calls.push_back(ok ? "flush ok" : "flush failed"); }
};

// A missing key reads as the default without a word. A key of the other type
// reads as the default too, but only damage explains it: one warning naming
// the key and what became of the file, the file asked once to keep itself
// aside, and the key dropped so that no flush saves it back.
TEST(Store, DefaultsForMissingAndOtherTypedKeys) {
    storetest::RecordingSink log;
    auto owned = std::make_unique<FakeFile>();
    FakeFile* file = owned.get();
    file->stored = {{"flag", StoreValue(true)}, {"count", StoreValue(std::int32_t{7})}};
    Store store(std::move(owned));
    Recorder rec;
    store.setObserver(&rec);

    EXPECT_FALSE(store.getBool("missing"));
    EXPECT_EQ(store.getInt("missing"), 0);
    EXPECT_TRUE(log.lines.empty()) << log.dump();

    EXPECT_EQ(store.getInt("flag"), 0);
    EXPECT_FALSE(store.getBool("count"));
    EXPECT_FALSE(store.getBool("flag"));
    EXPECT_EQ(store.getInt("count"), 0);

    std::vector<std::string> want = {
        "read missing bool false", "read missing int 0",   "read flag int 0",
        "read count bool false",   "read flag bool false", "read count int 0",
    };
    EXPECT_EQ(rec.calls, want);
    EXPECT_EQ(file->set_aside, (std::vector<std::string>{"flag", "count"}));
    ASSERT_EQ(log.lines.size(), 2u) << log.dump();
    EXPECT_EQ(log.lines[0].priority, plat::LogPriority::Warn);
    EXPECT_EQ(log.lines[0].text,
              "key \"flag\" holds a bool, not an int: read as 0; kept as \"aside\"");
    EXPECT_EQ(log.lines[1].text,
              "key \"count\" holds an int, not a bool: read as false; kept as \"aside\"");
    store.flush();
    EXPECT_TRUE(file->saves.at(0).empty());
}

TEST(Store, WritesStayInMemoryUntilFlush) {
    auto owned = std::make_unique<FakeFile>();
    FakeFile* file = owned.get();
    Store store(std::move(owned));
    Recorder rec;
    store.setObserver(&rec);

    store.setBool("isRunMoreThanOnce", true);
    store.setInt("get_Hints", 1000000);
    // A key changes type when written with the other one.
    store.setInt("isRunMoreThanOnce", 3);
    store.setBool("isRunMoreThanOnce", true);
    EXPECT_TRUE(file->saves.empty());
    EXPECT_TRUE(store.getBool("isRunMoreThanOnce"));

    store.flush();
    ASSERT_EQ(file->saves.size(), 1u);
    StoreMap want = {{"isRunMoreThanOnce", StoreValue(true)},
                     {"get_Hints", StoreValue(std::int32_t{1000000})}};
    EXPECT_EQ(file->saves[0], want);
    EXPECT_EQ(rec.calls.back(), "flush ok");
    EXPECT_EQ(rec.calls.front(), "write isRunMoreThanOnce bool true");
}

TEST(Store, LoadsOnceAtConstruction) {
    auto owned = std::make_unique<FakeFile>();
    FakeFile* file = owned.get();
    file->stored = {{"Get_Level", StoreValue(std::int32_t{4})}};
    Store store(std::move(owned));
    EXPECT_EQ(file->loads, 1);
    EXPECT_EQ(store.getInt("Get_Level"), 4);
    EXPECT_EQ(file->loads, 1);
}

// A failed flush keeps every value in memory, and the next flush writes them all.
TEST(Store, FailedFlushIsRetriedByTheNext) {
    auto owned = std::make_unique<FakeFile>();
    FakeFile* file = owned.get();
    Store store(std::move(owned));
    Recorder rec;
    store.setObserver(&rec);

    file->accept = false;
    store.setInt("Get_Level", 2);
    store.flush();
    EXPECT_EQ(rec.calls.back(), "flush failed");
    EXPECT_EQ(store.getInt("Get_Level"), 2);

    file->accept = true;
    store.setInt("Get_Current_Level", 3);
    store.flush();
    EXPECT_EQ(rec.calls.back(), "flush ok");
    StoreMap want = {{"Get_Level", StoreValue(std::int32_t{2})},
                     {"Get_Current_Level", StoreValue(std::int32_t{3})}};
    EXPECT_EQ(file->stored, want);
}

TEST(Store, WithoutAFileFlushSucceedsInMemory) {
    Store store;
    Recorder rec;
    store.setObserver(&rec);
    store.setInt("get_Hints", std::numeric_limits<std::int32_t>::min());
    store.flush();
    EXPECT_EQ(rec.calls.back(), "flush ok");
    EXPECT_EQ(store.getInt("get_Hints"), std::numeric_limits<std::int32_t>::min());
}

// A key no file could hold is refused when written, with a log line, instead
// of making every later flush fail.
TEST(Store, OverlongKeyIsRefusedAtWrite) {
    storetest::RecordingSink log;
    auto owned = std::make_unique<FakeFile>();
    FakeFile* file = owned.get();
    Store store(std::move(owned));
    std::string key(plat::kStoreMaxKeyBytes + 1, 'k');
    store.setInt(key, 5);
    store.setBool(std::string(plat::kStoreMaxKeyBytes, 'k'), true);
    EXPECT_EQ(store.getInt(key), 0);
    ASSERT_EQ(log.lines.size(), 1u) << log.dump();
    EXPECT_EQ(log.lines[0].tag, "store");
    store.flush();
    EXPECT_EQ(file->saves.at(0).size(), 1u);
}

}  // namespace
