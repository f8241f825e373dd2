// Damaged store files met by a real launch on the headless host: the game
// never crashes, says so in one line, keeps the damaged bytes aside, keeps
// every key it could read and reaches the main menu. Only a missing, false or
// damaged "isRunMoreThanOnce" brings the first-run writes back.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "platform/store_file.h"
#include "reliability_helpers.h"

namespace {

using plat::StoreMap;
using plat::StoreValue;

StoreValue i32(std::int32_t v) {
    return StoreValue(std::in_place_type<std::int32_t>, v);
}
StoreValue boolean(bool v) {
    return StoreValue(std::in_place_type<bool>, v);
}

// A player two levels in, with some hints spent.
const StoreMap kProgress = {{"Get_Current_Level", i32(4)},
                            {"Get_Level", i32(3)},
                            {"get_Hints", i32(999950)},
                            {"isRunMoreThanOnce", boolean(true)}};
const StoreMap kFirstRun = {{"Get_Current_Level", i32(1)},
                            {"Get_Level", i32(0)},
                            {"get_Hints", i32(1000000)},
                            {"isRunMoreThanOnce", boolean(true)}};

std::string whole(const StoreMap& m) {
    return plat::formatStoreText(m);
}

// As a person would edit it: the format line and key lines, no checksum.
std::string handEdited(const std::vector<std::string>& lines) {
    std::string s = "hog-store 1\n";
    for (const auto& l : lines) s += l + "\n";
    return s;
}

std::string cutInsideHintsValue() {
    std::string text = whole(kProgress);
    return text.substr(0, text.find("999950") + 3);
}

std::string withoutChecksumLine() {
    std::string text = whole(kProgress);
    return text.substr(0, text.rfind("crc32 "));
}

std::string garbage() {
    std::mt19937 rng(7);
    std::string s(3000, '\0');
    for (char& c : s) c = static_cast<char>(rng() & 0xff);
    return s;
}

// A later line for a key already given, under a checksum that matches.
std::string duplicateKey() {
    std::string text = whole(kProgress);
    std::string body = text.substr(0, text.rfind("crc32 "));
    body += "Get_Level\tint\t5\n";
    char line[32];
    std::snprintf(
        line, sizeof line, "crc32 %08lx\n",
        crc32(0L, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    return body + line;
}

struct Case {
    const char* name;
    bool file_exists;
    std::string text;
    bool damaged;
    StoreMap readable;  // what the launch should find in the file
    bool first_run;
    int hints_loaded;  // HINTS as the launch logs it
};

std::vector<Case> cases() {
    StoreMap wrong_marker = kProgress;
    wrong_marker["isRunMoreThanOnce"] = i32(1);
    StoreMap wrong_hints = kProgress;
    wrong_hints["get_Hints"] = boolean(true);
    StoreMap negative = kProgress;
    negative["Get_Level"] = i32(-7);
    negative["get_Hints"] = i32(-3);
    StoreMap progress_no_level = kProgress;
    progress_no_level.erase("Get_Level");
    StoreMap progress_no_hints = kProgress;
    progress_no_hints.erase("get_Hints");
    StoreMap progress_no_marker = kProgress;
    progress_no_marker.erase("isRunMoreThanOnce");
    StoreMap long_line_kept = kProgress;
    StoreMap duplicate = kProgress;
    duplicate["Get_Level"] = i32(5);

    const std::string long_key(5000, 'x');
    return {
        {"missing file", false, "", false, {}, true, 1000000},
        {"whole file", true, whole(kProgress), false, kProgress, false, 999950},
        {"empty", true, "", true, {}, true, 1000000},
        {"cut inside a number",
         true,
         cutInsideHintsValue(),
         true,
         {{"Get_Current_Level", i32(4)}, {"Get_Level", i32(3)}},
         true,
         1000000},
        {"cut before the checksum", true, withoutChecksumLine(), true, kProgress, false, 999950},
        {"binary garbage", true, garbage(), true, {}, true, 1000000},
        {"garbage after a whole file", true, whole(kProgress) + "\x01\xff\x00zz", true, kProgress,
         false, 999950},
        // A whole file, but a key of the other type can only be damage: the
        // file is kept aside before the first-run writes reach it.
        {"marker of another type", true, whole(wrong_marker), true, progress_no_marker, true,
         1000000},
        {"hints of another type", true, whole(wrong_hints), true, progress_no_hints, false, 0},
        {"value not of its type", true,
         handEdited({"Get_Current_Level\tint\t4", "Get_Level\tint\ttrue", "get_Hints\tint\t999950",
                     "isRunMoreThanOnce\tbool\ttrue"}),
         true, progress_no_level, false, 999950},
        {"huge number", true,
         handEdited({"Get_Current_Level\tint\t4", "Get_Level\tint\t3",
                     "get_Hints\tint\t99999999999", "isRunMoreThanOnce\tbool\ttrue"}),
         true, progress_no_hints, false, 0},
        {"negative numbers", true, whole(negative), false, negative, false, -3},
        {"duplicate keys", true, duplicateKey(), true, duplicate, false, 999950},
        {"very long line", true,
         handEdited({"Get_Current_Level\tint\t4", "Get_Level\tint\t3", "get_Hints\tint\t999950",
                     long_key + "\tint\t1", "isRunMoreThanOnce\tbool\ttrue"}),
         true, long_line_kept, false, 999950},
        {"no format line", true, whole(kProgress).substr(12), true, kProgress, false, 999950},
    };
}

int storeLogLines(const hog::HeadlessHost& host) {
    int n = 0;
    for (const auto& l : host.logs()) n += l.tag == "store";
    return n;
}

TEST(DamagedSave, LaunchKeepsWhatItCanAndPlays) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        reliability::TempDir dir;
        const std::string path = dir / "progress.txt";
        if (c.file_exists) reliability::writeFile(path, c.text);

        hog::HeadlessHost::Options options;
        options.store_file = path;
        StoreMap expected = c.readable;
        if (c.first_run) {
            for (const auto& [k, v] : kFirstRun) expected[k] = v;
        }
        {
            hog::HeadlessHost host(options);
            host.launch();

            // One line about the damage, none when there is none.
            EXPECT_EQ(storeLogLines(host), c.damaged ? 1 : 0);
            const std::string aside = path + ".damaged-1";
            EXPECT_EQ(std::filesystem::exists(aside), c.damaged);
            if (c.damaged) {
                EXPECT_EQ(reliability::readFile(aside), c.text);
            }

            bool wrote_first_run = false;
            for (const auto& call : host.storeCalls())
                wrote_first_run |= call.op == "write" && call.key == "isRunMoreThanOnce";
            EXPECT_EQ(wrote_first_run, c.first_run);

            EXPECT_EQ(host.store().values(), expected);
            EXPECT_TRUE(host.logged("HINTS===" + std::to_string(c.hints_loaded)));

            // The file on disk is whole again and says what the game holds.
            if (c.file_exists || c.first_run) {
                plat::StoreParse now = plat::parseStoreText(reliability::readFile(path));
                EXPECT_TRUE(now.problems.empty()) << now.problems.front();
                EXPECT_EQ(now.map, expected);
            }
            EXPECT_TRUE(host.runUntil(15, [&] { return host.sceneClass() == "HelloWorld"; }))
                << "stuck on " << host.sceneClass();
        }

        // The next launch is quiet: the damage was dealt with once.
        hog::HeadlessHost again(options);
        again.launch();
        EXPECT_EQ(storeLogLines(again), 0);
        EXPECT_EQ(again.store().values(), expected);
    }
}

// A damaged save with more readable lines than one file can hold: the game's
// own keys are what the repair keeps, so the player goes on where they were
// and every later flush saves.
TEST(DamagedSave, OversizedSalvageKeepsTheProgress) {
    reliability::TempDir dir;
    const std::string path = dir / "progress.txt";
    // Keys that sort before the game's fill the first MiB to a line's end,
    // the progress last; the repair adds a checksum line that cannot fit.
    const std::string progress =
        "Get_Current_Level\tint\t4\nGet_Level\tint\t3\nget_Hints\tint\t999950\n"
        "isRunMoreThanOnce\tbool\ttrue\n";
    std::string text = "hog-store 1\n";
    for (int n = 0; text.size() + progress.size() + 40 < plat::kStoreMaxFileBytes; ++n) {
        text += plat::format("A%07d\tint\t1\n", n);
    }
    const std::size_t pad = plat::kStoreMaxFileBytes - text.size() - progress.size() - 7;
    text += "B" + std::string(pad - 1, 'x') + "\tint\t1\n" + progress + "more\tint\t1\n";
    reliability::writeFile(path, text);

    hog::HeadlessHost::Options options;
    options.store_file = path;
    {
        hog::HeadlessHost host(options);
        host.launch();
        EXPECT_EQ(storeLogLines(host), 1);
        EXPECT_TRUE(host.logged("HINTS===999950"));
        for (const auto& [key, value] : kProgress) EXPECT_EQ(host.store().values().at(key), value);
        host.store().setInt("get_Hints", 999949);
        host.store().flush();
        EXPECT_EQ(storeLogLines(host), 1);
    }
    hog::HeadlessHost again(options);
    again.launch();
    EXPECT_EQ(storeLogLines(again), 0);
    EXPECT_TRUE(again.logged("HINTS===999949"));
}

}  // namespace
