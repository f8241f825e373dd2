/*
 * Starts the game for the host, and stops and restarts its animation and music as the app leaves
 * and returns to the front. A launch sets up the view and frame rate, puts the loading screen up,
 * then fills the progress globals from the store. When the store lacks the first-run marker,
 * default values are written first, so both kinds of launch read through the same path. The key
 * names used here and in progressKeys must stay alike, since saved values are found by them.
 */
#include "app/app_delegate.h"

#include "app/entry.h"
#include "app/globals.h"
#include "platform/log.h"
#include "platform/screen.h"
#include "screens/loading_screen.h"

const std::vector<std::string>& hog::progressKeys() {
    static const std::vector<std::string> keys = {"isRunMoreThanOnce", "get_Hints", "Get_Level",
                                                  "Get_Current_Level"};
    return keys;
}

AppDelegate::AppDelegate() = default;

AppDelegate::~AppDelegate() = default;

std::unique_ptr<plat::App> AppDelegate::create() {
    // Here, inside the class, the private base is in reach.
    return std::unique_ptr<plat::App>(new AppDelegate);
}

bool AppDelegate::onLaunch() {
    plat::Engine& eng = plat::engine();
    plat::Director& director = eng.director();
    // The Android host has always made its view by now; only a bare host has not.
    if (!director.hasView()) director.createView("My Game");
    director.setDisplayStats(false);
    director.setAnimationInterval(1.0 / 60);

    // The loading screen is built before any saved key is read.
    director.runWithScene(LoadingScreen::createScene());

    plat::Store& store = eng.store();
    // Without this check every launch would overwrite the saved progress with the defaults below.
    if (!store.getBool("isRunMoreThanOnce")) {
        store.setBool("isRunMoreThanOnce", true);
        store.setInt("get_Hints", 1000000);
        store.setInt("Get_Level", Default_Level);
        store.setInt("Get_Current_Level", Current_Level);
        store.flush();
    }

    // These globals are filled only after LoadingScreen::createScene has run, so that call cannot
    // rely on them.
    Level = store.getInt("Get_Level");
    plat::debugLog("Get_Level============================================%d", Level);
    Current_Level_Int = store.getInt("Get_Current_Level");
    plat::debugLog("Current_Level_Int========================================%d",
                   Current_Level_Int);
    HINTS = store.getInt("get_Hints");
    plat::debugLog("HINTS===%d", HINTS);
    return true;
}

void AppDelegate::onBackground() {
    plat::engine().director().stopAnimation();
    plat::engine().audio().pauseBackgroundMusic();
}

void AppDelegate::onForeground() {
    plat::engine().director().startAnimation();
    plat::engine().audio().resumeBackgroundMusic();
}

void AppDelegate::setContextAttributes() {
    plat::ContextAttributes attributes;
    attributes.red = 8;
    attributes.green = 8;
    attributes.blue = 8;
    attributes.alpha = 8;
    attributes.depth = 24;
    attributes.stencil = 8;
    plat::engine().director().setContextAttributes(attributes);
}
