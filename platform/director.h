// The scene runner: the visible area, the frame loop's switches and the
// running scene. Scene changes are queued and applied at the start of the
// next frame, so a scene is never destroyed while one of its handlers runs.
#pragma once

#include <memory>
#include <string>

#include "platform/geometry.h"
#include "platform/time.h"

namespace plat {

class Scene;

struct Transition {
    enum class Kind { None, Fade, CrossFade };
    Kind kind = Kind::None;
    Ticks duration = 0;

    static Transition none() { return {}; }
    // Through black: the outgoing scene fades out, then the incoming one in.
    static Transition fade(double seconds) { return {Kind::Fade, toTicks(seconds)}; }
    static Transition crossFade(double seconds) { return {Kind::CrossFade, toTicks(seconds)}; }
};

const char* toString(Transition::Kind kind);

struct ContextAttributes {
    int red = 8, green = 8, blue = 8, alpha = 8, depth = 24, stencil = 8;
};

class Director {
public:
    explicit Director(Size visible_size);
    ~Director();

    Size visibleSize() const { return visible_size_; }
    Vec2 visibleOrigin() const { return visible_origin_; }
    void setVisibleArea(Size size, Vec2 origin = {});

    // The host's view. A host that has none lets the game create one.
    bool hasView() const { return has_view_; }
    void createView(const std::string& title);
    void setHostHasView(bool has) { has_view_ = has; }
    const std::string& viewTitle() const { return view_title_; }
    void setContextAttributes(const ContextAttributes& a) { attributes_ = a; }
    const ContextAttributes& contextAttributes() const { return attributes_; }

    void setDisplayStats(bool on) { display_stats_ = on; }
    bool displayStats() const { return display_stats_; }
    void setAnimationInterval(double seconds);
    Ticks frameInterval() const { return frame_interval_; }
    double animationInterval() const { return animation_interval_; }
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }

    void runWithScene(std::unique_ptr<Scene> scene);
    void replaceScene(std::unique_ptr<Scene> scene, Transition t = Transition::none());

    Scene* runningScene() const { return running_.get(); }
    // The scene being faded out during a transition, else null.
    Scene* outgoingScene() const { return outgoing_.get(); }
    bool inTransition() const { return outgoing_ != nullptr; }
    const Transition& transition() const { return transition_; }
    // 0..1 through the current transition.
    float transitionProgress() const;
    // Scenes receive touches only outside transitions.
    bool acceptsTouches() const { return running_ && !outgoing_ && !pending_; }
    bool hasPendingScene() const { return pending_ != nullptr; }

    // Frame steps, called by the engine in this order. A change requested
    // during a transition waits until that transition has ended.
    void applyPendingScene();
    void advanceTransition(Ticks dt);
    // Destroys every scene (the engine's teardown).
    void clear();

private:
    void enter(Scene* scene, const Transition& t);

    Size visible_size_;
    Vec2 visible_origin_;
    bool has_view_ = true;
    std::string view_title_;
    ContextAttributes attributes_;
    bool display_stats_ = true;
    double animation_interval_ = 1.0 / 60.0;
    Ticks frame_interval_ = kTicksPerSecond / 60;
    bool animating_ = true;

    std::unique_ptr<Scene> running_;
    std::unique_ptr<Scene> outgoing_;
    std::unique_ptr<Scene> pending_;
    Transition pending_transition_;
    Transition transition_;
    Ticks transition_elapsed_ = 0;
};

}  // namespace plat
