// Test-only natives of the activity stand-in: a launch on an engine whose
// ads back end is the JNI one, in stages the Java side checks one by one.
// Each stage runs on a fresh native thread, the game's thread on a device,
// so every advert request attaches and finds the class cached at load time.
#include <jni.h>

#include <memory>
#include <string>
#include <thread>

#include "hosts/android/jni_ads.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/screen.h"
#include "screens/level_selection.h"

namespace {

struct Game {
    hog::android::JniAdsBackend ads;
    // Real pictures, so that buttons have sizes a tap can hit.
    plat::PngFolderImageSource images{HOG_JNI_TEST_ASSETS};
    std::unique_ptr<plat::Engine> engine;
    std::unique_ptr<plat::EngineScope> scope;
};

std::unique_ptr<Game> g_game;

// The loading screen lasts about 10.1 s and fades for 1 s; a bound well past
// that turns a stuck launch into a failure instead of a hang.
constexpr plat::Ticks kLaunchBound = plat::toTicks(60);
constexpr plat::Ticks kFrame = 10;

bool showing(const char* screen_class) {
    const plat::Director& d = g_game->engine->director();
    return d.runningScene() && !d.inTransition() && !d.hasPendingScene() &&
           d.runningScene()->screenClass() == screen_class;
}

bool onNativeThread(bool (*stage)()) {
    bool ok = false;
    std::thread t([&] { ok = stage(); });
    t.join();
    return ok;
}

bool launchToMainMenu() {
    auto* app = plat::App::instance();
    if (!app) return false;  // the entry hook did not run
    g_game = std::make_unique<Game>();
    plat::Backends backends;
    backends.ads = &g_game->ads;
    backends.images = &g_game->images;
    backends.asset_folder = HOG_JNI_TEST_ASSETS;
    g_game->engine = std::make_unique<plat::Engine>(plat::Size{1024, 768}, std::move(backends));
    g_game->scope = std::make_unique<plat::EngineScope>(*g_game->engine);
    app->setContextAttributes();
    app->onLaunch();
    const plat::Ticks start = g_game->engine->now();
    while (!showing("HelloWorld")) {
        if (g_game->engine->now() - start > kLaunchBound) return false;
        g_game->engine->step(kFrame);
    }
    return true;
}

bool openLevelSelection() {
    if (!g_game || !showing("HelloWorld")) return false;
    g_game->engine->director().replaceScene(Level_screen::createScene());
    g_game->engine->step(kFrame);
    return showing("Level_screen");
}

// The level selection's "more" button asks for a Chartboost advert.
bool tapMore() {
    if (!g_game || !showing("Level_screen")) return false;
    constexpr plat::Vec2 kMore{70, 708};
    g_game->engine->queueTouch(plat::TouchPhase::Began, 1, kMore);
    g_game->engine->step(kFrame);
    g_game->engine->queueTouch(plat::TouchPhase::Ended, 1, kMore);
    g_game->engine->step(kFrame);
    return showing("Level_screen");
}

}  // namespace

extern "C" JNIEXPORT jboolean JNICALL
Java_com_studio_hiddenobjects_AppActivity_testLaunchToMainMenu(JNIEnv*, jclass) {
    return onNativeThread(launchToMainMenu) ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT jboolean JNICALL
Java_com_studio_hiddenobjects_AppActivity_testOpenLevelSelection(JNIEnv*, jclass) {
    return onNativeThread(openLevelSelection) ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT jboolean JNICALL
Java_com_studio_hiddenobjects_AppActivity_testTapMore(JNIEnv*, jclass) {
    return onNativeThread(tapMore) ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT void JNICALL Java_com_studio_hiddenobjects_AppActivity_testEnd(JNIEnv*,
                                                                                    jclass) {
    onNativeThread([] {
        if (g_game) {
            g_game->scope.reset();
            g_game->engine.reset();
        }
        g_game.reset();
        return true;
    });
}
