// Touch: a script of 10 000 seeded taps on Level_1, each delivered as the
// engine delivers a queued touch (began, then ended) through the touch
// dispatcher to the level's handlers, against a plain top-down scan of the
// same boxes. One iteration is the whole script on a freshly opened level.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "hosts/headless/headless_host.h"
#include "levels/level_rules.h"
#include "micro/alloc_count.h"
#include "platform/engine.h"
#include "platform/node.h"
#include "platform/screen.h"
#include "platform/touch.h"

namespace {

constexpr int kTaps = 10000;
constexpr std::uint32_t kSeed = 20261226;
// The level's play area and hit order.
constexpr float kPlayLeft = LevelRules::kPlayLeft, kPlayRight = LevelRules::kPlayRight,
                kPlayTop = LevelRules::kPlayTop;

std::unique_ptr<hog::HeadlessHost> openLevel() {
    auto host = std::make_unique<hog::HeadlessHost>();
    if (!host->launchInto("Level_1")) {
        std::fprintf(stderr, "touch: Level_1 did not open\n");
        std::abort();
    }
    host->step();
    return host;
}

struct Boxes {
    plat::Rect pause, sound, bulb;
    plat::Rect objects[10];
};

Boxes boxesOf(hog::HeadlessHost& host) {
    Boxes b;
    b.pause = host.find("pause_btn")->boundingBox();
    b.sound = host.find("sound_btn")->boundingBox();
    b.bulb = host.find("bulb_sprite")->boundingBox();
    for (int k = 0; k < 10; ++k)
        b.objects[k] = host.find("scene_objects[" + std::to_string(k) + "]")->boundingBox();
    return b;
}

// "script": a player's taps, a quarter aimed at the hidden objects and the
// rest anywhere on the screen but the pause button, whose overlay would take
// every later tap. "unclaimed": taps in the list column, which
// the handler turns down after its button and play-area tests.
std::vector<plat::Vec2> script(const Boxes& boxes, bool unclaimed) {
    std::mt19937 rng(kSeed + (unclaimed ? 1 : 0));
    std::uniform_real_distribution<float> u(0, 1);
    std::vector<plat::Vec2> taps;
    taps.reserve(kTaps);
    for (int i = 0; i < kTaps; ++i) {
        if (unclaimed) {
            taps.push_back({u(rng) * (kPlayLeft - 8), 100 + u(rng) * 500});
        } else if (u(rng) < 0.25f) {
            const plat::Rect& r = boxes.objects[rng() % 10];
            taps.push_back({r.minX() + u(rng) * r.size.width, r.minY() + u(rng) * r.size.height});
        } else {
            plat::Vec2 p{u(rng) * 1024, u(rng) * 768};
            while (boxes.pause.contains(p)) p = {u(rng) * 1024, u(rng) * 768};
            taps.push_back(p);
        }
    }
    return taps;
}

// Claimed or not, tap by tap, as the baseline decides it.
int scan(const Boxes& b, plat::Vec2 p) {
    int d = 0;
    if (b.pause.contains(p)) d |= 1;
    if (b.sound.contains(p)) d |= 2;
    if (b.bulb.contains(p)) d |= 4;
    if (p.x <= 0 || p.x >= kPlayRight || p.y <= 0 || p.y >= kPlayTop || p.x <= kPlayLeft) return d;
    for (int k : LevelRules::kHitOrder)
        if (b.objects[k].contains(p)) return d | 8 | (k << 4);
    return d | 8;
}

// Delivers one tap as Engine::deliver does; true when claimed.
bool tap(plat::Engine& e, plat::Node* scene, int id, plat::Vec2 p) {
    plat::Touch t{id, p, p, p};
    bool claimed = e.touches().dispatch(scene, plat::TouchPhase::Began, t);
    e.touches().dispatch(scene, plat::TouchPhase::Ended, t);
    return claimed;
}

template <bool Unclaimed>
void ours(benchmark::State& state) {
    std::unique_ptr<hog::HeadlessHost> host;
    std::int64_t claimed = 0;
    // The first and the last thousand taps, to show how a tap's cost grows
    // with the script.
    double first_us = 0, last_us = 0;
    for (auto _ : state) {
        state.PauseTiming();
        host.reset();
        host = openLevel();
        const auto taps = script(boxesOf(*host), Unclaimed);
        plat::Engine& e = host->engine();
        plat::Node* scene = host->scene();
        state.ResumeTiming();
        int id = 1;
        auto block = std::chrono::steady_clock::now();
        for (plat::Vec2 p : taps) {
            claimed += tap(e, scene, id, p);
            if (id % 1000 == 0) {
                const auto now = std::chrono::steady_clock::now();
                const double us =
                    std::chrono::duration<double, std::micro>(now - block).count() / 1000;
                if (id == 1000) first_us += us;
                if (id == kTaps) last_us += us;
                block = now;
            }
            ++id;
        }
    }
    const auto iters = static_cast<double>(state.iterations());
    state.counters["first_1000_us_a_tap"] = first_us / iters;
    state.counters["last_1000_us_a_tap"] = last_us / iters;
    state.SetItemsProcessed(state.iterations() * kTaps);
    state.counters["claimed"] =
        static_cast<double>(claimed) / static_cast<double>(state.iterations());
}

template <bool Unclaimed>
void base(benchmark::State& state) {
    static const Boxes boxes = [] { return boxesOf(*openLevel()); }();
    const auto taps = script(boxes, Unclaimed);
    std::int64_t claimed = 0;
    for (auto _ : state) {
        for (plat::Vec2 p : taps) {
            int d = scan(boxes, p);
            benchmark::DoNotOptimize(d);
            claimed += (d & 8) != 0;
        }
    }
    state.SetItemsProcessed(state.iterations() * kTaps);
    state.counters["claimed"] =
        static_cast<double>(claimed) / static_cast<double>(state.iterations());
}

// The dispatch decision alone: the same boxes as nodes of a scene, each with
// a listener that claims a tap inside its box (drawn top first in the
// baseline's order), against a scan of those boxes that stops at the first
// hit. Each tap is a began and an ended, as the engine delivers it.
const Boxes& levelBoxes() {
    static const Boxes b = boxesOf(*openLevel());
    return b;
}

std::vector<plat::Rect> decisionBoxes() {
    const Boxes& b = levelBoxes();
    std::vector<plat::Rect> boxes{b.pause, b.sound, b.bulb};
    for (int k : LevelRules::kHitOrder) boxes.push_back(b.objects[k]);
    boxes.push_back({{kPlayLeft, 0}, {kPlayRight - kPlayLeft, kPlayTop}});
    return boxes;
}

struct DecisionScene {
    plat::Engine engine{plat::Size{1024, 768}, plat::Backends{}};
    plat::Scene* scene = nullptr;
    explicit DecisionScene(const std::vector<plat::Rect>& boxes) {
        plat::EngineScope scope(engine);
        auto s = plat::Scene::create();
        scene = s.get();
        engine.director().runWithScene(std::move(s));
        engine.step(10);
        const int n = static_cast<int>(boxes.size());
        for (int i = 0; i < n; ++i) {
            plat::Node* node = scene->addChild(std::make_unique<plat::Node>(), n - i);
            auto l = std::make_unique<plat::TouchListener>();
            const plat::Rect box = boxes[static_cast<std::size_t>(i)];
            l->onTouchBegan = [box](plat::Touch* t, plat::Event*) {
                return box.contains(t->getLocation());
            };
            l->onTouchEnded = [](plat::Touch*, plat::Event*) {};
            engine.touches().add(node, std::move(l));
        }
    }
};

void oursDecision(benchmark::State& state) {
    static const auto boxes = decisionBoxes();
    static auto* w = new DecisionScene(boxes);  // never destroyed, as the other worlds
    const auto taps = script(levelBoxes(), false);
    plat::EngineScope scope(w->engine);
    std::int64_t claimed = 0;
    const std::size_t allocations = g_heap_allocations.load();
    for (auto _ : state) {
        int id = 1;
        for (plat::Vec2 p : taps) claimed += tap(w->engine, w->scene, id++, p);
    }
    state.counters["allocations_a_tap"] =
        static_cast<double>(g_heap_allocations.load() - allocations) /
        static_cast<double>(state.iterations() * kTaps);
    state.SetItemsProcessed(state.iterations() * kTaps);
    state.counters["claimed"] =
        static_cast<double>(claimed) / static_cast<double>(state.iterations());
}

void baseDecision(benchmark::State& state) {
    static const auto boxes = decisionBoxes();
    const auto taps = script(levelBoxes(), false);
    std::int64_t claimed = 0;
    for (auto _ : state) {
        for (plat::Vec2 p : taps) {
            int hit = -1;
            for (std::size_t i = 0; i < boxes.size(); ++i) {
                if (boxes[i].contains(p)) {
                    hit = static_cast<int>(i);
                    break;
                }
            }
            benchmark::DoNotOptimize(hit);
            claimed += hit >= 0;
        }
    }
    state.SetItemsProcessed(state.iterations() * kTaps);
    state.counters["claimed"] =
        static_cast<double>(claimed) / static_cast<double>(state.iterations());
}

}  // namespace

BENCHMARK(oursDecision)->Name("touch/ours/decision")->Unit(benchmark::kMillisecond);
BENCHMARK(baseDecision)->Name("touch/base/decision")->Unit(benchmark::kMillisecond);
BENCHMARK(ours<false>)->Name("touch/ours/script")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(base<false>)->Name("touch/base/script")->Unit(benchmark::kMillisecond);
BENCHMARK(ours<true>)->Name("touch/ours/unclaimed")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(base<true>)->Name("touch/base/unclaimed")->Unit(benchmark::kMillisecond);
