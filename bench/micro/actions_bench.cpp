// Actions on N nodes against a plain array-of-structs loop doing the same
// interpolation: one frame (10 ticks) per iteration, every node in a
// repeating sequence of eased moves, scales and fades, phases staggered.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "platform/action.h"
#include "platform/engine.h"
#include "platform/node.h"
#include "platform/screen.h"

namespace {

using plat::Ticks;

constexpr Ticks kFrame = 10;
constexpr float kDx = 40;

// Stage table of the cycle, shared by both sides so they do the same work.
enum class Op { MoveEaseBackInOut, Scale, Fade, MoveEaseBounceOut };
struct Stage {
    Op op;
    Ticks ticks;
    float to;  // move: delta x; scale: target; fade: target opacity
};
constexpr Stage kStages[] = {
    {Op::MoveEaseBackInOut, 600, kDx},  {Op::Scale, 300, 1.5f}, {Op::Fade, 300, 0},
    {Op::MoveEaseBounceOut, 600, -kDx}, {Op::Scale, 300, 1.0f}, {Op::Fade, 300, 255},
};
constexpr Ticks kCycle = 2400;

// A fixed, seeded stagger on the frame grid, so no frame straddles a stage.
Ticks offsetOf(std::size_t i) {
    std::uint64_t h = (i + 1) * 0x9E3779B97F4A7C15ull;
    return static_cast<Ticks>((h >> 33) % (kCycle / kFrame)) * kFrame;
}

plat::ActionPtr cycle() {
    return plat::repeatForever(plat::sequence(plat::easeBackInOut(plat::moveBy(1.0, {kDx, 0})),
                                              plat::scaleTo(0.5, 1.5f), plat::fadeOut(0.5),
                                              plat::easeBounceOut(plat::moveBy(1.0, {-kDx, 0})),
                                              plat::scaleTo(0.5, 1.0f), plat::fadeIn(0.5)));
}

struct Ours {
    plat::Engine engine{plat::Size{1024, 768}, plat::Backends{}};
    std::vector<plat::Node*> nodes;
    explicit Ours(std::size_t n) {
        plat::EngineScope scope(engine);
        auto scene = plat::Scene::create();
        plat::Scene* s = scene.get();
        engine.director().runWithScene(std::move(scene));
        nodes.reserve(n);
        for (std::size_t i = 0; i < n; ++i) {
            plat::Node* node = s->addChild(std::make_unique<plat::Node>());
            node->setPosition(static_cast<float>(i % 1024), static_cast<float>(i % 768));
            // Started and advanced first: the manager goes on from there.
            plat::ActionPtr a = cycle();
            a->start(node);
            a->step(offsetOf(i));
            node->runAction(std::move(a));
            nodes.push_back(node);
        }
    }
    void frame() {
        plat::EngineScope scope(engine);
        engine.actions().update(kFrame, [this](const plat::Node* n) { return engine.isActive(n); });
    }
    double checksum() const {
        double sum = 0;
        for (const plat::Node* n : nodes)
            sum += n->position().x + n->position().y + n->scaleX() + n->opacity();
        return sum;
    }
};

// The same state as plain data: what a hand-written loop would keep.
struct Obj {
    float x, y, sx, sy;
    std::uint8_t opacity;
    std::uint8_t stage;
    Ticks elapsed;  // within the stage
    float from_x, from_s;
    std::uint8_t from_o;
};

void startStage(Obj& o) {
    o.elapsed = 0;
    o.from_x = o.x;
    o.from_s = o.sx;
    o.from_o = o.opacity;
}

void apply(Obj& o, const Stage& st, float t) {
    switch (st.op) {
        case Op::MoveEaseBackInOut:
            o.x = o.from_x + st.to * plat::ease::backInOut(t);
            break;
        case Op::MoveEaseBounceOut:
            o.x = o.from_x + st.to * plat::ease::bounceOut(t);
            break;
        case Op::Scale:
            o.sx = o.sy = o.from_s + (st.to - o.from_s) * t;
            break;
        case Op::Fade: {
            float f = static_cast<float>(o.from_o);
            float v = std::round(f + (st.to - f) * t);
            o.opacity = static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f));
            break;
        }
    }
}

// Advances one object, passing leftover ticks on to the next stage.
void advance(Obj& o, Ticks dt) {
    for (;;) {
        const Stage& st = kStages[o.stage];
        Ticks used = std::min(dt, st.ticks - o.elapsed);
        o.elapsed += used;
        dt -= used;
        apply(o, st, static_cast<float>(static_cast<double>(o.elapsed) / st.ticks));
        if (o.elapsed < st.ticks) return;
        o.stage = static_cast<std::uint8_t>((o.stage + 1) % std::size(kStages));
        startStage(o);
        if (dt == 0) return;
    }
}

struct Base {
    std::vector<Obj> objs;
    explicit Base(std::size_t n) : objs(n) {
        for (std::size_t i = 0; i < n; ++i) {
            Obj& o = objs[i];
            o = Obj{static_cast<float>(i % 1024),
                    static_cast<float>(i % 768),
                    1,
                    1,
                    255,
                    0,
                    0,
                    0,
                    0,
                    0};
            startStage(o);
            advance(o, offsetOf(i));
        }
    }
    void frame() {
        for (Obj& o : objs) advance(o, kFrame);
    }
    double checksum() const {
        double sum = 0;
        for (const Obj& o : objs) sum += o.x + o.y + o.sx + o.opacity;
        return sum;
    }
};

// Kept for the whole run and never destroyed: tearing down a million nodes
// one by one costs more than the benchmarks themselves.
template <class W>
W& world(std::size_t n) {
    static auto* worlds = new std::map<std::size_t, W*>;
    W*& w = (*worlds)[n];
    if (!w) w = new W(n);
    return *w;
}

// Both sides must compute the same state, or the ratio means nothing.
bool sameState(std::size_t n) {
    Ours a(n);
    Base b(n);
    for (int f = 0; f < 500; ++f) {
        a.frame();
        b.frame();
    }
    double ca = a.checksum(), cb = b.checksum();
    if (std::fabs(ca - cb) > 1e-6 * std::max(1.0, std::fabs(cb))) {
        std::fprintf(stderr, "actions: ours %.6f and the baseline %.6f differ\n", ca, cb);
        return false;
    }
    return true;
}

template <class W>
void run(benchmark::State& state) {
    static const bool same = sameState(1000);
    if (!same) state.SkipWithError("ours and the baseline disagree");
    const auto n = static_cast<std::size_t>(state.range(0));
    W& w = world<W>(n);
    for (auto _ : state) {
        w.frame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(n));
    state.counters["nodes"] = static_cast<double>(n);
}

}  // namespace

BENCHMARK(run<Ours>)
    ->Name("actions/ours")
    ->Arg(100)
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(run<Base>)
    ->Name("actions/base")
    ->Arg(100)
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kMicrosecond);
