#include "screens/loading_screen.h"

LoadingScreen::~LoadingScreen() = default;

std::unique_ptr<plat::Scene> LoadingScreen::createScene() {
    return plat::createSceneWith<LoadingScreen>();
}

bool LoadingScreen::init() {
    return plat::Screen::init();
}
bool LoadingScreen::onTouchBegan(plat::Touch*, plat::Event*) {
    return true;
}
void LoadingScreen::onTouchMoved(plat::Touch*, plat::Event*) {}
void LoadingScreen::onTouchEnded(plat::Touch*, plat::Event*) {}
void LoadingScreen::loadingProcess(float) {}
void LoadingScreen::replaceScreen(float) {}
