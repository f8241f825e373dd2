// Actions on bare nodes, driven frame by frame through an ActionManager of
// their own (no engine): easing, exact chaining, repeats, start values.
#include "platform/action.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/node.h"

namespace {

using plat::ActionManager;
using plat::Node;
using plat::Ticks;
using plat::Vec2;

constexpr Ticks kFrame = 10;  // 1/60 s

// Frames of a fixed size; `now` is the ticks stepped so far.
struct Frames {
    ActionManager actions;
    Ticks now = 0;
    bool active = true;

    void step(Ticks dt = kFrame) {
        now += dt;
        actions.update(dt, [this](const Node*) { return active; });
    }
    void run(Ticks total, Ticks dt = kFrame) {
        for (Ticks end = now + total; now < end;) step(std::min(dt, end - now));
    }
};

TEST(Ease, EndPointsAndMidValues) {
    struct Case {
        const char* name;
        float (*fn)(float);
        float t;
        float expected;
    };
    const Case cases[] = {
        {"backIn", plat::ease::backIn, 0, 0},
        {"backIn", plat::ease::backIn, 0.5f, -0.0876975f},
        {"backIn", plat::ease::backIn, 1, 1},
        {"backInOut", plat::ease::backInOut, 0, 0},
        {"backInOut", plat::ease::backInOut, 0.25f, -0.0996818f},
        {"backInOut", plat::ease::backInOut, 0.5f, 0.5f},
        {"backInOut", plat::ease::backInOut, 0.75f, 1.0996818f},
        {"backInOut", plat::ease::backInOut, 1, 1},
        {"bounceOut", plat::ease::bounceOut, 0, 0},
        {"bounceOut", plat::ease::bounceOut, 0.2f, 0.3025f},
        {"bounceOut", plat::ease::bounceOut, 0.5f, 0.765625f},
        {"bounceOut", plat::ease::bounceOut, 0.8f, 0.94f},
        {"bounceOut", plat::ease::bounceOut, 0.95f, 0.9845313f},
        {"bounceOut", plat::ease::bounceOut, 1, 1},
        {"bounceInOut", plat::ease::bounceInOut, 0, 0},
        {"bounceInOut", plat::ease::bounceInOut, 0.25f, 0.1171875f},
        {"bounceInOut", plat::ease::bounceInOut, 0.5f, 0.5f},
        {"bounceInOut", plat::ease::bounceInOut, 0.75f, 0.8828125f},
        {"bounceInOut", plat::ease::bounceInOut, 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.t));
        EXPECT_NEAR(c.fn(c.t), c.expected, 1e-5f);
    }
}

// An eased action reshapes its progress but still lands on its target.
TEST(Ease, WrapsAnIntervalAction) {
    Frames f;
    Node n;
    f.actions.add(&n, plat::easeBackIn(plat::moveTo(0.1, {100, 0})));
    f.run(30);
    EXPECT_NEAR(n.position().x, 100 * plat::ease::backIn(0.5f), 1e-3f);
    f.run(30);
    EXPECT_EQ(n.position(), (Vec2{100, 0}));
    EXPECT_EQ(f.actions.size(), 0u);
}

// Each interval action at its start, half way and end, from non-default
// start values so that a action that ignores them shows.
TEST(Action, IntervalActionsInterpolateFromTheirStart) {
    struct Case {
        const char* name;
        plat::ActionPtr (*make)();
        void (*check)(const Node&, float t);
    };
    const Case cases[] = {
        {"moveTo",
         [] {
             return plat::moveTo(1.0, {110, -20});
         },
         [](const Node& n, float t) {
             EXPECT_NEAR(n.position().x, 10 + 100 * t, 1e-3f);
             EXPECT_NEAR(n.position().y, 20 - 40 * t, 1e-3f);
         }},
        {"moveBy",
         [] {
             return plat::moveBy(1.0, {-30, 60});
         },
         [](const Node& n, float t) {
             EXPECT_NEAR(n.position().x, 10 - 30 * t, 1e-3f);
             EXPECT_NEAR(n.position().y, 20 + 60 * t, 1e-3f);
         }},
        {"scaleTo uniform", [] { return plat::scaleTo(1.0, 3); },
         [](const Node& n, float t) {
             EXPECT_NEAR(n.scaleX(), 0.5f + 2.5f * t, 1e-5f);
             EXPECT_NEAR(n.scaleY(), 2.0f + 1.0f * t, 1e-5f);
         }},
        {"scaleTo per axis", [] { return plat::scaleTo(1.0, 1.5f, 0); },
         [](const Node& n, float t) {
             EXPECT_NEAR(n.scaleX(), 0.5f + 1.0f * t, 1e-5f);
             EXPECT_NEAR(n.scaleY(), 2.0f - 2.0f * t, 1e-5f);
         }},
        {"rotateTo", [] { return plat::rotateTo(1.0, -2); },
         [](const Node& n, float t) { EXPECT_NEAR(n.rotation(), 30 - 32 * t, 1e-4f); }},
        {"fadeIn", [] { return plat::fadeIn(1.0); },
         [](const Node& n, float t) { EXPECT_NEAR(n.opacity(), 55 + 200 * t, 0.5f + 1e-3f); }},
        {"fadeOut", [] { return plat::fadeOut(1.0); },
         [](const Node& n, float t) { EXPECT_NEAR(n.opacity(), 55 - 55 * t, 0.5f + 1e-3f); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Frames f;
        Node n;
        // Made first and run later: the values at run time count.
        auto action = c.make();
        n.setPosition(10, 20);
        n.setScale(0.5f, 2.0f);
        n.setRotation(30);
        n.setOpacity(55);
        f.actions.add(&n, std::move(action));
        c.check(n, 0);
        f.run(300);
        c.check(n, 0.5f);
        f.run(300);
        c.check(n, 1);
        EXPECT_EQ(f.actions.countFor(&n), 0u) << "a finished action is dropped";
    }
}

// Two hops of height 10: highest at a quarter and three quarters, on the line
// at the half, exactly on the target at the end.
TEST(Action, JumpToHopsAlongTheLine) {
    Frames f;
    Node n;
    n.setPosition(0, 100);
    f.actions.add(&n, plat::jumpTo(1.0, {200, 0}, 10, 2));
    struct Sample {
        Ticks at;
        Vec2 expected;
    };
    const Sample samples[] = {
        {150, {50, 75 + 10}},
        {300, {100, 50}},
        {450, {150, 25 + 10}},
        {600, {200, 0}},
    };
    for (const auto& s : samples) {
        SCOPED_TRACE("tick " + std::to_string(s.at));
        f.run(s.at - f.now);
        EXPECT_NEAR(n.position().x, s.expected.x, 1e-3f);
        EXPECT_NEAR(n.position().y, s.expected.y, 1e-3f);
    }
}

// Steps of 0.1 s and 0.5 s under frames that do not divide them: the
// leftover of one step goes to the next, so the path is the exact piecewise
// line at every frame.
TEST(Sequence, ChainsExactlyAcrossFrames) {
    const Ticks frame_sizes[] = {10, 7, 13, 250};
    for (Ticks dt : frame_sizes) {
        SCOPED_TRACE("frames of " + std::to_string(dt) + " ticks");
        Frames f;
        Node n;
        // x: 0 -> 60 over 60 ticks, then +300 over 300 ticks, then -60 over 60 ticks.
        f.actions.add(&n, plat::sequence(plat::moveBy(0.1, {60, 0}), plat::moveBy(0.5, {300, 0}),
                                         plat::moveTo(0.1, {300, 0})));
        auto expected_x = [](Ticks t) -> float {
            if (t <= 60) return static_cast<float>(t);
            if (t <= 360) return static_cast<float>(t);
            if (t <= 420) return static_cast<float>(360 - (t - 360));
            return 300;
        };
        while (f.now < 500) {
            f.step(dt);
            ASSERT_NEAR(n.position().x, expected_x(f.now), 1e-2f) << "at tick " << f.now;
        }
        EXPECT_EQ(f.actions.size(), 0u);
    }
}

// An instant step right after a delay happens in the frame the delay ends,
// not one frame later, also when the delay ends exactly on a frame boundary.
TEST(Sequence, InstantStepRunsInTheFrameThePreviousEnds) {
    Frames f;
    Node n;
    f.actions.add(&n, plat::sequence(plat::delayTime(0.1), plat::hide(), plat::delayTime(0.1),
                                     plat::show(), plat::show()));
    f.run(50);
    EXPECT_TRUE(n.isVisible());
    f.step();
    EXPECT_FALSE(n.isVisible()) << "hidden in the frame that ends the first delay";
    f.run(50);
    EXPECT_FALSE(n.isVisible());
    f.step();
    EXPECT_TRUE(n.isVisible());
    EXPECT_EQ(f.actions.size(), 0u) << "trailing instant steps end with the sequence";
}

// A zero-duration step is done on its first step, with its end value.
TEST(Sequence, ZeroDurationStepsTakeTheirEndValueAtOnce) {
    Frames f;
    Node n;
    f.actions.add(&n, plat::sequence(plat::scaleTo(0, 3), plat::moveTo(0, {5, 5})));
    f.step();
    EXPECT_FLOAT_EQ(n.scaleX(), 3);
    EXPECT_EQ(n.position(), (Vec2{5, 5}));
    EXPECT_EQ(f.actions.size(), 0u);
}

// The second scale-to starts where the first left the node, not from the
// scale the node had when the sequence was made.
TEST(Sequence, LaterStepsReadTheirStartWhenReached) {
    Frames f;
    Node n;
    n.setScale(1);
    f.actions.add(&n, plat::sequence(plat::scaleTo(0.1, 2), plat::scaleTo(0.1, 4)));
    f.run(60);
    EXPECT_FLOAT_EQ(n.scaleX(), 2);
    f.run(30);
    EXPECT_FLOAT_EQ(n.scaleX(), 3);
    // A position set while a later step waits is its start.
    f.actions.add(&n, plat::sequence(plat::delayTime(0.1), plat::moveTo(0.1, {100, 0})));
    f.run(30);
    n.setPosition(50, 0);
    f.run(60);
    EXPECT_FLOAT_EQ(n.position().x, 75);
}

// The loading screen's dots: each cycle lasts 1.5 s, the dot shows a seconds
// into it and hides at its end. Checked at every frame for several cycles,
// with frames that divide the cycle and frames that do not.
TEST(RepeatForever, BlinkingDotsKeepTheirCycle) {
    struct Case {
        double hidden;
        double shown;
    };
    const Case cases[] = {{0.5, 1.0}, {0.8, 0.7}, {1.0, 0.5}};
    const Ticks frame_sizes[] = {10, 7};
    for (const auto& c : cases) {
        for (Ticks dt : frame_sizes) {
            SCOPED_TRACE("a=" + std::to_string(c.hidden) + " b=" + std::to_string(c.shown) +
                         " frames of " + std::to_string(dt));
            Frames f;
            Node dot;
            f.actions.add(&dot, plat::hide());
            f.actions.add(
                &dot, plat::repeatForever(plat::sequence(plat::delayTime(c.hidden), plat::show(),
                                                         plat::delayTime(c.shown), plat::hide())));
            const Ticks cycle = plat::toTicks(c.hidden + c.shown);
            ASSERT_EQ(cycle, 900);
            const Ticks shows_at = plat::toTicks(c.hidden);
            while (f.now < 10 * cycle) {
                f.step(dt);
                ASSERT_EQ(dot.isVisible(), f.now % cycle >= shows_at) << "at tick " << f.now;
            }
            EXPECT_EQ(f.actions.size(), 1u);
        }
    }
}

// A cycle that takes no time runs once a frame instead of spinning.
TEST(RepeatForever, ZeroDurationCycleRunsOncePerFrame) {
    Frames f;
    Node n;
    f.actions.add(&n, plat::repeatForever(plat::sequence(plat::delayTime(0), plat::show())));
    for (int i = 0; i < 3; ++i) {
        n.setVisible(false);
        f.step();
        EXPECT_TRUE(n.isVisible());
    }
}

// The title's swing: every repetition turns from where the last one left it.
TEST(RepeatForever, EachCycleRestartsFromTheCurrentValues) {
    Frames f;
    Node n;
    f.actions.add(
        &n, plat::repeatForever(plat::sequence(plat::delayTime(0.5), plat::rotateTo(1.0, -2))));
    f.run(900);
    EXPECT_FLOAT_EQ(n.rotation(), -2);
    f.run(600);
    EXPECT_FLOAT_EQ(n.rotation(), -2) << "already at the target: turns nothing";

    // A pulse keeps its 2 s period with eased steps cloned each cycle.
    Node p;
    f.actions.add(&p, plat::repeatForever(plat::sequence(
                          plat::easeBounceOut(plat::scaleTo(1.0, 0.5f)), plat::scaleTo(1.0, 1))));
    f.run(4 * 1200 + 600);
    EXPECT_FLOAT_EQ(p.scaleX(), 0.5f);
    f.run(300);
    EXPECT_FLOAT_EQ(p.scaleX(), 0.75f);
}

// A nested sequence is spliced into the program of the one around it: with
// and without nesting the values must be the same on every frame, whatever
// the frame size.
TEST(Sequence, PlainStepsByValueMatchStepsAsObjects) {
    auto steps = [](bool nested) {
        auto wrap = [&](plat::ActionPtr a) {
            return nested ? plat::sequence(std::move(a)) : std::move(a);
        };
        return plat::repeatForever(plat::sequence(
            wrap(plat::easeBackInOut(plat::moveBy(0.3, {40, 0}))), plat::hide(),
            plat::scaleTo(0.2, 1.5f, 0.5f), plat::show(), plat::fadeOut(0.1), plat::delayTime(0),
            plat::rotateTo(0.2, 45), plat::fadeIn(0.2),
            plat::easeBounceOut(plat::jumpTo(0.3, {5, 5}, 20, 2)), plat::moveTo(0.1, {1, 2})));
    };
    ActionManager actions;
    Node flat;
    Node objects;
    actions.add(&flat, steps(false));
    actions.add(&objects, steps(true));
    Ticks dts[] = {10, 7, 0, 33, 1, 10, 61};
    for (int f = 0; f < 400; ++f) {
        actions.update(dts[f % std::size(dts)], [](const Node*) { return true; });
        ASSERT_EQ(flat.position(), objects.position()) << f;
        ASSERT_EQ(flat.scaleX(), objects.scaleX()) << f;
        ASSERT_EQ(flat.scaleY(), objects.scaleY()) << f;
        ASSERT_EQ(flat.opacity(), objects.opacity()) << f;
        ASSERT_EQ(flat.rotation(), objects.rotation()) << f;
        ASSERT_EQ(flat.isVisible(), objects.isVisible()) << f;
    }
}

// Actions run side by side in the order they were run: two moves on one
// node both advance, and the later one's value is what the frame shows.
TEST(ActionManager, ActionsOfOneNodeRunSideBySide) {
    Frames f;
    Node n;
    f.actions.add(&n, plat::moveTo(0.1, {100, 0}));
    f.actions.add(&n, plat::fadeOut(0.1));
    f.actions.add(&n, plat::moveTo(0.2, {0, 200}));
    EXPECT_EQ(f.actions.countFor(&n), 3u);
    f.run(30);
    EXPECT_EQ(n.position(), (Vec2{0, 50}));
    EXPECT_NEAR(n.opacity(), 128, 1);
    f.run(30);
    EXPECT_EQ(n.opacity(), 0);
    EXPECT_EQ(f.actions.countFor(&n), 1u);
    f.run(60);
    EXPECT_EQ(n.position(), (Vec2{0, 200}));
    EXPECT_EQ(f.actions.size(), 0u);
}

// Removing a node's actions (stopAllActions) leaves the value where it was
// and other nodes' actions running.
TEST(ActionManager, RemoveAllForStopsOnlyThatNode) {
    Frames f;
    Node a;
    Node b;
    f.actions.add(&a, plat::moveTo(0.1, {60, 0}));
    f.actions.add(&a, plat::repeatForever(plat::delayTime(0.1)));
    f.actions.add(&b, plat::moveTo(0.1, {60, 0}));
    f.run(30);
    f.actions.removeAllFor(&a);
    EXPECT_EQ(f.actions.countFor(&a), 0u);
    EXPECT_EQ(f.actions.size(), 1u);
    f.run(30);
    EXPECT_FLOAT_EQ(a.position().x, 30);
    EXPECT_FLOAT_EQ(b.position().x, 60);
}

// Time does not count for a node whose scene does not run.
TEST(ActionManager, InactiveNodesDoNotAdvance) {
    Frames f;
    Node n;
    f.actions.add(&n, plat::moveTo(0.1, {60, 0}));
    f.run(30);
    f.active = false;
    f.run(600);
    EXPECT_FLOAT_EQ(n.position().x, 30);
    f.active = true;
    f.run(30);
    EXPECT_FLOAT_EQ(n.position().x, 60);
}

// The activity test runs for each entry during the update; removing a node
// from inside it (as a node released mid-update would) kills its entries
// without touching the walk.
TEST(ActionManager, RemovalDuringUpdateIsDeferred) {
    ActionManager actions;
    auto victim = std::make_unique<Node>();
    Node other;
    actions.add(&other, plat::moveTo(0.1, {60, 0}));
    actions.add(victim.get(), plat::moveTo(0.1, {60, 0}));
    actions.add(victim.get(), plat::moveTo(0.1, {60, 0}));
    const Node* gone = victim.get();
    int asked_about_gone = 0;
    bool removed = false;
    actions.update(kFrame, [&](const Node* node) {
        if (node == gone) ++asked_about_gone;
        if (node == &other && !removed) {
            removed = true;
            actions.removeAllFor(victim.get());
            actions.add(&other, plat::moveBy(0.1, {0, 60}));
        }
        return true;
    });
    EXPECT_EQ(asked_about_gone, 0) << "a removed entry is skipped";
    EXPECT_EQ(actions.countFor(gone), 0u);
    EXPECT_EQ(actions.countFor(&other), 2u);
    EXPECT_FLOAT_EQ(other.position().y, 0) << "added during the update: steps next frame";
}

// Entries are found per node: removing some nodes' actions, finished ones
// swept out, and a node's actions killed mid-update leave the others running
// in the order they were run.
TEST(ActionManager, RemovalKeepsTheOthersInOrder) {
    Frames f;
    std::vector<std::unique_ptr<Node>> nodes;
    for (int i = 0; i < 8; ++i) {
        nodes.push_back(std::make_unique<Node>());
        // Two actions on one node: the later one wins each frame.
        f.actions.add(nodes.back().get(), plat::moveTo(0.1, {60, 0}));
        f.actions.add(nodes.back().get(), plat::moveTo(0.2, {0, 60}));
    }
    Node short_lived;
    f.actions.add(&short_lived, plat::delayTime(0.05));
    for (int i = 0; i < 8; i += 2) f.actions.removeAllFor(nodes[i].get());
    EXPECT_EQ(f.actions.size(), 9u);
    EXPECT_EQ(f.actions.countFor(nodes[0].get()), 0u);
    EXPECT_EQ(f.actions.countFor(nodes[1].get()), 2u);
    f.run(60);
    EXPECT_EQ(f.actions.countFor(&short_lived), 0u);
    EXPECT_EQ(f.actions.size(), 4u);
    f.actions.update(kFrame, [&](const Node* n) {
        if (n == nodes[1].get()) f.actions.removeAllFor(nodes[3].get());
        return true;
    });
    EXPECT_EQ(f.actions.countFor(nodes[3].get()), 0u);
    EXPECT_EQ(f.actions.countFor(nodes[5].get()), 1u);
    f.run(200);
    EXPECT_EQ(f.actions.size(), 0u);
    for (int i : {1, 5, 7}) EXPECT_EQ(nodes[i]->position(), (Vec2{0, 60})) << i;
    EXPECT_EQ(nodes[0]->position(), (Vec2{0, 0}));
    f.actions.add(nodes[1].get(), plat::moveBy(0.1, {10, 0}));
    EXPECT_EQ(f.actions.countFor(nodes[1].get()), 1u);
}

// A repeat reached part way through a frame, after a delay, cycles from the
// ticks the delay left over: the path is exact at every frame, whatever the
// frame size.
TEST(RepeatForever, ReachedMidSequenceKeepsItsCycle) {
    const Ticks frame_sizes[] = {10, 7, 13, 47};
    for (Ticks dt : frame_sizes) {
        SCOPED_TRACE("frames of " + std::to_string(dt) + " ticks");
        Frames f;
        Node n;
        f.actions.add(
            &n, plat::sequence(plat::delayTime(0.05),
                               plat::repeatForever(plat::sequence(plat::moveBy(0.1, {60, 0}),
                                                                  plat::moveBy(0.1, {-60, 0}))),
                               plat::hide()));
        auto expected_x = [](Ticks t) -> float {
            if (t <= 30) return 0;
            const Ticks u = (t - 30) % 120;
            return static_cast<float>(u <= 60 ? u : 120 - u);
        };
        while (f.now < 1000) {
            f.step(dt);
            ASSERT_NEAR(n.position().x, expected_x(f.now), 1e-2f) << "at tick " << f.now;
        }
        EXPECT_TRUE(n.isVisible()) << "nothing after an endless repeat runs";
        EXPECT_EQ(f.actions.size(), 1u);
    }
}

// An ease of an eased step applies the outer curve first; an ease of what is
// not one step of fixed duration is refused and the action runs uneased.
TEST(Ease, OfAnEaseAndOfASequence) {
    Frames f;
    Node twice;
    Node seq;
    f.actions.add(&twice, plat::easeBounceOut(plat::easeBackIn(plat::moveTo(1.0, {100, 0}))));
    f.actions.add(&seq, plat::easeBackIn(plat::sequence(plat::moveTo(0.5, {50, 0}),
                                                        plat::moveTo(0.5, {100, 0}))));
    f.run(300);
    EXPECT_NEAR(twice.position().x, 100 * plat::ease::backIn(plat::ease::bounceOut(0.5f)), 1e-3f);
    EXPECT_NEAR(seq.position().x, 50, 1e-3f);
    f.run(300);
    EXPECT_EQ(twice.position(), (Vec2{100, 0}));
    EXPECT_EQ(seq.position(), (Vec2{100, 0}));
}

// An action started and stepped on a node before it is run there goes on
// from where it is; a copy starts afresh.
TEST(ActionManager, RunsAStartedActionFromWhereItIs) {
    Frames f;
    Node n;
    Node other;
    plat::ActionPtr a = plat::sequence(plat::moveTo(0.1, {60, 0}), plat::moveTo(0.1, {0, 0}));
    plat::ActionPtr copy = a->clone();
    EXPECT_EQ(a->duration(), 120);
    a->start(&n);
    a->step(90);
    EXPECT_FLOAT_EQ(n.position().x, 30);
    f.actions.add(&n, std::move(a));
    f.actions.add(&other, std::move(copy));
    f.run(30);
    EXPECT_FLOAT_EQ(n.position().x, 0);
    EXPECT_FLOAT_EQ(other.position().x, 30);
    EXPECT_EQ(plat::repeatForever(plat::delayTime(1))->duration(), -1);
}

}  // namespace
