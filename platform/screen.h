// Scenes and screen layers. A screen is the only child of its scene; its
// build routine (`init`) creates its nodes, and the helpers below cover the
// layer factory, `createScene`, schedules of member functions and the
// one-by-one touch listener.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <new>
#include <string>

#include "platform/node.h"
#include "platform/time.h"

namespace plat {

class Event {};
class TouchListener;
struct Touch;

class Scene : public Node {
public:
    static std::unique_ptr<Scene> create();
    NodeKind kind() const override { return NodeKind::Scene; }
    // The screen class of the scene's screen layer, or "" when it has none.
    std::string screenClass() const;
    bool isRunning() const { return running_; }

private:
    friend class Director;
    Scene();
    bool running_ = false;
};

using ScheduleKey = std::array<unsigned char, 16>;

template <class M>
ScheduleKey scheduleKeyOf(M method) {
    static_assert(sizeof(M) <= sizeof(ScheduleKey), "member pointer too large");
    ScheduleKey key{};
    std::memcpy(key.data(), &method, sizeof(M));
    return key;
}

class Screen : public Node {
public:
    Screen();
    ~Screen() override;
    NodeKind kind() const override { return NodeKind::Screen; }

    // The layer's own set-up: sizes it to the visible area. Fails only when
    // no engine runs (or a test asks it to).
    virtual bool init();
    // The layer's own enter step; the host runs `onEnter` when the scene
    // becomes active.
    virtual void onEnter();

    virtual bool onTouchBegan(Touch* touch, Event* event);
    virtual void onTouchMoved(Touch* touch, Event* event);
    virtual void onTouchEnded(Touch* touch, Event* event);

    // The demangled class name ("Level_1").
    std::string className() const;

    // A one-by-one listener bound to this screen's touch handlers, swallowing
    // what it claims, at scene-graph priority. Owned by the dispatcher.
    TouchListener* listenForTouches();
    // Every touch listener of this screen and of the menus inside it.
    void removeAllListeners();

    // Repeating schedule; first call one full interval from now. Scheduling
    // a method again only changes its interval.
    template <class T>
    void schedule(void (T::*method)(float), double interval_seconds) {
        T* self = static_cast<T*>(this);
        scheduleImpl(
            scheduleKeyOf(method), [self, method](float dt) { (self->*method)(dt); },
            toTicks(interval_seconds), true);
    }
    // One call after the delay; while one is pending a second request adds
    // nothing. A delay of 0 runs after the current handler returns.
    template <class T>
    void scheduleOnce(void (T::*method)(float), double delay_seconds) {
        T* self = static_cast<T*>(this);
        scheduleImpl(
            scheduleKeyOf(method), [self, method](float dt) { (self->*method)(dt); },
            toTicks(delay_seconds), false);
    }
    template <class T>
    void unschedule(void (T::*method)(float)) {
        unscheduleImpl(scheduleKeyOf(method));
    }
    template <class T>
    bool isScheduled(void (T::*method)(float)) const {
        return isScheduledImpl(scheduleKeyOf(method));
    }

    // Tests make the next build fail to check the factory's failure path.
    static void failNextInitForTesting();

private:
    void scheduleImpl(const ScheduleKey& key, std::function<void(float)> fn, Ticks ticks,
                      bool repeat);
    void unscheduleImpl(const ScheduleKey& key);
    bool isScheduledImpl(const ScheduleKey& key) const;
};

// The layer factory: constructs, runs the build routine and yields the layer,
// or nothing when the build fails (the object is destroyed then).
template <class T>
std::unique_ptr<T> createLayer() {
    std::unique_ptr<T> layer(new (std::nothrow) T());
    if (!layer || !layer->init()) return nullptr;
    return layer;
}

// A new scene holding one new layer of `T`, or no child when its build failed.
template <class T>
std::unique_ptr<Scene> createSceneWith() {
    auto scene = Scene::create();
    if (auto layer = createLayer<T>()) scene->addChild(std::move(layer));
    return scene;
}

}  // namespace plat
