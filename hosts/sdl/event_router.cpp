/*
 * Sorts SDL's events into two streams for the game. Mouse and finger events go out as touches as
 * soon as handle() sees them, while changes of visibility are queued and reach the game only when
 * the caller runs settle() after the batch. Quitting and lost textures are returned to the caller
 * to act on. Mouse and fingers draw their touch ids from one counter, so a click and a finger held
 * together stay distinct.
 */
#include "hosts/sdl/event_router.h"

namespace hog {

EventRouter::Outcome EventRouter::handle(const SDL_Event& e) {
    switch (e.type) {
        case SDL_QUIT:
            return Outcome::Quit;
        // In line with the window's own changes, so that the last one wins.
        case SDL_APP_WILLENTERBACKGROUND:
            window_.push_back(Visibility::Hidden);
            return Outcome::None;
        case SDL_APP_DIDENTERFOREGROUND:
            window_.push_back(Visibility::Shown);
            return Outcome::None;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            return Outcome::TexturesLost;
        case SDL_WINDOWEVENT:
            if (e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                e.window.event == SDL_WINDOWEVENT_HIDDEN)
                window_.push_back(Visibility::Hidden);
            else if (e.window.event == SDL_WINDOWEVENT_RESTORED ||
                     e.window.event == SDL_WINDOWEVENT_SHOWN)
                window_.push_back(Visibility::Shown);
            return Outcome::None;
        default:
            touch(e);
            return Outcome::None;
    }
}

void EventRouter::settle() {
    // Before the first frame, a batch of Shown, Hidden, Shown shrinks to its last entry, so the
    // game gets one foreground() and no background().
    if (!presented_ && window_.size() > 1) window_.erase(window_.begin(), window_.end() - 1);
    for (Visibility v : window_) {
        if (v == Visibility::Hidden)
            game_.background();
        else
            game_.foreground();
    }
    window_.clear();
}

void EventRouter::touch(const SDL_Event& e) {
    const plat::Size size = visible_;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return;
            // A press whose release never came (it happened outside) ends first.
            if (mouse_id_)
                game_.touch(plat::TouchPhase::Cancelled, mouse_id_, e.button.x, e.button.y);
            // Ids start at 1, which leaves 0 in mouse_id_ to mean that no press is open; moves and
            // releases are ignored while it is 0.
            mouse_id_ = next_id_++;
            game_.touch(plat::TouchPhase::Began, mouse_id_, e.button.x, e.button.y);
            return;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouse_id_) return;
            game_.touch(plat::TouchPhase::Moved, mouse_id_, e.motion.x, e.motion.y);
            return;
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT ||
                !mouse_id_)
                return;
            game_.touch(plat::TouchPhase::Ended, mouse_id_, e.button.x, e.button.y);
            mouse_id_ = 0;
            return;
        case SDL_FINGERDOWN: {
            const int id = next_id_++;
            fingers_[e.tfinger.fingerId] = id;
            // Finger positions are fractions of the window: x = 0.25 on a visible width of 800
            // gives 200. Mouse positions are passed on unscaled.
            game_.touch(plat::TouchPhase::Began, id, e.tfinger.x * size.width,
                        e.tfinger.y * size.height);
            return;
        }
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            auto it = fingers_.find(e.tfinger.fingerId);
            if (it == fingers_.end()) return;
            const bool up = e.type == SDL_FINGERUP;
            game_.touch(up ? plat::TouchPhase::Ended : plat::TouchPhase::Moved, it->second,
                        e.tfinger.x * size.width, e.tfinger.y * size.height);
            // Erased only after the call above has used the id it holds.
            if (up) fingers_.erase(it);
            return;
        }
        default:
            return;
    }
}

}  // namespace hog
