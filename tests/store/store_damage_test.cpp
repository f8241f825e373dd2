// Damaged store files met at launch: never a crash, one log line that names
// the file and the fault, the damaged file kept aside, the readable keys kept.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>

#include "platform/store.h"
#include "platform/store_file.h"
#include "power_loss_fs.h"
#include "store_test_util.h"

namespace {

using plat::StoreMap;
using plat::StoreValue;
using storetest::i32;
using storetest::RecordingSink;
using storetest::TempDir;

// The format line, the given key lines and a correct checksum: a file whose
// only fault is in its lines.
std::string signedText(const std::string& lines) {
    // The checksum covers the format line and the key lines, not its own line. The text in lines
    // must end in a newline, or the checksum line would run on from it.
    std::string text = "hog-store 1\n" + lines;
    auto crc =
        crc32(0L, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
    char line[32];
    // Padding to eight digits gives a 15-character line, well inside the buffer; the cast matches
    // what %lx expects.
    std::snprintf(line, sizeof line, "crc32 %08lx\n", static_cast<unsigned long>(crc));
    return text + line;
}

// formatStoreText writes these sorted by byte value, so Get_Current_Level and Get_Level come
// before get_Hints and isRunMoreThanOnce; the rows that cut the text rely on that order.
const StoreMap kProgress = {{"isRunMoreThanOnce", StoreValue(true)},
                            {"get_Hints", i32(1000000)},
                            {"Get_Level", i32(4)},
                            {"Get_Current_Level", i32(5)}};

std::string garbage(std::size_t n) {
    std::string s;
    unsigned x = 7;
    for (std::size_t i = 0; i < n; ++i) {
        // The fixed seed gives the same bytes on each run. The first step gives 3429651764, whose
        // bits 16 to 23 are 108, the letter l, so the text cannot start like the format line.
        x = x * 1103515245u + 12345u;
        s += static_cast<char>(x >> 16);
    }
    return s;
}

std::string toCrlf(const std::string& s) {
    std::string out;
    for (char c : s) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
}

TEST(StoreDamage, TableOfDamagedFiles) {
    const std::string whole = plat::formatStoreText(kProgress);
    std::string bad_crc = whole;
    bad_crc[bad_crc.size() - 2] = bad_crc[bad_crc.size() - 2] == '0' ? '1' : '0';
    const std::size_t cut = whole.find("get_Hints\tint\t10") + 16;

    struct Case {
        const char* what;
        std::string text;
        StoreMap kept;
        const char* fault;  // a phrase the log line must hold
    };
    // The quoted line ends before the character that would cross byte 40.
    const std::string cut_at_boundary = "\"" + std::string(39, 'k') + "...\"";
    const Case cases[] = {
        {"empty", "", {}, "empty"},
        {"cut inside a value",
         whole.substr(0, cut),
         {{"Get_Current_Level", i32(5)}, {"Get_Level", i32(4)}},
         "cut short"},
        {"cut after a whole line",
         whole.substr(0, whole.find("isRunMoreThanOnce")),
         {{"Get_Current_Level", i32(5)}, {"Get_Level", i32(4)}, {"get_Hints", i32(1000000)}},
         "no checksum"},
        {"binary garbage", garbage(300), {}, "line 1"},
        {"unknown type",
         signedText("Get_Level\tfloat\t1.5\nget_Hints\tint\t3\n"),
         {{"get_Hints", i32(3)}},
         "unknown type"},
        {"boolean written as a number",
         signedText("isRunMoreThanOnce\tbool\t1\nGet_Level\tint\t2\n"),
         {{"Get_Level", i32(2)}},
         "not true or false"},
        {"integer that is a word",
         signedText("get_Hints\tint\tlots\nGet_Level\tint\t2\n"),
         {{"Get_Level", i32(2)}},
         "not a 32-bit integer"},
        {"huge number",
         signedText("get_Hints\tint\t99999999999\nGet_Level\tint\t2\n"),
         {{"Get_Level", i32(2)}},
         "not a 32-bit integer"},
        {"one past the largest",
         signedText("get_Hints\tint\t2147483648\n"),
         {},
         "not a 32-bit integer"},
        {"negative past the smallest",
         signedText("get_Hints\tint\t-2147483649\nGet_Level\tint\t-7\n"),
         {{"Get_Level", i32(-7)}},
         "not a 32-bit integer"},
        {"number with a sign and spaces",
         signedText("get_Hints\tint\t+5\nGet_Level\tint\t 5\n"),
         {},
         "not a 32-bit integer"},
        {"duplicate keys, the later kept",
         signedText("Get_Level\tint\t1\nGet_Level\tint\t2\n"),
         {{"Get_Level", i32(2)}},
         "again"},
        {"very long line",
         signedText(std::string(20000, 'k') + "\tint\t1\nGet_Level\tint\t2\n"),
         {{"Get_Level", i32(2)}},
         "too long"},
        {"key longer than a save may write",
         signedText(std::string(plat::kStoreMaxKeyBytes + 1, 'k') +
                    "\tint\t1\nGet_Level\tint\t2\n"),
         {{"Get_Level", i32(2)}},
         "too long"},
        {"bad checksum, every line readable", bad_crc, kProgress, "checksum mismatch"},
        {"checksum line garbled", whole.substr(0, whole.rfind("crc32 ")) + "crc32 zz\n", kProgress,
         "bad checksum line"},
        {"other format version", "hog-store 2" + whole.substr(whole.find('\n')), kProgress,
         "line 1 is not"},
        {"written by hand, no format or checksum line",
         "Get_Level\tint\t6\nisRunMoreThanOnce\tbool\ttrue\n",
         {{"Get_Level", i32(6)}, {"isRunMoreThanOnce", StoreValue(true)}},
         "no checksum"},
        {"saved with Windows line ends", toCrlf(whole), kProgress, "line 1 is not"},
        {"bad escape in a key",
         signedText("a\\q\tint\t1\nGet_Level\tint\t2\n"),
         {{"Get_Level", i32(2)}},
         "bad key"},
        {"too many fields",
         signedText("Get_Level\tint\t2\t3\nget_Hints\tint\t4\n"),
         {{"get_Hints", i32(4)}},
         "not key<TAB>type<TAB>value"},
        {"two-byte character at the cut of the quoted line",
         signedText(std::string(39, 'k') + "\xC3\xA9zz\nGet_Level\tint\t2\n"),
         {{"Get_Level", i32(2)}},
         cut_at_boundary.c_str()},
        {"larger than a store file can be", whole + std::string(plat::kStoreMaxFileBytes, '#'),
         kProgress, "larger than"},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir / "progress.txt";
        storetest::writeAll(path, c.text);

        RecordingSink log;
        StoreMap loaded;
        {
            plat::Store store(std::make_unique<plat::FileStore>(path));
            loaded = store.values();
        }
        EXPECT_EQ(loaded, c.kept);
        ASSERT_EQ(log.lines.size(), 1u) << log.dump();
        EXPECT_EQ(log.lines[0].priority, plat::LogPriority::Warn);
        EXPECT_EQ(log.lines[0].tag, "store");
        EXPECT_NE(log.lines[0].text.find(path), std::string::npos) << log.lines[0].text;
        EXPECT_NE(log.lines[0].text.find(c.fault), std::string::npos) << log.lines[0].text;
        EXPECT_NE(log.lines[0].text.find(path + ".damaged-1"), std::string::npos)
            << log.lines[0].text;

        // The damaged bytes are kept, unchanged, beside the store.
        EXPECT_EQ(storetest::readAll(path + ".damaged-1"), c.text);
        // The path now holds what was read, whole: the next launch is quiet.
        log.lines.clear();
        EXPECT_EQ(plat::FileStore(path).load(), c.kept);
        EXPECT_TRUE(log.lines.empty()) << log.dump();
        EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    }
}

// Damage found again later never overwrites the copies kept earlier.
TEST(StoreDamage, EarlierDamagedCopiesAreKept) {
    TempDir dir;
    const std::string path = dir / "progress.txt";
    storetest::writeAll(path + ".damaged-1", "first");
    storetest::writeAll(path + ".damaged-2", "second");
    // This text has no format or checksum line, so it counts as damaged and yields no keys; 1 and
    // 2 are taken, which makes 3 the next number.
    storetest::writeAll(path, "third");
    RecordingSink log;
    EXPECT_TRUE(plat::FileStore(path).load().empty());
    EXPECT_EQ(storetest::readAll(path + ".damaged-1"), "first");
    EXPECT_EQ(storetest::readAll(path + ".damaged-2"), "second");
    EXPECT_EQ(storetest::readAll(path + ".damaged-3"), "third");
    ASSERT_EQ(log.lines.size(), 1u) << log.dump();
    EXPECT_NE(log.lines[0].text.find(".damaged-3"), std::string::npos) << log.lines[0].text;
}

// A file that cannot be read at all is moved aside, so that the first flush
// of this run cannot overwrite what may be progress.
TEST(StoreDamage, UnreadableFileIsMovedAside) {
    storetest::PowerLossFs fs;
    fs.put("/save/progress.txt", plat::formatStoreText(kProgress));
    // Only readFile fails; rename and open still work, so the file can be moved without being
    // read.
    fs.failOp("readFile", EIO);
    RecordingSink log;
    EXPECT_TRUE(plat::FileStore("/save/progress.txt", &fs).load().empty());
    ASSERT_EQ(log.lines.size(), 1u) << log.dump();
    EXPECT_NE(log.lines[0].text.find("/save/progress.txt"), std::string::npos);
    EXPECT_FALSE(fs.exists("/save/progress.txt"));
    // contents does not pass through enter, so the readFile fault still set does not hide the
    // copy.
    EXPECT_EQ(fs.contents("/save/progress.txt.damaged-1"), plat::formatStoreText(kProgress));
}

// In a folder that cannot be written the damaged file stays where it is, the
// readable keys are still used, and the one log line says so.
TEST(StoreDamage, DamagedFileInAReadOnlyFolder) {
    storetest::PowerLossFs fs;
    const std::string damaged = signedText("Get_Level\tint\t2\nget_Hints\tint\tx\n");
    fs.put("/save/progress.txt", damaged);
    // Reads still work, while open, rename, unlink and mkdir fail with EROFS, so neither a copy
    // nor a rewritten file can be made.
    fs.setReadOnly(true);
    RecordingSink log;
    StoreMap want = {{"Get_Level", i32(2)}};
    EXPECT_EQ(plat::FileStore("/save/progress.txt", &fs).load(), want);
    ASSERT_EQ(log.lines.size(), 1u) << log.dump();
    EXPECT_NE(log.lines[0].text.find("could not keep it aside"), std::string::npos)
        << log.lines[0].text;
    EXPECT_EQ(fs.contents("/save/progress.txt"), damaged);
}

// A salvage with more readable lines than one file can hold still ends in a
// file the store can write, and the caller's keys are kept before the rest.
TEST(StoreDamage, SalvageLargerThanAFileKeepsTheKeysThatMatter) {
    const std::vector<std::string> game_keys = {"isRunMoreThanOnce", "get_Hints", "Get_Level",
                                                "Get_Current_Level"};
    const std::string game_lines =
        "Get_Current_Level\tint\t5\nGet_Level\tint\t4\nget_Hints\tint\t999000\n"
        "isRunMoreThanOnce\tbool\ttrue\n";
    // Lines of keys that sort before the game's, filling `head` up to exactly
    // `size` bytes with the game's lines last.
    auto filled = [&](std::string head, std::size_t size) {
        std::size_t n = 0;
        while (head.size() + game_lines.size() + 40 < size) {
            head += plat::format("A%07zu\tint\t1\n", n++);
        }
        std::size_t pad = size - head.size() - game_lines.size() - std::string("\tint\t1\n").size();
        head += "B" + std::string(pad - 1, 'x') + "\tint\t1\n";
        return head + game_lines;
    };
    struct Case {
        const char* what;
        std::string text;
    };
    const Case cases[] = {
        // Read up to the limit, which falls at a line's end: the checksum
        // line is what no longer fits.
        {"over the limit", filled("hog-store 1\n", plat::kStoreMaxFileBytes) + "A\tint\t2\n"},
        {"just under the limit with no format line", filled("", plat::kStoreMaxFileBytes - 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        const std::string path = dir / "progress.txt";
        storetest::writeAll(path, c.text);

        RecordingSink log;
        StoreMap loaded;
        {
            plat::FileStore file(path);
            file.setKeysFirst(game_keys);
            loaded = file.load();
            ASSERT_EQ(log.lines.size(), 1u) << log.dump();
            EXPECT_NE(log.lines[0].text.find("dropped"), std::string::npos) << log.lines[0].text;
            EXPECT_EQ(log.lines[0].text.find("could not"), std::string::npos) << log.lines[0].text;
            EXPECT_EQ(loaded.at("isRunMoreThanOnce"), StoreValue(true));
            EXPECT_EQ(loaded.at("get_Hints"), i32(999000));
            EXPECT_EQ(loaded.at("Get_Level"), i32(4));
            EXPECT_EQ(loaded.at("Get_Current_Level"), i32(5));
            EXPECT_EQ(storetest::readAll(path + ".damaged-1"), c.text);

            // Every flush of the session saves, and the next launch is quiet.
            loaded["Get_Level"] = i32(5);
            EXPECT_TRUE(file.save(loaded));
        }
        log.lines.clear();
        EXPECT_EQ(plat::FileStore(path).load(), loaded);
        EXPECT_TRUE(log.lines.empty()) << log.dump();
    }
}

// The parser takes anything: every prefix and every one-byte change of a
// whole file parses without a crash, and only the whole file parses clean.
TEST(StoreDamage, EveryPrefixAndByteFlipIsDetected) {
    const std::string whole = plat::formatStoreText(kProgress);
    // Starts at the empty text and stops one short of the whole; the longest prefix lacks just the
    // final newline and must still be reported.
    for (std::size_t n = 0; n < whole.size(); ++n) {
        EXPECT_FALSE(plat::parseStoreText(whole.substr(0, n)).problems.empty()) << n;
    }
    for (std::size_t i = 0; i < whole.size(); ++i) {
        // 0x01 turns a digit into its neighbour, 0x20 changes the case of a letter and 0x80 leaves
        // ASCII. With 0x20 a hex letter in the checksum becomes upper case, so that must count as
        // a fault too.
        for (unsigned char bit : {0x01, 0x20, 0x80}) {
            std::string t = whole;
            t[i] = static_cast<char>(t[i] ^ bit);
            EXPECT_FALSE(plat::parseStoreText(t).problems.empty()) << i << " " << int(bit);
        }
    }
    // Without this, a parser that reports a problem for any text would pass both loops.
    EXPECT_TRUE(plat::parseStoreText(whole).problems.empty());
}

}  // namespace
