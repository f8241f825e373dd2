// SDL's events as the game meets them: the left mouse button and touches as
// one-by-one touches, each with an id of its own (the mouse events SDL makes
// up from touches are left out); the window minimised, hidden or restored and
// the app's lifecycle events as the background and foreground handlers.
#pragma once

#include <SDL.h>

#include <map>
#include <vector>

#include "platform/geometry.h"
#include "platform/touch.h"

namespace hog {

// What the events reach: the game (SdlGame), or a recorder in tests.
class GameEvents {
public:
    virtual ~GameEvents() = default;
    // At a window point: origin top left, y down, in visible-size units.
    virtual void touch(plat::TouchPhase phase, int id, float window_x, float window_y) = 0;
    virtual void background() = 0;
    virtual void foreground() = 0;
};

class EventRouter {
public:
    enum class Outcome { None, Quit, TexturesLost };

    // `visible` scales touch positions, which SDL gives as 0..1 of the window.
    EventRouter(GameEvents& game, plat::Size visible) : game_(game), visible_(visible) {}
    Outcome handle(const SDL_Event& e);
    // After a batch of events: the window's changes reach the game in the
    // order they came, so a hide and a show in one batch still pause and
    // resume. Until the first frame is up only the last state counts: SDL on
    // X11 reports a new window shown, hidden and shown again, which is no
    // trip to the background.
    void settle();
    // The first frame has been presented.
    void presented() { presented_ = true; }

private:
    void touch(const SDL_Event& e);

    GameEvents& game_;
    plat::Size visible_;
    int next_id_ = 1;
    int mouse_id_ = 0;
    enum class Visibility { Hidden, Shown };
    std::vector<Visibility> window_;  // this batch's changes, in order
    bool presented_ = false;
    std::map<SDL_FingerID, int> fingers_;
};

}  // namespace hog
