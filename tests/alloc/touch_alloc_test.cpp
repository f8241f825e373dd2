// Delivering a tap allocates nothing once the dispatcher's buffers have
// grown: not for the order of asking, not for the claims, not when the tree
// has grown between taps (a level adds a label on every tap). Counted by
// replacing the global operator new for this test binary.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/node.h"
#include "platform/screen.h"
#include "platform/touch.h"

namespace {
std::atomic<bool> g_counting{false};
std::atomic<long> g_allocations{0};

void* counted(std::size_t n) {
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}

void* countedAligned(std::size_t n, std::align_val_t a) {
    if (g_counting.load(std::memory_order_relaxed))
        g_allocations.fetch_add(1, std::memory_order_relaxed);
    const auto align = static_cast<std::size_t>(a);
    if (void* p = std::aligned_alloc(align, (n + align - 1) / align * align)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) {
    return counted(n);
}
void* operator new[](std::size_t n) {
    return counted(n);
}
void* operator new(std::size_t n, std::align_val_t a) {
    return countedAligned(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return countedAligned(n, a);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}

namespace {

using namespace plat;

// Allocations made by `f`.
template <class F>
long allocationsIn(F&& f) {
    g_allocations = 0;
    g_counting = true;
    f();
    g_counting = false;
    return g_allocations.load();
}

// A scene of boxes, each with a listener that claims taps inside it; the
// first boxes are drawn on top.
struct Boxes {
    Engine engine{Size{1024, 768}, Backends{}};
    EngineScope scope{engine};
    Scene* scene = nullptr;
    int claims = 0;

    explicit Boxes(int n, bool swallow) {
        auto s = Scene::create();
        scene = s.get();
        engine.director().runWithScene(std::move(s));
        engine.step(10);
        for (int i = 0; i < n; ++i) {
            Node* node = scene->addChild(std::make_unique<Node>(), n - i);
            const Rect box{{static_cast<float>(40 * i), 0}, {60, 768}};
            auto l = std::make_unique<TouchListener>();
            l->swallow_touches = swallow;
            l->onTouchBegan = [this, box](Touch* t, Event*) {
                if (!box.contains(t->getLocation())) return false;
                ++claims;
                return true;
            };
            l->onTouchMoved = [](Touch*, Event*) {};
            l->onTouchEnded = [](Touch*, Event*) {};
            engine.touches().add(node, std::move(l));
        }
    }
};

TEST(TouchAllocations, NoneInADispatch) {
    struct Case {
        const char* what;
        int boxes;
        bool swallow;
        bool grow_tree;  // a node added between taps, as a level's label
        bool through_engine;
    };
    const Case cases[] = {
        {"swallowing listeners", 14, true, false, false},
        {"a node added before every tap", 14, true, true, false},
        {"listeners that do not swallow", 14, false, true, false},
        // (A growing tree would grow the frame's update walk, not the dispatch.)
        {"queued and delivered by the engine's frame", 14, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Boxes w(c.boxes, c.swallow);
        std::vector<Vec2> taps;
        for (int i = 0; i < 200; ++i)
            taps.push_back({static_cast<float>((i * 37) % 1100), static_cast<float>(i % 700)});
        // The first taps grow the buffers; the rest must reuse them.
        int id = 0;
        auto tap = [&](Vec2 p) {
            ++id;
            if (c.through_engine) {
                w.engine.queueTouch(TouchPhase::Began, id, p);
                w.engine.queueTouch(TouchPhase::Moved, id, p);
                w.engine.queueTouch(TouchPhase::Ended, id, p);
                w.engine.step(10);
                return;
            }
            Touch t{id, p, p, p};
            w.engine.touches().dispatch(w.scene, TouchPhase::Began, t);
            w.engine.touches().dispatch(w.scene, TouchPhase::Moved, t);
            w.engine.touches().dispatch(w.scene, TouchPhase::Ended, t);
        };
        for (int i = 0; i < 20; ++i) tap(taps[static_cast<std::size_t>(i)]);
        const int claims_before = w.claims;
        long allocations = 0;
        for (Vec2 p : taps) {
            if (c.grow_tree) w.scene->addChild(std::make_unique<Node>(), 100);
            allocations += allocationsIn([&] { tap(p); });
        }
        EXPECT_EQ(allocations, 0);
        EXPECT_GT(w.claims, claims_before) << "the taps were claimed";
    }
}

// The counter itself: a dispatch that has to grow its order does allocate,
// so a zero above means something.
TEST(TouchAllocations, CounterSeesGrowth) {
    Boxes w(1, true);
    for (int i = 0; i < 64; ++i) {
        auto l = std::make_unique<TouchListener>();
        l->onTouchBegan = [](Touch*, Event*) { return false; };
        w.engine.touches().add(w.scene->addChild(std::make_unique<Node>()), std::move(l));
    }
    Touch t{1, {5, 5}, {5, 5}, {5, 5}};
    EXPECT_GT(allocationsIn([&] { w.engine.touches().dispatch(w.scene, TouchPhase::Began, t); }),
              0);
}

}  // namespace
