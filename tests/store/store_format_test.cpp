// The file's text: what a person sees, and that every value and every key
// comes back exactly from a real file.
#include <gtest/gtest.h>

#include <limits>

#include "platform/store.h"
#include "platform/store_file.h"
#include "store_test_util.h"

namespace {

using plat::StoreMap;
using plat::StoreValue;
using storetest::i32;
using storetest::RecordingSink;
using storetest::TempDir;

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

TEST(StoreFormat, TextIsReadable) {
    StoreMap map = {{"isRunMoreThanOnce", StoreValue(true)},
                    {"get_Hints", i32(1000000)},
                    {"Get_Level", i32(0)},
                    {"Get_Current_Level", i32(1)}};
    std::string text = plat::formatStoreText(map);
    std::string body =
        "hog-store 1\n"
        "Get_Current_Level\tint\t1\n"
        "Get_Level\tint\t0\n"
        "get_Hints\tint\t1000000\n"
        "isRunMoreThanOnce\tbool\ttrue\n";
    ASSERT_TRUE(text.starts_with(body)) << text;
    std::string last = text.substr(body.size());
    EXPECT_EQ(last.size(), std::string("crc32 00000000\n").size()) << last;
    EXPECT_TRUE(last.starts_with("crc32 ")) << last;
    EXPECT_TRUE(plat::parseStoreText(text).problems.empty());
}

// The example in the format's documentation is a whole file.
TEST(StoreFormat, DocumentedExampleIsAWholeFile) {
    std::string doc = storetest::readAll(HOG_SOURCE_DIR "/docs/store.md");
    std::size_t start = doc.find("```\n");
    ASSERT_NE(start, std::string::npos);
    start += 4;
    std::string example = doc.substr(start, doc.find("```", start) - start);
    plat::StoreParse parsed = plat::parseStoreText(example);
    EXPECT_TRUE(parsed.problems.empty()) << parsed.problems.front();
    EXPECT_EQ(parsed.map.size(), 4u);
    EXPECT_EQ(plat::formatStoreText(parsed.map), example);
}

// Every value, the extremes included, survives a save and a load through the
// real file calls, and the file it leaves loads without a complaint.
TEST(StoreFormat, ValuesRoundTripThroughARealFile) {
    TempDir dir;
    StoreMap map = {{"t", StoreValue(true)}, {"f", StoreValue(false)}, {"zero", i32(0)},
                    {"minus", i32(-1)},      {"min", i32(kMin)},       {"max", i32(kMax)},
                    {"hints", i32(1000000)}};
    RecordingSink log;
    ASSERT_TRUE(plat::FileStore(dir / "progress.txt").save(map));
    EXPECT_EQ(plat::FileStore(dir / "progress.txt").load(), map);
    EXPECT_TRUE(log.lines.empty()) << log.dump();
}

// Keys holding the format's own separators, bytes that look like its lines,
// and text beyond ASCII come back as they went in.
TEST(StoreFormat, AwkwardKeysRoundTrip) {
    struct Case {
        const char* what;
        std::string key;
    };
    const Case cases[] = {
        {"space", "get Hints"},
        {"tab", "a\tb"},
        {"newline", "a\nb"},
        {"carriage return at the end", "key\r"},
        {"backslash escapes", "\\t\\n\\x41\\"},
        {"unicode", "niveau_\xc3\xa9t\xc3\xa9_\xe2\x98\x85"},
        {"control bytes", std::string("a\x01\x7f\x1b", 4)},
        {"nul byte", std::string("a\0b", 3)},
        {"empty", ""},
        {"format line", "hog-store 1"},
        {"checksum line", "crc32 00000000"},
        {"longest allowed", std::string(plat::kStoreMaxKeyBytes, '\n')},
    };
    TempDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StoreMap map = {{c.key, i32(42)}, {"other", StoreValue(true)}};
        std::string text = plat::formatStoreText(map);
        // Exactly the format line, two key lines and the checksum line.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4) << text;
        plat::StoreParse parsed = plat::parseStoreText(text);
        EXPECT_TRUE(parsed.problems.empty()) << parsed.problems.front();
        EXPECT_EQ(parsed.map, map);

        RecordingSink log;
        ASSERT_TRUE(plat::FileStore(dir / "keys.txt").save(map));
        EXPECT_EQ(plat::FileStore(dir / "keys.txt").load(), map);
        EXPECT_TRUE(log.lines.empty()) << log.dump();
    }
}

// A key too long for a line is refused whole: one log line, the previous
// file untouched.
TEST(StoreFormat, OverlongKeyFailsTheSaveCleanly) {
    TempDir dir;
    plat::FileStore file(dir / "progress.txt");
    StoreMap old = {{"Get_Level", i32(3)}};
    ASSERT_TRUE(file.save(old));
    RecordingSink log;
    StoreMap bad = {{std::string(plat::kStoreMaxKeyBytes + 1, 'x'), i32(1)}};
    EXPECT_FALSE(file.save(bad));
    ASSERT_EQ(log.lines.size(), 1u) << log.dump();
    EXPECT_NE(log.lines[0].text.find(dir / "progress.txt"), std::string::npos);
    EXPECT_EQ(plat::FileStore(dir / "progress.txt").load(), old);
}

// The folder is made when missing, several levels deep, and a missing file
// is simply an empty store: no log, no file made by loading.
TEST(StoreFormat, MissingFolderAndFile) {
    TempDir dir;
    std::string path = dir / "a/b/c/progress.txt";
    RecordingSink log;
    StoreMap map = {{"Get_Level", i32(1)}};
    {
        plat::FileStore file(path);
        EXPECT_TRUE(file.load().empty());
        EXPECT_FALSE(std::filesystem::exists(dir / "a"));
        ASSERT_TRUE(file.save(map));
    }
    EXPECT_EQ(plat::FileStore(path).load(), map);
    EXPECT_TRUE(log.lines.empty()) << log.dump();
}

// A relative path with no folder part saves beside the working folder.
TEST(StoreFormat, BarePathSavesInTheWorkingFolder) {
    TempDir dir;
    std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    StoreMap map = {{"k", i32(9)}};
    bool saved = plat::FileStore("bare.txt").save(map);
    StoreMap loaded = plat::FileStore("bare.txt").load();
    std::filesystem::current_path(before);
    EXPECT_TRUE(saved);
    EXPECT_EQ(loaded, map);
}

// A crash between writing the temporary file and renaming it leaves the
// temporary file; the next load ignores it and removes it, under the name a
// save gives it or the fixed one of earlier versions, and nothing else.
TEST(StoreFormat, StaleTemporaryFileIsIgnoredAndRemoved) {
    struct Case {
        const char* name;
        bool removed;
    };
    const Case cases[] = {
        {"progress.txt.tmp", true},
        {"progress.txt.tmp-Ab3dE9", true},
        {"progress.txt.tmp-notes.txt", false},
        {"other.txt.tmp-Ab3dE9", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        std::string path = dir / "progress.txt";
        StoreMap old = {{"Get_Level", i32(2)}};
        ASSERT_TRUE(plat::FileStore(path).save(old));
        StoreMap newer = {{"Get_Level", i32(3)}};
        storetest::writeAll(dir / c.name, plat::formatStoreText(newer).substr(0, 20));

        RecordingSink log;
        EXPECT_EQ(plat::FileStore(path).load(), old);
        EXPECT_EQ(std::filesystem::exists(dir / c.name), !c.removed);
        EXPECT_TRUE(log.lines.empty()) << log.dump();
    }
}

// Through the store itself: the values of one run are there in the next.
TEST(StoreFormat, StoreRoundTripAcrossRuns) {
    TempDir dir;
    std::string path = dir / "progress.txt";
    {
        plat::Store store(std::make_unique<plat::FileStore>(path));
        store.setBool("isRunMoreThanOnce", true);
        store.setInt("get_Hints", -5);
        store.setInt("Get_Level", kMax);
        store.setInt("Get_Current_Level", kMin);
        store.flush();
        // Not flushed: lost, as the game expects of an unflushed write.
        store.setInt("get_Hints", 99);
    }
    plat::Store store(std::make_unique<plat::FileStore>(path));
    EXPECT_TRUE(store.getBool("isRunMoreThanOnce"));
    EXPECT_EQ(store.getInt("get_Hints"), -5);
    EXPECT_EQ(store.getInt("Get_Level"), kMax);
    EXPECT_EQ(store.getInt("Get_Current_Level"), kMin);
}

}  // namespace
