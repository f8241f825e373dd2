// A touch fuzzer: seeded random taps, drags, trips to the background and
// stretches of time on every screen of the headless host, with the player's
// invariants checked after every step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "app/screen_classes.h"
#include "hosts/headless/headless_host.h"
#include "levels/level_gameplay.h"
#include "platform/screen.h"
#include "reliability_helpers.h"

namespace {

using hog::HeadlessHost;

// Steps for each start, unless HOG_FUZZ_STEPS gives another number.
constexpr int kStepsPerStart = 200;

// Tallies for the printed summary; the test passes or fails on what check() returns, not on these.
struct Figures {
    long steps = 0;
    long touches = 0;
    long scene_changes = 0;
    long finds = 0;
    long completions = 0;
    long game_overs = 0;
};

// Counts trace lines by plain text search, so it depends on the trace writing "ev":"scene" without
// spaces. The comparison adds 1 on a match and 0 otherwise.
struct SceneCounter : HeadlessHost::TraceSink {
    long changes = 0;
    void event(const std::string& line) override {
        changes += line.find("\"ev\":\"scene\"") != std::string::npos;
    }
};

// A missing key and a value of another type both read as 0, which is also where the saved progress
// in Fuzzer starts, so a store with no progress yet passes the check.
std::int32_t intKey(HeadlessHost& host, const std::string& key) {
    const auto& values = host.store().values();
    auto it = values.find(key);
    if (it == values.end()) return 0;
    const auto* v = std::get_if<std::int32_t>(&it->second);
    return v ? *v : 0;
}

// Drives one host: step() does something random, then check() compares the result with what the
// previous check() remembered. The two must alternate, or finds and endings between checks are
// missed in the figures. The same seed on the same build gives the same choices.
class Fuzzer {
public:
    Fuzzer(HeadlessHost& host, unsigned seed) : host_(host), rng_(seed) {}

    // Empty when every invariant holds, else what broke.
    std::string check() {
        plat::Scene* scene = host_.scene();
        if (!scene) return "no running scene";
        // Only direct children of the scene are counted, and there must be exactly one screen,
        // also while a transition runs.
        int screens = 0;
        for (plat::Node* child : scene->children())
            screens += dynamic_cast<plat::Screen*>(child) != nullptr;
        if (screens != 1) return "the running scene holds " + std::to_string(screens) + " screens";

        // Every listener belongs to a node of a scene still alive.
        auto& touches = host_.engine().touches();
        // During a transition the outgoing scene is still alive and its listeners are legitimate,
        // so both trees are summed; with no transition forEachNode takes the null and adds
        // nothing. A listener whose node is in neither tree is in size() but not in the sum.
        std::size_t owned = 0;
        auto count = [&](plat::Node* n) { owned += touches.countFor(n); };
        reliability::forEachNode(scene, count);
        reliability::forEachNode(host_.engine().director().outgoingScene(), count);
        if (owned != touches.size())
            return std::to_string(touches.size() - owned) + " listener(s) on released screens";

        if (auto* level = dynamic_cast<LevelScene*>(host_.screen())) {
            const std::int32_t score = level->currentScore();
            const std::int32_t found = level->foundCount();
            if (score < 0 || score % 5 != 0) return "score " + std::to_string(score);
            if (found < 0 || found > 10) return "found_count " + std::to_string(found);
            // Each find leaves one "+10" label behind.
            int plus = 0;
            reliability::forEachNode(level,
                                     [&](plat::Node* n) { plus += n->name() == "plus_label"; });
            if (found != plus)
                return "found_count " + std::to_string(found) + " but " + std::to_string(plus) +
                       " objects found";
            // Another level starts from no finds. Without the reset before the subtraction below,
            // leaving a level with 4 finds for a fresh one would add -4 to the total.
            if (level != last_level_) {
                last_level_ = level;
                last_found_ = 0;
                level_done_ = level_over_ = false;
            }
            // Adds only what is new since the last check: 2 finds then, 3 now, adds 1.
            figures.finds += found - last_found_;
            last_found_ = found;
            // The end screen stays up over many checks; the flag makes it count once per level.
            if (!level_done_ && host_.find("complete_screen")) {
                level_done_ = true;
                ++figures.completions;
            }
            if (!level_over_ && host_.find("gameover_screen")) {
                level_over_ = true;
                ++figures.game_overs;
            }
        } else {
            // Forgotten on leaving, so that a level entered later counts as new even if it is
            // allocated at the same address.
            last_level_ = nullptr;
        }

        // Checked on every screen, not just in levels: saved progress may stay or grow, never
        // shrink. Both values are remembered only after the comparison.
        const std::int32_t level = intKey(host_, "Get_Level");
        const std::int32_t current = intKey(host_, "Get_Current_Level");
        if (level < saved_level_ || current < saved_current_)
            return "saved progress went back: Get_Level " + std::to_string(saved_level_) + " -> " +
                   std::to_string(level) + ", Get_Current_Level " + std::to_string(saved_current_) +
                   " -> " + std::to_string(current);
        saved_level_ = level;
        saved_current_ = current;
        return {};
    }

    // One random step; returns its description for the failure message.
    std::string step() {
        ++figures.steps;
        // Out of 100: 55 taps, 15 drags, 8 trips to the background, 22 waits.
        const int kind = pick(0, 99);
        if (kind < 55) {
            const plat::Vec2 p = target();
            ++figures.touches;
            host_.tapScreen(p);
            return "tap " + point(p);
        }
        if (kind < 70) {
            // The start is drawn before the end; swapping them changes the sequence a seed gives.
            const plat::Vec2 from = target(), to = target();
            ++figures.touches;
            host_.touchDown(design(from));
            host_.step();
            const int moves = pick(1, 8);
            for (int i = 1; i <= moves; ++i) {
                // Runs up to exactly 1: with 4 moves 0.25, 0.5, 0.75, 1, so the last move is
                // already at the point where the finger lifts.
                const float f = static_cast<float>(i) / static_cast<float>(moves);
                host_.touchMove(design(from + (to - from) * f));
                host_.step();
            }
            // Sometimes the finger stays down across time (and a scene change).
            if (pick(0, 4) == 0) host_.advance(pick(1, 30) / 10.0);
            host_.touchUp(design(to));
            host_.step();
            return "drag " + point(from) + " -> " + point(to);
        }
        if (kind < 78) {
            host_.background();
            // Between 0 and 2 seconds away, in tenths.
            host_.advance(pick(0, 20) / 10.0);
            host_.foreground();
            host_.step();
            return "background and foreground";
        }
        // From a few frames to long idling: three waits of 45 s in one level outlast the 125 s in
        // which the soak test expects a game over.
        static constexpr double kWaits[] = {0.05, 0.3, 1, 2.6, 5, 15, 45};
        const double wait = kWaits[pick(0, std::size(kWaits) - 1)];
        host_.advance(wait);
        return "wait " + std::to_string(wait) + " s";
    }

    Figures figures;

private:
    // Both ends are included, so an index needs size - 1 as its upper end and a list that is not
    // empty.
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

    // A node's centre mostly (buttons, objects), else anywhere on the screen
    // or a little outside it.
    plat::Vec2 target() {
        const auto size = host_.options().size;
        if (pick(0, 9) < 7) {
            std::vector<plat::Node*> nodes, objects;
            reliability::forEachNode(host_.scene(), [&](plat::Node* n) {
                if (!n->isVisible() || n->boundingBox().size.width <= 0) return;
                nodes.push_back(n);
                if (n->name().rfind("scene_objects", 0) == 0) objects.push_back(n);
            });
            // Objects are in both lists: a third of these picks go to objects alone, the rest to
            // any visible node, objects among them.
            auto& from = (!objects.empty() && pick(0, 2) == 0) ? objects : nodes;
            if (!from.empty()) return reliability::worldCentre(from[pick(0, from.size() - 1)]);
        }
        return {static_cast<float>(pick(-20, static_cast<int>(size.width) + 20)),
                static_cast<float>(pick(-20, static_cast<int>(size.height) + 20))};
    }
    // The touch calls in a drag take points on a 1024 x 768 design, unlike tapScreen: on a screen
    // 2048 wide, x = 1000 becomes 500.
    plat::Vec2 design(plat::Vec2 screen) const {
        const auto size = host_.options().size;
        return {screen.x * 1024 / size.width, screen.y * 768 / size.height};
    }
    static std::string point(plat::Vec2 p) {
        return "(" + std::to_string(p.x) + ", " + std::to_string(p.y) + ")";
    }

    HeadlessHost& host_;
    std::mt19937 rng_;
    // Only compared, never dereferenced: the level may be gone by the next check.
    const LevelScene* last_level_ = nullptr;
    int last_found_ = 0;
    bool level_done_ = false, level_over_ = false;
    std::int32_t saved_level_ = 0, saved_current_ = 0;
};

TEST(TouchFuzz, EveryScreenKeepsThePlayersInvariants) {
    std::vector<std::string> starts = {""};  // "": the launch as the app does it
    for (const auto& name : hog::sceneClasses()) starts.push_back(name);
    const int steps = reliability::envCount("HOG_FUZZ_STEPS", kStepsPerStart);

    Figures total;
    long scene_changes = 0;
    // Another base seed explores other sequences (by hand; CI keeps 1).
    unsigned seed = static_cast<unsigned>(reliability::envCount("HOG_FUZZ_SEED", 1));
    for (const auto& start : starts) {
        SCOPED_TRACE(start.empty() ? "launch" : start);
        HeadlessHost host;
        SceneCounter scenes;
        // Set before the launch, so that the first scene is counted too.
        host.setTraceSink(&scenes);
        if (start.empty())
            host.launch();
        else
            ASSERT_TRUE(host.launchInto(start));
        SCOPED_TRACE("seed " + std::to_string(seed));
        // Each start gets the next seed: with base 1 the launch runs on 1, the first screen class
        // on 2. To repeat a failure, keep the base seed and not the seed shown, which would go to
        // the launch.
        Fuzzer fuzz(host, seed++);
        // Checks the untouched screen and records the progress that later steps are compared with.
        std::string broken = fuzz.check();
        ASSERT_EQ(broken, "") << "at the start";
        std::vector<std::string> recent;
        for (int i = 0; i < steps; ++i) {
            recent.push_back(fuzz.step());
            // Keeps the last eight steps for the failure message.
            if (recent.size() > 8) recent.erase(recent.begin());
            broken = fuzz.check();
            if (!broken.empty()) {
                std::string what;
                for (const auto& r : recent) what += "  " + r + "\n";
                FAIL() << "step " << i << " on " << host.sceneClass() << ": " << broken
                       << "\nlast steps:\n"
                       << what;
            }
            host.clearRecords();
        }
        // The counter is declared after the host and so destroyed first; the host must not keep a
        // pointer to it.
        host.setTraceSink(nullptr);
        scene_changes += scenes.changes;
        total.steps += fuzz.figures.steps;
        total.touches += fuzz.figures.touches;
        total.finds += fuzz.figures.finds;
        total.completions += fuzz.figures.completions;
        total.game_overs += fuzz.figures.game_overs;
    }
    std::cout << "touch fuzzer: " << starts.size() << " starts, " << total.steps << " steps, "
              << total.touches << " touches, " << scene_changes << " scene changes, " << total.finds
              << " objects found, " << total.completions << " levels completed, "
              << total.game_overs << " games over\n";
    RecordProperty("touches", static_cast<int>(total.touches));
}

}  // namespace
