// Test-only natives of the activity stand-in: a launch on an engine whose
// ads back end is the JNI one, in stages the Java side checks one by one.
// Each stage runs on a fresh native thread, the game's thread on a device,
// so every advert request attaches and finds the class cached at load time.
#include <jni.h>

#include <memory>
#include <string>
#include <thread>

#include "hosts/android/jni_ads.h"
#include "platform/engine.h"
#include "platform/screen.h"
#include "screens/level_screen.h"

namespace {

struct Game {
    hog::android::JniAdsBackend ads;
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

}  // namespace

extern "C" JNIEXPORT jboolean JNICALL
Java_com_studio_hiddenobjects_AppActivity_testLaunchToMainMenu(JNIEnv*, jclass) {
    return onNativeThread(launchToMainMenu) ? JNI_TRUE : JNI_FALSE;
}

extern "C" JNIEXPORT jboolean JNICALL
Java_com_studio_hiddenobjects_AppActivity_testOpenLevelSelection(JNIEnv*, jclass) {
    return onNativeThread(openLevelSelection) ? JNI_TRUE : JNI_FALSE;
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
