// The game as `hog play` runs it, without the window: the engine with the
// SDL host's back ends, started as the app starts it, stepped by real
// elapsed time and fed touches in window coordinates. The frame loop only
// times and repeats `advance`; tests call it directly.
#pragma once

#include <memory>
#include <string>

#include "hosts/sdl/event_router.h"
#include "platform/ads.h"
#include "platform/decode_pool.h"
#include "platform/engine.h"

namespace hog {

// Logs every advert request; there is no advert network on a desktop.
class LoggingAds : public plat::AdsBackend {
public:
    void showBanner(int position_code) override;
    void showAdmobFullScreen() override;
    void showChartboostFullScreen() override;
};

class SdlGame : public GameEvents {
public:
    struct Options {
        plat::Size size{1024, 768};
        std::string assets;
        std::string store_file;  // empty: in memory only
        plat::FontMetrics* fonts = nullptr;
        plat::AudioBackend* audio = nullptr;
    };
    explicit SdlGame(Options options);
    ~SdlGame() override;
    SdlGame(const SdlGame&) = delete;
    SdlGame& operator=(const SdlGame&) = delete;

    plat::Engine& engine() { return *engine_; }

    // Globals as loaded, the entry hook, the context attributes, the launch.
    void launch();
    // Real seconds since the last call, as whole ticks with the remainder
    // carried on; steps only while the frame loop runs. Returns the ticks
    // stepped.
    plat::Ticks advance(double seconds);

    // A touch at a window point (origin top left, y down, in visible-size units).
    void touch(plat::TouchPhase phase, int id, float window_x, float window_y) override;

    // Each is passed on once per change, however often the window reports it.
    void background() override;
    void foreground() override;
    bool inBackground() const { return background_; }

private:
    // One line per screen entered, for whoever follows the game from outside.
    struct SceneLog : plat::EngineObserver {
        void onSceneChange(const plat::Scene& incoming, const plat::Transition&) override;
    };

    Options options_;
    plat::PngFolderImageSource images_;
    // Before the engine, so that it is gone before the workers stop.
    plat::DecodePool decoder_;
    LoggingAds ads_;
    SceneLog scene_log_;
    std::unique_ptr<plat::Engine> engine_;
    std::unique_ptr<plat::EngineScope> scope_;
    std::unique_ptr<plat::App> app_;
    std::int64_t carry_ = 0;  // nanosecond-ticks not yet stepped
    bool background_ = false;
};

// A stall longer than this (a debugger, a dragged window) counts as this much.
inline constexpr double kMaxFrameSeconds = 0.25;

}  // namespace hog
