/*
 * Builds SDL events by hand, passes them to hog::EventRouter and checks what the game hears.
 * Results come back along two ways: handle() returns an Outcome, while a Recorder, given to the
 * router as its GameEvents, keeps the touch and lifecycle calls. Touches are checked straight
 * after handle(); background and foreground calls wait for settle(), so a test must settle before
 * it reads them. Each test or case makes its own Recorder and router, so no held button or finger
 * carries over.
 */
#include "hosts/sdl/event_router.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Outcome = hog::EventRouter::Outcome;
using plat::TouchPhase;

// Touches and lifecycle calls go into two separate lists, each in order of arrival, so a test can
// tell the order within one kind but not between the two.
struct Recorder : hog::GameEvents {
    struct Touch {
        TouchPhase phase;
        int id;
        float x, y;
    };
    std::vector<Touch> touches;
    std::vector<std::string> lifecycle;
    void touch(TouchPhase phase, int id, float x, float y) override {
        touches.push_back({phase, id, x, y});
    }
    void background() override { lifecycle.push_back("background"); }
    void foreground() override { lifecycle.push_back("foreground"); }
};

// The event starts zeroed, so whatever isn't set here reads as 0. The default `which` of 0 is an
// ordinary mouse; SDL_TOUCH_MOUSEID marks a press that SDL made up from a touch.
SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    return e;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
    return e;
}

// x and y are fractions of the window, 0 to 1, as SDL reports fingers, unlike the pixel positions
// of the mouse helpers.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event window(Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    return e;
}

SDL_Event ofType(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// A press, drag and release of the left button is one touch; other buttons
// and the mouse events SDL makes up from touches are not touches.
TEST(SdlEvents, LeftButtonIsOneTouch) {
    Recorder game;
    hog::EventRouter router(game, {1024, 768});
    router.handle(mouseMotion(5, 5));  // no button held: nothing
    router.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 10, 10));
    // Were this press taken, the recorded list would start with a Began at (10, 20).
    router.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 20, SDL_TOUCH_MOUSEID));
    router.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200));
    router.handle(mouseMotion(110, 210));
    // Comes while the real button is held, so only its `which` can keep it from being a second
    // Moved.
    router.handle(mouseMotion(120, 220, SDL_TOUCH_MOUSEID));
    router.handle(mouseButton(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 130, 230));
    router.handle(mouseMotion(140, 240));
    router.handle(mouseButton(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 1, 2));

    struct Want {
        TouchPhase phase;
        float x, y;
    };
    const Want want[] = {{TouchPhase::Began, 100, 200},
                         {TouchPhase::Moved, 110, 210},
                         {TouchPhase::Ended, 130, 230},
                         {TouchPhase::Began, 1, 2}};
    // Asserted, not expected: the loop indexes both lists and must not run past a shorter one.
    ASSERT_EQ(game.touches.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(game.touches[i].phase, want[i].phase);
        EXPECT_EQ(game.touches[i].x, want[i].x);
        EXPECT_EQ(game.touches[i].y, want[i].y);
    }
    // Ids are compared only with each other, so the router is free to number touches as it likes.
    EXPECT_EQ(game.touches[0].id, game.touches[2].id);
    EXPECT_NE(game.touches[3].id, game.touches[0].id) << "each press is a new touch";
}

// Fingers are touches of their own, at their place in the visible area.
TEST(SdlEvents, FingersAreTouchesOfTheirOwn) {
    Recorder game;
    hog::EventRouter router(game, {800, 600});
    // 0.5 of 800 is 400 and 0.25 of 600 is 150, the place expected for a[0] below.
    router.handle(finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    router.handle(finger(SDL_FINGERDOWN, 9, 0.0f, 1.0f));
    router.handle(finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f));
    // Finger 9 goes up while 7 is still down, so the Ended must carry the id of the second Began,
    // not of the latest touch to move.
    router.handle(finger(SDL_FINGERUP, 9, 0.1f, 0.9f));
    router.handle(finger(SDL_FINGERUP, 9, 0.1f, 0.9f));      // already up: nothing
    router.handle(finger(SDL_FINGERMOTION, 3, 0.5f, 0.5f));  // never down: nothing
    ASSERT_EQ(game.touches.size(), 4u);
    const auto& a = game.touches;
    EXPECT_EQ(a[0].phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(a[0].x, 400);
    EXPECT_FLOAT_EQ(a[0].y, 150);
    EXPECT_NE(a[0].id, a[1].id);
    EXPECT_EQ(a[2].phase, TouchPhase::Moved);
    EXPECT_EQ(a[2].id, a[0].id);
    EXPECT_FLOAT_EQ(a[2].x, 600);
    EXPECT_EQ(a[3].phase, TouchPhase::Ended);
    EXPECT_EQ(a[3].id, a[1].id);
}

// The window's and the app's lifecycle events reach the handlers; closing
// ends the loop; a lost renderer drops its textures.
TEST(SdlEvents, LifecycleEvents) {
    struct Case {
        const char* name;
        SDL_Event event;
        Outcome outcome;
        const char* handler;  // null: none
    };
    const Case cases[] = {
        {"minimised", window(SDL_WINDOWEVENT_MINIMIZED), Outcome::None, "background"},
        {"hidden", window(SDL_WINDOWEVENT_HIDDEN), Outcome::None, "background"},
        {"restored", window(SDL_WINDOWEVENT_RESTORED), Outcome::None, "foreground"},
        {"shown", window(SDL_WINDOWEVENT_SHOWN), Outcome::None, "foreground"},
        {"moved", window(SDL_WINDOWEVENT_MOVED), Outcome::None, nullptr},
        {"app to background", ofType(SDL_APP_WILLENTERBACKGROUND), Outcome::None, "background"},
        {"app to foreground", ofType(SDL_APP_DIDENTERFOREGROUND), Outcome::None, "foreground"},
        {"closed", ofType(SDL_QUIT), Outcome::Quit, nullptr},
        {"targets reset", ofType(SDL_RENDER_TARGETS_RESET), Outcome::TexturesLost, nullptr},
        {"device reset", ofType(SDL_RENDER_DEVICE_RESET), Outcome::TexturesLost, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder game;
        hog::EventRouter router(game, {1024, 768});
        EXPECT_EQ(router.handle(c.event), c.outcome);
        // The handler call waits for this; the outcome above has already come back from handle().
        router.settle();
        if (c.handler) {
            ASSERT_EQ(game.lifecycle.size(), 1u);
            EXPECT_EQ(game.lifecycle[0], c.handler);
        } else {
            EXPECT_TRUE(game.lifecycle.empty());
        }
        EXPECT_TRUE(game.touches.empty());
    }
}

// Once the first frame is up, a batch's window and app changes reach the game
// in order: a hide and a show that come together still pause and resume. Before
// it, only the last state counts: a window shown, hidden and shown again at
// once (X11 at start) never went to the background.
TEST(SdlEvents, WindowChangesKeepTheirOrder) {
    struct Case {
        const char* name;
        // Whether presented() is called before the batch, which is what picks between in-order
        // delivery and last state only.
        bool presented;
        std::vector<SDL_Event> batch;
        std::vector<std::string> handlers;
    };
    // Take shown, hidden, shown at start: without presented() the three changes collapse into the
    // last, one foreground. An exposed event changes no state, so minimised then exposed still
    // ends in background.
    const Case cases[] = {
        {"hidden then shown",
         true,
         {window(SDL_WINDOWEVENT_HIDDEN), window(SDL_WINDOWEVENT_SHOWN)},
         {"background", "foreground"}},
        {"minimised, exposed, restored",
         true,
         {window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_EXPOSED),
          window(SDL_WINDOWEVENT_RESTORED)},
         {"background", "foreground"}},
        {"restored, then minimised",
         true,
         {window(SDL_WINDOWEVENT_RESTORED), window(SDL_WINDOWEVENT_MINIMIZED)},
         {"foreground", "background"}},
        {"shown, then the app to the background",
         true,
         {window(SDL_WINDOWEVENT_SHOWN), ofType(SDL_APP_WILLENTERBACKGROUND)},
         {"foreground", "background"}},
        {"no state change",
         true,
         {window(SDL_WINDOWEVENT_EXPOSED), window(SDL_WINDOWEVENT_FOCUS_GAINED)},
         {}},
        {"start: shown, hidden, shown",
         false,
         {window(SDL_WINDOWEVENT_SHOWN), window(SDL_WINDOWEVENT_HIDDEN),
          window(SDL_WINDOWEVENT_SHOWN)},
         {"foreground"}},
        {"start: minimised then exposed",
         false,
         {window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_EXPOSED)},
         {"background"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Recorder game;
        hog::EventRouter router(game, {1024, 768});
        if (c.presented) router.presented();
        for (const SDL_Event& ev : c.batch) router.handle(ev);
        EXPECT_TRUE(game.lifecycle.empty()) << "before the batch settles";
        router.settle();
        // The second settle() must add nothing: the first has used up the batch, and a repeated
        // call would show as an extra entry in the exact comparison below.
        router.settle();
        EXPECT_EQ(game.lifecycle, c.handlers);
    }
}

}  // namespace
