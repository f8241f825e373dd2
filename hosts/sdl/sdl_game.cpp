#include "hosts/sdl/sdl_game.h"

#include <algorithm>
#include <cmath>

#include "hosts/common/host_common.h"
#include "platform/log.h"

namespace hog {

namespace {
constexpr const char* kAdsTag = "ads";
}

void LoggingAds::showBanner(int position_code) {
    plat::platformLog(plat::LogPriority::Info, kAdsTag, "banner requested at position %d",
                      position_code);
}

void LoggingAds::showAdmobFullScreen() {
    plat::platformLog(plat::LogPriority::Info, kAdsTag, "AdMob full-screen advert requested");
}

void LoggingAds::showChartboostFullScreen() {
    plat::platformLog(plat::LogPriority::Info, kAdsTag, "Chartboost full-screen advert requested");
}

SdlGame::SdlGame(Options options)
    : options_(std::move(options)),
      images_(options_.assets, plat::PngFolderImageSource::Decode::OnFirstUse) {
    plat::Backends b;
    b.images = &images_;
    b.decoder = &decoder_;
    b.fonts = options_.fonts;
    b.audio = options_.audio;
    b.ads = &ads_;
    b.asset_folder = options_.assets;
    b.store_file = gameStoreFile(options_.store_file);
    engine_ = std::make_unique<plat::Engine>(options_.size, std::move(b));
    engine_->setObserver(&scene_log_);
    scope_ = std::make_unique<plat::EngineScope>(*engine_);
}

void SdlGame::SceneLog::onSceneChange(const plat::Scene& incoming, const plat::Transition&) {
    plat::platformLog(plat::LogPriority::Info, "sdl", "screen %s", incoming.screenClass().c_str());
}

SdlGame::~SdlGame() {
    // The app object goes before the engine, as in the headless host; neither
    // writes the store, so nothing reaches the file that the game did not flush.
    app_.reset();
    scope_.reset();
    engine_.reset();
}

void SdlGame::launch() {
    app_ = startApp();
}

plat::Ticks SdlGame::advance(double seconds) {
    if (!(seconds > 0)) seconds = 0;
    seconds = std::min(seconds, kMaxFrameSeconds);
    auto& director = engine_->director();
    if (!director.isAnimating()) {
        // Stopped time is not owed to the game when it starts again.
        carry_ = 0;
        return 0;
    }
    // Counted in whole nanoseconds times ticks per second, so that the carry
    // is exact and frames of equal length always add up.
    carry_ += std::llround(seconds * 1e9) * plat::kTicksPerSecond;
    const plat::Ticks ticks = carry_ / 1'000'000'000;
    carry_ %= 1'000'000'000;
    if (ticks > 0) engine_->step(ticks);
    return ticks;
}

void SdlGame::touch(plat::TouchPhase phase, int id, float window_x, float window_y) {
    const plat::Size size = engine_->director().visibleSize();
    engine_->queueTouch(phase, id, {window_x, size.height - window_y});
}

void SdlGame::background() {
    if (background_) return;
    background_ = true;
    plat::platformLog(plat::LogPriority::Info, "sdl", "in the background");
    if (app_) app_->onBackground();
}

void SdlGame::foreground() {
    if (!background_) return;
    background_ = false;
    plat::platformLog(plat::LogPriority::Info, "sdl", "in the foreground");
    if (app_) app_->onForeground();
}

}  // namespace hog
