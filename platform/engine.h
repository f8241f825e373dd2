// The engine context: one per host. It owns the scene runner and the services
// and runs one frame at a time. Game code reaches the current engine through
// `engine()`; hosts and tests install one with `EngineScope`.
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/action.h"
#include "platform/ads.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/director.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scheduler.h"
#include "platform/store.h"
#include "platform/touch.h"

namespace plat {

class Label;
class Scene;

// Back ends a host plugs in; null entries get a stand-in.
struct Backends {
    ImageSource* images = nullptr;
    // Decodes pictures ahead on worker threads (drawing hosts); null: none.
    DecodePool* decoder = nullptr;
    FontMetrics* fonts = nullptr;
    AudioBackend* audio = nullptr;
    AdsBackend* ads = nullptr;
    std::unique_ptr<StoreFile> store_file;  // null: in memory only
    std::string asset_folder;               // for particle files and the like
};

class EngineObserver {
public:
    virtual ~EngineObserver() = default;
    // A scene change asked for; it takes effect at the start of the next frame.
    virtual void onSceneRequested(const Scene& /*incoming*/, const Transition& /*t*/) {}
    virtual void onSceneChange(const Scene& /*incoming*/, const Transition& /*t*/) {}
    virtual void onTouch(TouchPhase /*phase*/, Vec2 /*where*/, bool /*claimed*/) {}
    // A label made or given a new text.
    virtual void onLabelText(const Label& /*label*/) {}
};

class Engine {
public:
    Engine(Size visible_size, Backends backends);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    Director& director() { return director_; }
    Scheduler& scheduler() { return scheduler_; }
    ActionManager& actions() { return actions_; }
    TouchDispatcher& touches() { return touches_; }
    Store& store() { return *store_; }
    AudioEngine& audio() { return audio_; }
    Ads& ads() { return ads_; }
    TextureCache& textures() { return textures_; }
    FontMetrics& fonts() { return *fonts_; }
    const std::string& assetFolder() const { return asset_folder_; }

    // Input waits for the next frame's touch phase; a point that is not
    // finite is refused with one log line.
    void queueTouch(TouchPhase phase, int id, Vec2 screen_point);
    // One frame: apply a pending scene change; deliver touches; run schedules
    // and actions; advance the transition. Drawing is separate.
    void step(Ticks dt);
    void render(DrawList& out) const;
    // Game time: the ticks of every frame stepped so far.
    Ticks now() const { return now_; }
    std::uint64_t frameCount() const { return frames_; }
    // Whether a node belongs to a scene that runs this frame.
    bool isActive(const Node* node) const;

    void setObserver(EngineObserver* o) { observer_ = o; }
    EngineObserver* observer() const { return observer_; }

private:
    struct QueuedTouch {
        TouchPhase phase;
        int id;
        Vec2 point;
    };
    void deliver(const QueuedTouch& t);
    void drawScene(const Scene* scene, float alpha, DrawList& out) const;

    Director director_;
    Scheduler scheduler_;
    ActionManager actions_;
    TouchDispatcher touches_;
    std::unique_ptr<Store> store_;
    NullAudioBackend null_audio_;
    NullAdsBackend null_ads_;
    ApproxFontMetrics approx_fonts_;
    NullImageSource null_images_;
    AudioEngine audio_;
    Ads ads_;
    TextureCache textures_;
    FontMetrics* fonts_;
    std::string asset_folder_;
    // Vectors swapped a frame at a time and a few live touches found by id:
    // delivering a tap allocates nothing once they have grown.
    std::vector<QueuedTouch> touch_queue_;
    std::vector<QueuedTouch> touch_batch_;
    std::vector<Touch> live_touches_;
    Touch* liveTouch(int id);
    std::vector<Node*> update_stack_;
    Ticks now_ = 0;
    std::uint64_t frames_ = 0;
    EngineObserver* observer_ = nullptr;
};

// The engine the game runs in; aborts with a message when none is installed.
Engine& engine();
Engine* currentEngine();

class EngineScope {
public:
    explicit EngineScope(Engine& e);
    ~EngineScope();
    EngineScope(const EngineScope&) = delete;
    EngineScope& operator=(const EngineScope&) = delete;

private:
    Engine* previous_;
};

// The application object's base: records the one instance; the host calls
// its handlers.
class App {
public:
    App();
    virtual ~App();
    virtual bool onLaunch() = 0;
    virtual void onBackground() = 0;
    virtual void onForeground() = 0;
    virtual void setContextAttributes() {}
    static App* instance();
};

}  // namespace plat
