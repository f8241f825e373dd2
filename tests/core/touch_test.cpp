#include "platform/touch.h"

#include <gtest/gtest.h>

#include <limits>

#include "core_fixture.h"

using namespace plat;
using coretest::CoreTest;
using coretest::ProbeScreen;
using Events = std::vector<std::string>;

// A touch claimed by a button drawn above the screen never reaches the screen.
TEST_F(CoreTest, TopButtonSwallowsTheTouch) {
    ProbeScreen* s = runProbe();
    int presses = 0;
    addButton(s, {500, 400}, &presses);
    tap({500, 400});
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(s->events.empty());

    // Outside the button the screen gets it.
    tap({100, 100});
    EXPECT_EQ(presses, 1);
    EXPECT_EQ(s->events, (Events{"began", "ended"}));
}

// Of two overlapping buttons the one drawn on top is pressed, by z and then
// by order of adding, whatever the order of registering.
TEST_F(CoreTest, ListenersAreAskedInReverseDrawingOrder) {
    ProbeScreen* s = runProbe();
    int low = 0, high = 0, later = 0;
    addButton(s, {500, 400}, &high, 3);
    addButton(s, {500, 400}, &low, 0);
    tap({500, 400});
    EXPECT_EQ(high, 1);
    EXPECT_EQ(low, 0);
    addButton(s, {500, 400}, &later, 3);
    tap({500, 400});
    EXPECT_EQ(later, 1);
    EXPECT_EQ(high, 1);
}

TEST_F(CoreTest, MovesAndEndsReachOnlyTheClaimer) {
    ProbeScreen* s = runProbe();
    s->claim = false;
    int presses = 0;
    ImageButton* b = addButton(s, {500, 400}, &presses);

    // Unclaimed by the screen: its moves and end go nowhere.
    engine.queueTouch(TouchPhase::Began, 1, {100, 100});
    engine.queueTouch(TouchPhase::Moved, 1, {500, 400});
    engine.queueTouch(TouchPhase::Ended, 1, {500, 400});
    frame();
    EXPECT_EQ(s->events, (Events{"began"}));
    EXPECT_EQ(presses, 0);

    // Claimed by the button: sliding off and back tracks the pressed state;
    // the screen hears nothing.
    s->events.clear();
    engine.queueTouch(TouchPhase::Began, 2, {500, 400});
    frame();
    EXPECT_TRUE(b->isPressed());
    engine.queueTouch(TouchPhase::Moved, 2, {100, 100});
    frame();
    EXPECT_FALSE(b->isPressed());
    engine.queueTouch(TouchPhase::Ended, 2, {100, 100});
    frame();
    EXPECT_EQ(presses, 0);
    EXPECT_TRUE(s->events.empty());
}

TEST_F(CoreTest, ButtonTakesPressesWhenVisibleWhateverItsOpacity) {
    struct Case {
        const char* what;
        float sx, sy;
        std::uint8_t opacity;
        bool visible, menu_visible;
        bool pressed;
    };
    const Case cases[] = {
        {"plain", 1, 1, 255, true, true, true},         {"opacity 0", 1, 1, 0, true, true, true},
        {"scale 0", 0, 0, 255, true, true, false},      {"scale x 0", 0, 1, 255, true, true, false},
        {"scale y 0", 1, 0, 255, true, true, false},    {"hidden", 1, 1, 255, false, true, false},
        {"menu hidden", 1, 1, 255, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProbeScreen* s = nullptr;
        engine.director().replaceScene(probeScene(&s));
        frame();
        s->claim = false;
        int presses = 0;
        ImageButton* b = addButton(s, {500, 400}, &presses);
        b->setScale(c.sx, c.sy);
        b->setOpacity(c.opacity);
        b->setVisible(c.visible);
        b->parent()->setVisible(c.menu_visible);
        tap({500, 400});
        EXPECT_EQ(presses, c.pressed ? 1 : 0);
    }
}

// Overlay screens drop the screen's listener and its menus'; a menu made
// afterwards works, and another scene's listeners are untouched.
TEST_F(CoreTest, RemoveAllListenersTakesTheScreensOwnAndItsMenus) {
    ProbeScreen* s = runProbe();
    int old_presses = 0, new_presses = 0;
    addButton(s, {500, 400}, &old_presses);

    ProbeScreen* other = nullptr;
    auto other_scene = probeScene(&other);
    other->listenForTouches();
    EXPECT_EQ(engine.touches().size(), 3u);

    s->removeAllListeners();
    EXPECT_EQ(engine.touches().size(), 1u);
    EXPECT_EQ(engine.touches().countFor(other), 1u);

    tap({500, 400});
    tap({100, 100});
    EXPECT_EQ(old_presses, 0);
    EXPECT_TRUE(s->events.empty());

    addButton(s, {500, 400}, &new_presses);
    tap({500, 400});
    EXPECT_EQ(new_presses, 1);
}

// A handler that removes listeners, its own among them, mid-dispatch.
TEST_F(CoreTest, ListenerRemovedDuringATouchGetsNoEnd) {
    ProbeScreen* s = runProbe();
    s->on_began = [s] { s->removeAllListeners(); };
    engine.queueTouch(TouchPhase::Began, 1, {100, 100});
    frame();
    engine.queueTouch(TouchPhase::Ended, 1, {100, 100});
    frame();
    EXPECT_EQ(s->events, (Events{"began"}));
    EXPECT_EQ(engine.touches().size(), 0u);

    // Removing after the claim, before the end, also cuts the end off.
    s->on_began = nullptr;
    s->listenForTouches();
    s->events.clear();
    engine.queueTouch(TouchPhase::Began, 2, {100, 100});
    frame();
    s->removeAllListeners();
    engine.queueTouch(TouchPhase::Ended, 2, {100, 100});
    frame();
    EXPECT_EQ(s->events, (Events{"began"}));
}

// A button callback that adds a new button does not disturb the delivery.
TEST_F(CoreTest, ListenerAddedDuringDispatchWaitsForTheNextTouch) {
    ProbeScreen* s = runProbe();
    int second = 0;
    int first = 0;
    auto b = ImageButton::create("button.png", "button.png", [&](Node*) {
        ++first;
        for (int i = 0; i < 20; ++i) addButton(s, {500, 400}, &second, 1);
    });
    b->setPosition(500, 400);
    s->addChild(Menu::create(std::move(b)));
    tap({500, 400});
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    tap({500, 400});
    EXPECT_EQ(second, 1);
}

// Listeners of nodes outside the scene given are not asked.
TEST_F(CoreTest, DispatchAsksOnlyTheScenesListeners) {
    TouchDispatcher d;
    Node outside;
    auto scene = Scene::create();
    Node* inside = scene->addChild(std::make_unique<Node>());
    int asked_in = 0, asked_out = 0;
    auto make = [](int* n) {
        auto l = std::make_unique<TouchListener>();
        l->onTouchBegan = [n](Touch*, Event*) { return ++*n, true; };
        return l;
    };
    d.add(&outside, make(&asked_out));
    d.add(inside, make(&asked_in));
    Touch t;
    EXPECT_TRUE(d.dispatch(scene.get(), TouchPhase::Began, t));
    EXPECT_EQ(asked_in, 1);
    EXPECT_EQ(asked_out, 0);
    d.removeFor(inside);
    EXPECT_FALSE(d.dispatch(scene.get(), TouchPhase::Began, t));
}

// The host's record of touches: what was claimed, and that a touch begun
// during a scene change is dropped with its end.
TEST_F(CoreTest, ObserverHearsEachTouchAndWhetherItWasClaimed) {
    struct Obs : EngineObserver {
        std::vector<std::string> seen;
        void onTouch(TouchPhase phase, Vec2, bool claimed) override {
            seen.push_back(std::to_string(static_cast<int>(phase)) + (claimed ? "+" : "-"));
        }
    } obs;
    engine.setObserver(&obs);
    ProbeScreen* s = runProbe();
    s->claim = false;
    int presses = 0;
    addButton(s, {500, 400}, &presses);
    tap({500, 400});
    tap({10, 10});
    ProbeScreen* next = nullptr;
    engine.director().replaceScene(probeScene(&next), Transition::crossFade(1.0));
    frame();
    tap({10, 10});
    EXPECT_EQ(obs.seen, (std::vector<std::string>{"0+", "2+", "0-", "2-", "0-", "2-"}));
    EXPECT_TRUE(next->events.empty());
    engine.setObserver(nullptr);
}

// The order of asking follows the tree as it grows: a button added later on
// top, or inside a group drawn above, is asked first from the next touch on.
TEST_F(CoreTest, ListenerOrderFollowsNewChildren) {
    ProbeScreen* s = runProbe();
    int first = 0, above = 0, nested = 0;
    addButton(s, {500, 400}, &first, 1);
    tap({500, 400});
    EXPECT_EQ(first, 1);

    addButton(s, {500, 400}, &above, 1);
    tap({500, 400});
    EXPECT_EQ(above, 1);
    EXPECT_EQ(first, 1);

    // A group at z 2 is drawn above both, whatever its child's own z.
    Node* group = s->addChild(std::make_unique<Node>(), 2);
    group->setAnchor({0, 0});
    addButton(group, {500, 400}, &nested, -5);
    tap({500, 400});
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(above, 1);

    // Below 0 a child is drawn before its parent: the screen is asked first.
    int below = 0;
    addButton(s, {200, 200}, &below, -1);
    s->events.clear();
    tap({200, 200});
    EXPECT_EQ(below, 0);
    EXPECT_EQ(s->events, (Events{"began", "ended"}));
}

// A point that is not finite would pass every bounds test as false and reach
// the screen as if it were somewhere; it is refused before any listener.
TEST_F(CoreTest, PointsThatAreNotFiniteAreRefused) {
    ProbeScreen* s = runProbe();
    int presses = 0;
    addButton(s, {500, 400}, &presses);
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Vec2 points[] = {{inf, 400}, {500, -inf}, {nan, 400}, {500, nan}, {inf, inf}};
    for (const Vec2& p : points) {
        SCOPED_TRACE(testing::Message() << p.x << ", " << p.y);
        log.lines.clear();
        tap(p);
        EXPECT_TRUE(s->events.empty());
        EXPECT_EQ(presses, 0);
        // One line for the down and one for the up.
        EXPECT_EQ(log.count("is not a point, ignored"), 2);
    }
    // The next good touch is taken as ever.
    tap({100, 100});
    EXPECT_EQ(s->events, (Events{"began", "ended"}));
}
