/*
 * Moves scenes through three owning slots: replaceScene fills pending_, applyPendingScene moves
 * that scene to running_, and a timed transition keeps the old one in outgoing_ until
 * advanceTransition destroys it. Engine::step applies the pending scene first and advances the
 * transition last, with touches and updates between. Each scene's own running_ flag is set when it
 * takes the running slot and cleared before it is destroyed.
 */
#include "platform/director.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/screen.h"

namespace plat {

namespace {
constexpr const char* kTag = "director";

void forgetClaims() {
    if (Engine* e = currentEngine()) e->touches().clearClaims();
}
}  // namespace

const char* toString(Transition::Kind kind) {
    switch (kind) {
        case Transition::Kind::None:
            return "none";
        case Transition::Kind::Fade:
            return "fade";
        case Transition::Kind::CrossFade:
            return "crossFade";
    }
    return "?";
}

Director::Director(Size visible_size) : visible_size_(visible_size) {}

Director::~Director() {
    clear();
}

// Engine's destructor calls this while it is the current engine, because nodes unregister from
// that one; the later call from ~Director then finds the slots empty.
void Director::clear() {
    // Newest first; none of them is in a handler now.
    pending_.reset();
    if (outgoing_) outgoing_->running_ = false;
    outgoing_.reset();
    if (running_) running_->running_ = false;
    running_.reset();
    transition_ = Transition::none();
    transition_elapsed_ = 0;
}

void Director::setVisibleArea(Size size, Vec2 origin) {
    visible_size_ = size;
    visible_origin_ = origin;
}

void Director::createView(const std::string& title) {
    has_view_ = true;
    view_title_ = title;
}

void Director::setAnimationInterval(double seconds) {
    Ticks t = toTicks(seconds);
    // The tick test also rejects a positive interval too short to make one tick. Both stored
    // intervals then keep their former values.
    if (!(seconds > 0) || t <= 0) {
        platformLog(LogPriority::Warn, kTag, "frame interval %f s ignored", seconds);
        return;
    }
    animation_interval_ = seconds;
    frame_interval_ = t;
}

void Director::runWithScene(std::unique_ptr<Scene> scene) {
    if (!scene) {
        platformLog(LogPriority::Warn, kTag, "runWithScene: no scene");
        return;
    }
    if (running_) {
        platformLog(LogPriority::Warn, kTag, "runWithScene: a scene runs already; replacing it");
        replaceScene(std::move(scene));
        return;
    }
    // Started at once rather than queued, as there is no old scene whose handler could be running.
    running_ = std::move(scene);
    running_->running_ = true;
    enter(running_.get(), Transition::none());
}

void Director::replaceScene(std::unique_ptr<Scene> scene, Transition t) {
    if (!scene) {
        platformLog(LogPriority::Warn, kTag, "replaceScene: no scene");
        return;
    }
    // Reported before the move below empties the pointer, so the observer also hears of requests
    // that a later one replaces.
    if (Engine* e = currentEngine(); e && e->observer()) e->observer()->onSceneRequested(*scene, t);
    // Two requests before the next frame: the later one wins.
    pending_ = std::move(scene);
    pending_transition_ = t;
}

float Director::transitionProgress() const {
    if (!outgoing_ || transition_.duration <= 0) return 0;
    float p = static_cast<float>(transition_elapsed_) / static_cast<float>(transition_.duration);
    return p > 1 ? 1 : p;
}

void Director::applyPendingScene() {
    // A request made during a transition waits for its end.
    if (!pending_ || outgoing_) return;
    Transition t = pending_transition_;
    // Reset before enter(), since an onEnter handler may call replaceScene and its new transition
    // must not be wiped.
    pending_transition_ = Transition::none();
    forgetClaims();
    if (t.kind == Transition::Kind::None || t.duration <= 0 || !running_) {
        std::unique_ptr<Scene> old = std::move(running_);
        if (old) old->running_ = false;
        // Its schedules, actions and listeners go with it, before the new
        // scene's first frame.
        old.reset();
        running_ = std::move(pending_);
        running_->running_ = true;
        enter(running_.get(), Transition::none());
        return;
    }
    // The old scene must leave running_ first, or the next move would destroy it. Its flag stays
    // set, so it is still updated while it fades.
    outgoing_ = std::move(running_);
    running_ = std::move(pending_);
    running_->running_ = true;
    transition_ = t;
    transition_elapsed_ = 0;
    enter(running_.get(), t);
}

void Director::advanceTransition(Ticks dt) {
    if (!outgoing_) return;
    // The frame that starts a transition counts too: 30 ticks at 10 per step end in the third
    // step.
    transition_elapsed_ += dt;
    if (transition_elapsed_ < transition_.duration) return;
    outgoing_->running_ = false;
    outgoing_.reset();
    transition_ = Transition::none();
    transition_elapsed_ = 0;
    forgetClaims();
}

void Director::enter(Scene* scene, const Transition& t) {
    if (Engine* e = currentEngine(); e && e->observer()) e->observer()->onSceneChange(*scene, t);
    // Collected first: an enter handler may add children to the scene.
    std::vector<Screen*> screens;
    // Only direct children of the scene are looked at; a Screen nested deeper gets no onEnter from
    // here.
    for (Node* child : scene->children()) {
        if (child->kind() == NodeKind::Screen) screens.push_back(static_cast<Screen*>(child));
    }
    for (Screen* s : screens) s->onEnter();
}

}  // namespace plat
