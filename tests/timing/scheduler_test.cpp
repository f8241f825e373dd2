// Schedules driven frame by frame with raw targets and keys, no engine: when
// calls fall due, in what order, and what a callback may do to the schedule.
#include "platform/scheduler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/node.h"

namespace {

using plat::Node;
using plat::ScheduleKey;
using plat::Scheduler;
using plat::Ticks;

constexpr Ticks kFrame = 10;  // 1/60 s

ScheduleKey key(unsigned char n) {
    ScheduleKey k{};
    k[0] = n;
    return k;
}

// Frames of a fixed size; `now` is the end of the frame being updated, so a
// callback records the frame it ran in.
struct Clock {
    Scheduler scheduler;
    Ticks now = 0;
    bool active = true;
    // Bumped by callbacks that capture only the clock.
    int tally = 0;

    void step(Ticks dt = kFrame) {
        now += dt;
        scheduler.update(dt, [this](const Node*) { return active; });
    }
    void run(Ticks total, Ticks dt = kFrame) {
        for (Ticks end = now + total; now < end;) step(std::min(dt, end - now));
    }
    // A callback that appends the frame end it ran in.
    std::function<void(float)> recorder(std::vector<Ticks>& out) {
        return [this, &out](float) { out.push_back(now); };
    }
};

TEST(Schedule, FirstCallComesOneFullIntervalAfterItIsMade) {
    Clock c;
    Node screen;
    c.run(35);  // made mid-way, not at a frame boundary of the interval
    std::vector<Ticks> calls;
    c.scheduler.schedule(&screen, key(1), c.recorder(calls), plat::toTicks(1.0), true);
    c.run(1200);
    EXPECT_EQ(calls, (std::vector<Ticks>{35 + 600, 35 + 1200}));
}

// The loading bar's 0.1 s tick: the n-th call lands at exactly n * 60 ticks
// whatever the frame size, so the 101st is at 10.1 s. A frame of several
// intervals catches up, each call reporting the interval.
TEST(Schedule, RepeatsNeverDrift) {
    const Ticks frame_sizes[] = {10, 7, 16, 1, 250};
    for (Ticks dt : frame_sizes) {
        SCOPED_TRACE("frames of " + std::to_string(dt) + " ticks");
        Clock c;
        Node screen;
        int calls = 0;
        c.scheduler.schedule(
            &screen, key(1),
            [&](float secs) {
                ++calls;
                EXPECT_FLOAT_EQ(secs, 0.1f);
            },
            plat::toTicks(0.1), true);
        while (c.now < plat::toTicks(10.1)) {
            c.step(std::min(dt, plat::toTicks(10.1) - c.now));
            ASSERT_EQ(calls, c.now / 60) << "at tick " << c.now;
        }
        EXPECT_EQ(calls, 101);
    }
}

// Within one long frame, the calls of all schedules come in time order, and
// a repeat made by a callback counts from the moment of that call.
TEST(Schedule, CallsWithinAFrameComeInTimeOrder) {
    Clock c;
    Node screen;
    std::string order;
    c.scheduler.schedule(
        &screen, key(1),
        [&](float) {
            order += 'A';
            if (order == "A") {
                c.scheduler.schedule(
                    &screen, key(2), [&](float) { order += 'B'; }, 100, true);
            }
        },
        60, true);
    c.scheduler.schedule(
        &screen, key(3), [&](float) { order += 'C'; }, 120, true);
    c.step(250);
    // A at 60 (makes B), A and C at 120 (A is older), B at 160, A at 180, A
    // and C at 240.
    EXPECT_EQ(order, "AACBAAC");
    c.step(30);
    EXPECT_EQ(order, "AACBAACB") << "B at 260";
}

// Scheduling a method again keeps one schedule and its phase; only the
// interval changes, from the last call on.
TEST(Schedule, ReschedulingChangesOnlyTheInterval) {
    struct Case {
        const char* name;
        double new_interval;
        std::vector<Ticks> expected;
    };
    const Case cases[] = {
        {"same interval: phase kept", 1.0, {600, 1200, 1800}},
        {"longer", 2.0, {1200}},
        {"shorter than the time counted: one call at once",
         0.4,
         {310, 540, 780, 1020, 1260, 1500, 1740}},
    };
    for (const auto& cs : cases) {
        SCOPED_TRACE(cs.name);
        Clock c;
        Node screen;
        std::vector<Ticks> calls;
        std::vector<Ticks> second;
        c.scheduler.schedule(&screen, key(1), c.recorder(calls), plat::toTicks(1.0), true);
        c.run(300);
        c.scheduler.schedule(&screen, key(1), c.recorder(second), plat::toTicks(cs.new_interval),
                             true);
        EXPECT_EQ(c.scheduler.size(), 1u);
        c.run(1500);
        EXPECT_EQ(calls, cs.expected);
        EXPECT_TRUE(second.empty()) << "the first callback stays";
    }
}

// The level's completion: every later request while one is pending changes
// nothing, so it runs once, 2.5 s after the first request.
TEST(Schedule, PendingOneShotKeepsItsFirstMoment) {
    Clock c;
    Node screen;
    std::vector<Ticks> calls;
    for (int i = 0; i < 50; ++i) {
        c.scheduler.schedule(&screen, key(1), c.recorder(calls), plat::toTicks(2.5), false);
        c.run(20);
    }
    c.run(1000);
    EXPECT_EQ(calls, (std::vector<Ticks>{1500}));
    EXPECT_FALSE(c.scheduler.isScheduled(&screen, key(1)));
    // Once it has run, a new request is a new call.
    c.scheduler.schedule(&screen, key(1), c.recorder(calls), plat::toTicks(0.5), false);
    c.run(600);
    EXPECT_EQ(calls, (std::vector<Ticks>{1500, 2000 + 300}));
}

// A one-shot of 0 s runs after the current handler has returned: from a
// touch handler (before the update) in this frame's update, from a callback
// later in the same update.
TEST(Schedule, ZeroDelayOneShotRunsAfterTheCurrentHandler) {
    Clock c;
    Node screen;
    std::string order;
    c.scheduler.schedule(
        &screen, key(1),
        [&](float) {
            order += "tick(";
            c.scheduler.schedule(
                &screen, key(2), [&](float) { order += "switch"; }, 0, false);
            order += ")";
        },
        plat::toTicks(0.1), true);
    c.run(50);
    EXPECT_EQ(order, "");
    c.step();
    EXPECT_EQ(order, "tick()switch");

    order.clear();
    c.scheduler.unschedule(&screen, key(1));
    c.scheduler.schedule(
        &screen, key(3), [&](float) { order += "hint"; }, 0, false);
    EXPECT_EQ(order, "") << "never from inside the request";
    c.step();
    EXPECT_EQ(order, "hint");
    EXPECT_EQ(c.scheduler.size(), 0u);
}

// A 0 s call that asks for itself again does not spin: the second waits for
// the next update.
TEST(Schedule, SelfRenewingZeroDelayCallRunsOncePerUpdate) {
    Clock c;
    Node screen;
    int calls = 0;
    std::function<void(float)> again = [&](float) {
        ++calls;
        c.scheduler.schedule(&screen, key(1), again, 0, false);
    };
    c.scheduler.schedule(&screen, key(1), again, 0, false);
    c.step();
    c.step();
    c.step();
    EXPECT_LE(calls, 6);
    EXPECT_GE(calls, 3);
    EXPECT_TRUE(c.scheduler.isScheduled(&screen, key(1)));
}

// Time counts only while the target's scene runs: a schedule of a scene
// not yet shown first fires one interval after the scene starts running.
TEST(Schedule, NothingCountsWhileInactive) {
    Clock c;
    Node screen;
    std::vector<Ticks> repeat_calls;
    std::vector<Ticks> once_calls;
    c.active = false;
    c.scheduler.schedule(&screen, key(1), c.recorder(repeat_calls), plat::toTicks(1.0), true);
    c.scheduler.schedule(&screen, key(2), c.recorder(once_calls), plat::toTicks(0.5), false);
    c.run(2000);
    c.step(1000);  // one long frame would cover both delays
    EXPECT_TRUE(repeat_calls.empty());
    EXPECT_TRUE(once_calls.empty());
    c.active = true;
    c.run(200);
    c.active = false;
    c.run(1000);
    c.active = true;
    c.run(1000);
    EXPECT_EQ(once_calls, (std::vector<Ticks>{3000 + 200 + 1000 + 100}));
    EXPECT_EQ(repeat_calls, (std::vector<Ticks>{4200 + 400, 4200 + 1000}));
}

// A callback may cancel itself or others; a cancelled call that was due in
// the same update does not run.
TEST(Schedule, CallbacksMayCancelThemselvesAndOthers) {
    Clock c;
    Node screen;
    Node other_screen;
    int own = 0;
    int others = 0;
    c.scheduler.schedule(
        &screen, key(1),
        [&](float) {
            if (++own == 3) c.scheduler.unschedule(&screen, key(1));
        },
        plat::toTicks(0.1), true);
    c.run(plat::toTicks(1.0));
    EXPECT_EQ(own, 3);
    EXPECT_FALSE(c.scheduler.isScheduled(&screen, key(1)));

    // Both due in the same frame; the first takes the other's screen away.
    c.scheduler.schedule(
        &screen, key(2), [&](float) { c.scheduler.unscheduleAll(&other_screen); }, 60, false);
    c.scheduler.schedule(
        &other_screen, key(2), [&](float) { ++others; }, 60, true);
    c.scheduler.schedule(
        &other_screen, key(3), [&](float) { ++others; }, 30, false);
    c.step(100);
    EXPECT_EQ(others, 1) << "only the call due before the cancel ran";
    EXPECT_EQ(c.scheduler.size(), 0u);
}

// A callback that adds many schedules while the scheduler walks its entries:
// the vector grows under the running callback, whose closure (small enough
// to live inside the entry) must not be read from the old storage.
TEST(Schedule, CallbackMayAddManySchedules) {
    Clock c;
    Node screen;
    c.scheduler.schedule(
        &screen, key(0),
        [&c, &screen](float) {
            for (unsigned char k = 1; k <= 100; ++k) {
                c.scheduler.schedule(
                    &screen, key(k), [&c](float) { ++c.tally; }, 0, false);
            }
        },
        kFrame, false);
    c.step();
    EXPECT_EQ(c.tally, 100);
    EXPECT_EQ(c.scheduler.size(), 0u);
}

// The same method on two screens is two schedules: cancelling one, or all of
// one screen's, leaves the other.
TEST(Schedule, CancelTakesOnlyThatTarget) {
    Clock c;
    Node a;
    Node b;
    std::vector<Ticks> a_calls;
    std::vector<Ticks> b_calls;
    c.scheduler.schedule(&a, key(1), c.recorder(a_calls), 60, true);
    c.scheduler.schedule(&a, key(2), c.recorder(a_calls), 90, false);
    c.scheduler.schedule(&b, key(1), c.recorder(b_calls), 60, true);
    c.scheduler.schedule(&b, key(2), c.recorder(b_calls), 90, false);
    c.scheduler.unschedule(&a, key(1));
    EXPECT_TRUE(c.scheduler.isScheduled(&b, key(1)));
    c.scheduler.unscheduleAll(&b);
    EXPECT_TRUE(c.scheduler.isScheduled(&a, key(2)));
    EXPECT_EQ(c.scheduler.size(), 1u);
    c.run(120);
    EXPECT_EQ(a_calls, (std::vector<Ticks>{90}));
    EXPECT_TRUE(b_calls.empty());
}

}  // namespace
