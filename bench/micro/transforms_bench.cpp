// Node transforms for 1 000 nodes (a tree of 9 x 10 x 10 under one root)
// against a flat parent-index loop with the same maths. The engine computes
// world transforms while it walks the tree to draw; plain nodes draw
// nothing, so a render of them is the transform walk alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/node.h"
#include "platform/render.h"
#include "platform/screen.h"

namespace {

constexpr float kPi = 3.14159265358979323846f;
// Children per node at each level below the root, giving 1 + 9 + 90 + 900 = 1000 nodes. run()
// reports a fixed 1000 items an iteration, so the two must change together.
constexpr int kBranches[] = {9, 10, 10};

// Seeded values for node i at frame f, the same on both sides.
float wiggle(std::size_t i, std::uint32_t f, float span) {
    // The mixing relies on unsigned arithmetic wrapping. The remainder maps to -0.5 up to 0.4999
    // of the span, so a span of 100 yields -50 to 49.99, and the scale's 0.2 keeps factors between
    // about 0.9 and 1.1.
    std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761u ^ (f * 40503u + 0x9E37u);
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return (static_cast<float>(h % 10000) / 10000.0f - 0.5f) * span;
}

struct Local {
    float x, y, sx, sy, rot;
};

constexpr std::size_t kNodes = 1 + 9 + 90 + 900;
constexpr std::uint32_t kTableFrames = 16;

// Every node's values for a cycle of frames, hashed once before timing so
// that a timed frame only sets them (on both sides alike).
const std::vector<Local>& changes() {
    static const std::vector<Local> table = [] {
        std::vector<Local> t;
        for (std::uint32_t f = 1; f <= kTableFrames; ++f)
            for (std::size_t i = 0; i < kNodes; ++i) {
                const float s = 1 + wiggle(i + 17, f, 0.2f);
                t.push_back(
                    {wiggle(i, f, 100), wiggle(i + 7, f, 100), s, s, wiggle(i + 13, f, 90)});
            }
        return t;
    }();
    return table;
}

const Local* changesAt(std::uint32_t frame_no) {
    return changes().data() + (frame_no % kTableFrames) * kNodes;
}

struct Ours {
    plat::Engine engine{plat::Size{1024, 768}, plat::Backends{}};
    std::vector<plat::Node*> nodes;  // parents before children
    plat::DrawList list;
    std::uint32_t frame_no = 0;
    Ours() {
        plat::EngineScope scope(engine);
        auto scene = plat::Scene::create();
        plat::Node* root = scene->addChild(std::make_unique<plat::Node>());
        engine.director().runWithScene(std::move(scene));
        nodes.push_back(root);
        std::vector<plat::Node*> level{root};
        for (int branches : kBranches) {
            std::vector<plat::Node*> next;
            for (plat::Node* p : level)
                for (int b = 0; b < branches; ++b)
                    next.push_back(p->addChild(std::make_unique<plat::Node>()));
            nodes.insert(nodes.end(), next.begin(), next.end());
            level = std::move(next);
        }
        change();
    }
    void change() {
        const Local* l = changesAt(frame_no++);
        for (std::size_t i = 0; i < nodes.size(); ++i) {
            nodes[i]->setPosition(l[i].x, l[i].y);
            nodes[i]->setRotation(l[i].rot);
            nodes[i]->setScale(l[i].sx);
        }
    }
    void transforms() {
        engine.render(list);
        benchmark::DoNotOptimize(list.commands.data());
    }
};

// The same maths as the scene graph, over flat arrays in parent order.
struct Base {
    std::vector<int> parent;
    std::vector<Local> local;
    std::vector<plat::Affine> world;
    std::vector<std::uint8_t> dirty;
    std::uint32_t frame_no = 0;
    Base() {
        parent.push_back(-1);
        std::vector<int> level{0};
        for (int branches : kBranches) {
            std::vector<int> next;
            for (int p : level)
                for (int b = 0; b < branches; ++b) {
                    next.push_back(static_cast<int>(parent.size()));
                    parent.push_back(p);
                }
            level = std::move(next);
        }
        local.resize(parent.size());
        world.resize(parent.size());
        dirty.assign(parent.size(), 1);
        change();
    }
    void change() {
        const Local* l = changesAt(frame_no++);
        for (std::size_t i = 0; i < local.size(); ++i) {
            local[i] = l[i];
            dirty[i] = 1;
        }
    }
    static plat::Affine toParent(const Local& l) {
        float rad = l.rot * kPi / 180.0f;
        float cs = std::cos(rad), sn = std::sin(rad);
        plat::Affine t;
        t.a = cs * l.sx;
        t.b = -sn * l.sx;
        t.c = sn * l.sy;
        t.d = cs * l.sy;
        t.tx = l.x;
        t.ty = l.y;
        return t;
    }
    // Recomputes what changed and what lies below it; the rest is kept.
    void transforms() {
        for (std::size_t i = 0; i < local.size(); ++i) {
            int p = parent[i];
            if (p >= 0 && dirty[static_cast<std::size_t>(p)]) dirty[i] = 1;
            if (!dirty[i]) continue;
            plat::Affine t = toParent(local[i]);
            world[i] = p < 0 ? t : t.then(world[static_cast<std::size_t>(p)]);
        }
        for (std::size_t i = 0; i < local.size(); ++i) dirty[i] = 0;
        benchmark::DoNotOptimize(world.data());
    }
};

bool sameTransforms() {
    Ours a;
    Base b;
    plat::EngineScope scope(a.engine);
    b.transforms();
    if (a.nodes.size() != b.world.size()) return false;
    for (std::size_t i = 0; i < a.nodes.size(); ++i) {
        plat::Affine w = a.nodes[i]->nodeToWorld();
        const plat::Affine& v = b.world[i];
        // Translations are weighed at a hundredth, as they run to tens of units while the other
        // terms stay near one. An offset of 0.05 in tx adds 0.0005 and passes; 0.2 adds 0.002 and
        // fails.
        float d = std::fabs(w.a - v.a) + std::fabs(w.b - v.b) + std::fabs(w.c - v.c) +
                  std::fabs(w.d - v.d) + std::fabs(w.tx - v.tx) / 100 +
                  std::fabs(w.ty - v.ty) / 100;
        if (d > 1e-3f) {
            std::fprintf(stderr, "transforms: node %zu differs by %g\n", i, static_cast<double>(d));
            return false;
        }
    }
    return true;
}

template <class W, bool Changed>
void run(benchmark::State& state) {
    // Runs once for each instantiation of run(), outside the timed loop. After SkipWithError the
    // loop below makes no iterations, so a mismatch reports an error instead of a time.
    static const bool same = sameTransforms();
    if (!same) state.SkipWithError("ours and the baseline disagree");
    // The library may call run() several times while it settles the iteration count; those calls
    // share this world, and frame_no carries on from one to the next.
    static W* w = new W();  // never destroyed, as the other worlds
    plat::EngineScope* scope = nullptr;
    if constexpr (std::is_same_v<W, Ours>) scope = new plat::EngineScope(w->engine);
    for (auto _ : state) {
        // The updates are timed along with the transforms: node setters on one side, array writes
        // on the other.
        if constexpr (Changed) w->change();
        w->transforms();
    }
    delete scope;
    state.SetItemsProcessed(state.iterations() * 1000);
}

}  // namespace

BENCHMARK(run<Ours, true>)->Name("transforms/ours/changed")->Unit(benchmark::kMicrosecond);
BENCHMARK(run<Base, true>)->Name("transforms/base/changed")->Unit(benchmark::kMicrosecond);
BENCHMARK(run<Ours, false>)->Name("transforms/ours/rest")->Unit(benchmark::kMicrosecond);
// Only the first pass over a new Base recomputes anything, since its constructor leaves each node
// dirty; later passes just scan and clear the flags.
BENCHMARK(run<Base, false>)->Name("transforms/base/rest")->Unit(benchmark::kMicrosecond);
