/*
 * Tests how the director changes scenes: when the old one ends, what runs and draws during a
 * transition, and where touches go. Most tests start a busy scene, ask for a change, then step an
 * exact number of frames and look at both scenes. The old scene may be gone by then, so its end is
 * read from a shared flag that a Witness node sets in its destructor, not from the scene itself.
 */
#include <gtest/gtest.h>

#include "core_fixture.h"
#include "platform/action.h"
#include "platform/render.h"

using namespace plat;
using coretest::CoreTest;
using coretest::ProbeScreen;
using Events = std::vector<std::string>;

namespace {

// Tells when its scene is destroyed, even after the test body has returned.
struct Witness : Node {
    // Shares ownership of the flag with the test, so the destructor has somewhere to write
    // whichever of the two ends first.
    explicit Witness(std::shared_ptr<bool> gone) : gone_(std::move(gone)) {}
    ~Witness() override { *gone_ = true; }
    std::shared_ptr<bool> gone_;
};
using Flag = std::shared_ptr<bool>;
Flag flag() {
    return std::make_shared<bool>(false);
}

}  // namespace

class SceneChangeTest : public CoreTest {
protected:
    // A running probe screen with a witness, a 10-tick schedule, and a sprite
    // moving right by 1 point per tick for 10 s.
    ProbeScreen* busyScene(const Flag& gone, Sprite** mover) {
        ProbeScreen* s = nullptr;
        // Only asks for the change; the scene begins to run in the next frame, so callers step one
        // before they look at it.
        engine.director().replaceScene(probeScene(&s));
        s->addChild(std::make_unique<Witness>(gone));
        *mover = s->addChild(Sprite::create("button.png"));
        (*mover)->runAction(moveBy(10.0, {6000, 0}));
        // The interval equals one frame, so ticks counts the frames in which the screen ran.
        s->schedule(&ProbeScreen::tick, 10.0 / kTicksPerSecond);
        return s;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
};

TEST_F(SceneChangeTest, PlainReplaceEndsTheOldSceneAtTheNextFrame) {
    Flag gone = flag();
    Sprite* mover = nullptr;
    ProbeScreen* s = busyScene(gone, &mover);
    frames(3);
    EXPECT_EQ(s->entered, 1);
    EXPECT_EQ(s->ticks, 3);  // one interval per frame, from the first frame it runs
    EXPECT_EQ(engine.actions().size(), 1u);

    ProbeScreen* next = nullptr;
    engine.director().replaceScene(probeScene(&next));
    // Until the next frame the request changes nothing: the old scene is alive and running, and
    // the new one has not entered.
    EXPECT_FALSE(*gone);
    EXPECT_EQ(engine.director().runningScene(), s->scene());
    EXPECT_EQ(next->entered, 0);

    frame();
    EXPECT_TRUE(*gone);
    EXPECT_EQ(engine.director().runningScene(), next->scene());
    EXPECT_EQ(next->entered, 1);
    // The new screen schedules nothing and runs no action, so zero in both shows that the old
    // scene's entries went with it.
    EXPECT_EQ(engine.scheduler().size(), 0u);
    EXPECT_EQ(engine.actions().size(), 0u);
    EXPECT_EQ(engine.touches().size(), 1u);  // the new screen's own
}

// The handler goes on using its screen after asking for the change; the
// scene goes only at the start of the next frame.
TEST_F(SceneChangeTest, SceneReplacedFromItsOwnHandlersLivesUntilTheNextFrame) {
    Flag gone = flag();
    Sprite* mover = nullptr;
    ProbeScreen* s = busyScene(gone, &mover);
    frame();
    s->on_began = [&] {
        ProbeScreen* next = nullptr;
        engine.director().replaceScene(probeScene(&next));
        EXPECT_FALSE(*gone);
        // Writes to the screen after the request, which is valid only because the scene has not
        // been destroyed yet.
        s->claim = true;
    };
    engine.queueTouch(TouchPhase::Began, 1, {10, 10});
    frame();
    // This frame delivered the touch and took the request; the next one carries it out.
    EXPECT_FALSE(*gone);
    EXPECT_EQ(s->events, (Events{"began"}));
    frame();
    EXPECT_TRUE(*gone);
}

TEST_F(SceneChangeTest, FadeKeepsTheOutgoingSceneRunningAndBlocksTouches) {
    Flag gone = flag();
    Sprite* mover = nullptr;
    ProbeScreen* s = busyScene(gone, &mover);
    frames(2);
    int ticks_before = s->ticks;
    float x_before = mover->position().x;

    ProbeScreen* next = nullptr;
    engine.director().replaceScene(probeScene(&next), Transition::fade(1.0));
    // Scheduling on a screen that has not entered is allowed; its ticks start with the first frame
    // of the fade.
    next->schedule(&ProbeScreen::tick, 10.0 / kTicksPerSecond);
    frame();
    ASSERT_TRUE(engine.director().inTransition());
    EXPECT_EQ(engine.director().outgoingScene(), s->scene());
    EXPECT_TRUE(s->scene()->isRunning());
    EXPECT_EQ(next->entered, 1);

    // Taps during the fade reach neither scene, not even after it ends.
    engine.queueTouch(TouchPhase::Began, 1, {10, 10});
    // With the frame above this makes 30 of the fade's 60 frames.
    frames(29);
    EXPECT_GT(s->ticks, ticks_before + 25);
    // 30 frames at 10 points would move it 300; the bound leaves some room.
    EXPECT_GT(mover->position().x, x_before + 250);
    EXPECT_FALSE(*gone);
    EXPECT_EQ(next->ticks, 30);  // the incoming scene runs from the start
    frames(30);
    EXPECT_TRUE(*gone);
    EXPECT_FALSE(engine.director().inTransition());
    // The press was dropped during the fade, so its release after the end must not reach the new
    // screen either.
    engine.queueTouch(TouchPhase::Ended, 1, {10, 10});
    frame();
    EXPECT_TRUE(next->events.empty());

    // A fresh touch arrives, so the block ended with the fade.
    tap({10, 10});
    EXPECT_EQ(next->events, (Events{"began", "ended"}));
}

TEST_F(SceneChangeTest, FadeDrawsThroughBlack) {
    Flag gone = flag();
    Sprite* mover = nullptr;
    busyScene(gone, &mover);
    frame();
    auto incoming = Scene::create();
    incoming->addChild(Sprite::create("bg.png"));
    engine.director().replaceScene(std::move(incoming), Transition::fade(1.0));
    frame();     // starts; 10 of 600 ticks gone
    frames(14);  // a quarter through

    DrawList out;
    engine.render(out);
    // The outgoing picture comes first and the fill lies over it. The cover goes from 0 to full in
    // the first half, so a quarter of the way through it is at 0.5.
    ASSERT_EQ(out.commands.size(), 2u);
    EXPECT_EQ(out.commands[0].texture->name, "button.png");
    EXPECT_EQ(out.commands[1].kind, DrawCommand::Kind::Fill);
    EXPECT_NEAR(out.commands[1].alpha, 0.5f, 1e-4f);

    frames(30);  // three quarters
    // The same list is used again and still holds two commands, so render replaces the earlier
    // content. In the second half the incoming scene is drawn and the cover fades away: 45 of 60
    // frames leaves 0.5.
    engine.render(out);
    ASSERT_EQ(out.commands.size(), 2u);
    EXPECT_EQ(out.commands[0].texture->name, "bg.png");
    EXPECT_NEAR(out.commands[1].alpha, 0.5f, 1e-4f);
}

TEST_F(SceneChangeTest, CrossFadeDrawsTheIncomingSceneOverTheOutgoing) {
    Flag gone = flag();
    Sprite* mover = nullptr;
    busyScene(gone, &mover);
    frame();
    auto incoming = Scene::create();
    incoming->addChild(Sprite::create("bg.png"));
    engine.director().replaceScene(std::move(incoming), Transition::crossFade(2.0));
    frame();
    frames(59);  // 600 of 1200 ticks

    DrawList out;
    engine.render(out);
    ASSERT_EQ(out.commands.size(), 2u);
    EXPECT_EQ(out.commands[0].texture->name, "button.png");
    // The outgoing picture keeps full alpha; only the incoming one, drawn later and so on top, is
    // partly transparent.
    EXPECT_FLOAT_EQ(out.commands[0].alpha, 1);
    EXPECT_EQ(out.commands[1].texture->name, "bg.png");
    EXPECT_NEAR(out.commands[1].alpha, 0.5f, 1e-4f);
}

// A change asked for during a transition waits for its end.
TEST_F(SceneChangeTest, ReplaceDuringATransitionWaitsForItsEnd) {
    Flag gone = flag();
    Sprite* mover = nullptr;
    busyScene(gone, &mover);
    frame();
    ProbeScreen* second = nullptr;
    ProbeScreen* third = nullptr;
    engine.director().replaceScene(probeScene(&second), Transition::fade(1.0));
    frame();
    Flag second_gone = flag();
    second->addChild(std::make_unique<Witness>(second_gone));
    // This change has no transition of its own, yet it still has to wait for the running fade.
    engine.director().replaceScene(probeScene(&third));
    frames(30);
    // During a transition runningScene is already the incoming scene; the one on its way out is
    // outgoingScene.
    EXPECT_EQ(engine.director().runningScene(), second->scene());
    EXPECT_EQ(third->entered, 0);
    frames(30);  // the fade ends in this frame
    EXPECT_TRUE(*gone);
    frame();
    EXPECT_TRUE(*second_gone);
    EXPECT_EQ(engine.director().runningScene(), third->scene());
    EXPECT_EQ(third->entered, 1);
}

TEST_F(SceneChangeTest, IsActiveOnlyForNodesOfRunningScenes) {
    // No frame is stepped in this test, so runWithScene makes its scene active at once, unlike
    // replaceScene.
    ProbeScreen* s = runProbe();
    Node* n = s->addChild(std::make_unique<Node>());
    EXPECT_TRUE(engine.isActive(n));
    ProbeScreen* pending = nullptr;
    // The local variable still owns this scene and the director never gets it, so its nodes are
    // not active.
    auto scene = probeScene(&pending);
    EXPECT_FALSE(engine.isActive(pending));
    // Belongs to no scene at all.
    Node loose;
    EXPECT_FALSE(engine.isActive(&loose));
}

TEST_F(CoreTest, LayerFactoryFailsOnceWhenTold) {
    // The next init uses up the request, so the second scene below is built normally.
    Screen::failNextInitForTesting();
    auto failed = createSceneWith<ProbeScreen>();
    // A failed layer still gives a scene, only without children or a class name, so callers must
    // check for the child.
    EXPECT_EQ(failed->childCount(), 0u);
    EXPECT_EQ(failed->screenClass(), "");
    auto ok = createSceneWith<ProbeScreen>();
    ASSERT_EQ(ok->childCount(), 1u);
    EXPECT_EQ(ok->screenClass(), "coretest::ProbeScreen");
    // A new screen takes the size of the engine's visible area.
    EXPECT_EQ(ok->children()[0]->contentSize(), (Size{1024, 768}));
}

// A plain TEST, without the fixture, so no engine is in scope; init then returns false and the
// factory gives null instead of a half-built screen.
TEST(ScreenWithoutEngine, InitFails) {
    EXPECT_EQ(createLayer<ProbeScreen>(), nullptr);
}
