// Endurance: one headless game that changes scenes thousands of times and
// plays levels to completion and to game over, round after round; the heap in
// use after the soak is what it was after the first round. CI runs a short
// soak (LeakSanitizer watches it in the asan build); soak.sh runs a long one
// under valgrind with HOG_SOAK_ROUNDS set.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/screen_classes.h"
#include "hosts/headless/headless_host.h"
#include "levels/level_rules.h"
#include "reliability_helpers.h"

namespace {

using hog::HeadlessHost;

constexpr int kRounds = 10;
constexpr int kQuickPassesPerRound = 25;
// Over the rounds after the first; a leak of one scene a round would pass it.
constexpr std::size_t kAllowedGrowth = 64 * 1024;

struct SceneCounter : HeadlessHost::TraceSink {
    long changes = 0;
    void event(const std::string& line) override {
        changes += line.find("\"ev\":\"scene\"") != std::string::npos;
    }
};

void open(HeadlessHost& host, const std::string& screen_class) {
    host.engine().director().replaceScene(hog::sceneFactory(screen_class)());
    host.step();
}

// A button shows only once its fade-in has run; then it takes the tap.
bool press(HeadlessHost& host, const std::string& item) {
    plat::Node* button = host.find(item);
    if (!button) return false;
    host.tapScreen(reliability::worldCentre(button));
    return true;
}

class Soak {
public:
    explicit Soak(HeadlessHost& host) : host_(host) {}

    // Every screen class in turn, each shown for two frames.
    void quickChanges() {
        // A change asked for during a fade waits for its end, and a later
        // request replaces it: let the fade end first.
        host_.runUntil(5, [&] { return !host_.engine().director().inTransition(); });
        for (const auto& name : hog::sceneClasses()) {
            open(host_, name);
            host_.step();
        }
    }

    void complete(int n) {
        const std::string name = "Level_" + std::to_string(n);
        open(host_, name);
        for (int k : LevelRules::kHitOrder) {
            host_.tapScreen(
                reliability::worldCentre(host_.find("scene_objects[" + std::to_string(k) + "]")));
            host_.advance(1.3);
        }
        ASSERT_TRUE(host_.runUntil(5, [&] { return host_.find("complete_screen"); })) << name;
        host_.advance(5.5);
        ASSERT_TRUE(press(host_, "complete_next_item")) << name;
        const char* next = n == 10 ? "HelloWorld" : "Level_screen";
        ASSERT_TRUE(host_.runUntil(5, [&] { return host_.sceneClass() == next; })) << name;
        ++completions;
    }

    void gameOver(int n) {
        const std::string name = "Level_" + std::to_string(n);
        open(host_, name);
        ASSERT_TRUE(host_.runUntil(125, [&] { return host_.find("gameover_screen"); })) << name;
        host_.step();
        ASSERT_TRUE(press(host_, "gameover_home_item")) << name;
        ASSERT_TRUE(host_.runUntil(5, [&] { return host_.sceneClass() == "HelloWorld"; })) << name;
        ++game_overs;
    }

    void round(int r) {
        for (int i = 0; i < kQuickPassesPerRound; ++i) quickChanges();
        complete(r % 10 + 1);
        gameOver((r + 3) % 10 + 1);
        // The host's own records of calls would grow for ever otherwise.
        host_.clearRecords();
    }

    int completions = 0;
    int game_overs = 0;

private:
    HeadlessHost& host_;
};

TEST(Soak, ThousandsOfSceneChangesAndLevelsLeaveTheHeapFlat) {
    const int rounds = reliability::envCount("HOG_SOAK_ROUNDS", kRounds);
    HeadlessHost host;
    SceneCounter scenes;
    host.setTraceSink(&scenes);
    host.launch();
    ASSERT_TRUE(host.runUntil(15, [&] { return host.sceneClass() == "HelloWorld"; }));

    Soak soak(host);
    // The first round fills the caches (textures, particle files) for good.
    soak.round(0);
    if (HasFatalFailure()) return;
    const std::size_t before = reliability::heapInUse();
    for (int r = 1; r < rounds; ++r) {
        soak.round(r);
        if (HasFatalFailure()) return;
    }
    const std::size_t after = reliability::heapInUse();
    host.setTraceSink(nullptr);

    std::cout << "soak: " << rounds << " rounds, " << scenes.changes << " scene changes, "
              << soak.completions << " levels completed, " << soak.game_overs
              << " games over; heap in use after round 1: " << before << " bytes, after round "
              << rounds << ": " << after << " bytes\n";
    RecordProperty("scene_changes", static_cast<int>(scenes.changes));
    RecordProperty("heap_before", static_cast<int>(before));
    RecordProperty("heap_after", static_cast<int>(after));
    EXPECT_GE(scenes.changes, static_cast<long>(rounds) * kQuickPassesPerRound * 13);
    EXPECT_LE(after, before + kAllowedGrowth)
        << "the heap grew by " << (after - before) << " bytes over " << rounds - 1 << " rounds";
}

}  // namespace
