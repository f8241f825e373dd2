// Actions and schedules as a screen meets them inside the engine's frame:
// touches come before schedules, and a released scene takes its actions and
// schedules with it.
#include <gtest/gtest.h>

#include <string>

#include "platform/action.h"
#include "platform/engine.h"
#include "platform/node.h"
#include "platform/screen.h"
#include "platform/touch.h"

namespace {

using plat::Ticks;

constexpr Ticks kFrame = 10;

class TimedScreen : public plat::Screen {
public:
    std::string* trace = nullptr;

    void onEnter() override {
        Screen::onEnter();
        listenForTouches();
    }
    bool onTouchBegan(plat::Touch*, plat::Event*) override {
        *trace += "touch ";
        scheduleOnce(&TimedScreen::hint, 0);
        scheduleOnce(&TimedScreen::hint, 0);
        return true;
    }
    void hint(float) { *trace += "hint "; }
    void tick(float) { *trace += "tick "; }
};

struct Game {
    plat::Engine engine{{1024, 768}, {}};
    plat::EngineScope scope{engine};
    std::string trace;

    TimedScreen* show() {
        auto scene = plat::Scene::create();
        auto screen = plat::createLayer<TimedScreen>();
        screen->trace = &trace;
        TimedScreen* raw = scene->addChild(std::move(screen));
        if (!engine.director().runningScene()) {
            engine.director().runWithScene(std::move(scene));
        } else {
            engine.director().replaceScene(std::move(scene));
        }
        return raw;
    }
};

// A 0 s call asked for by a touch handler runs in the same frame, after the
// handler, and only once however often it was asked for.
TEST(EngineTiming, ZeroDelayFromATouchRunsInThatFrame) {
    Game g;
    g.show();
    g.engine.step(kFrame);
    g.engine.queueTouch(plat::TouchPhase::Began, 1, {100, 100});
    g.engine.step(kFrame);
    EXPECT_EQ(g.trace, "touch hint ");
    g.engine.step(kFrame);
    EXPECT_EQ(g.trace, "touch hint ");
}

// stopAllActions and a node's release both take its actions away; a plain
// scene change drops the old screen's actions and schedules with it.
TEST(EngineTiming, ReleasedNodesTakeTheirActionsAndSchedules) {
    Game g;
    TimedScreen* first = g.show();
    first->schedule(&TimedScreen::tick, 0.1);
    auto* sprite = first->addChild(std::make_unique<plat::Node>());
    sprite->runAction(plat::moveTo(1.0, {100, 0}));
    sprite->runAction(plat::repeatForever(plat::rotateTo(0.5, 90)));
    EXPECT_EQ(sprite->runningActionCount(), 2u);
    g.engine.step(60);
    EXPECT_EQ(g.trace, "tick ");
    EXPECT_FLOAT_EQ(sprite->position().x, 10);
    sprite->stopAllActions();
    EXPECT_EQ(sprite->runningActionCount(), 0u);
    g.engine.step(60);
    EXPECT_FLOAT_EQ(sprite->position().x, 10);

    first->runAction(plat::moveBy(1.0, {100, 0}));
    g.show();
    g.engine.step(kFrame);
    EXPECT_EQ(g.engine.actions().size(), 0u);
    EXPECT_EQ(g.engine.scheduler().size(), 0u);
    g.engine.step(600);
    EXPECT_EQ(g.trace, "tick tick ") << "no call reaches the released screen";
}

}  // namespace
