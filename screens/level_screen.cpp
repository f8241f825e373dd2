/*
 * Passes init and onEnter straight to the base screen and claims every touch it is asked about;
 * moves, ends and the three timed callbacks do nothing, whatever time step they get.
 */
#include "screens/level_screen.h"

Level_screen::~Level_screen() = default;

std::unique_ptr<plat::Scene> Level_screen::createScene() {
    return plat::createSceneWith<Level_screen>();
}

void Level_screen::onEnter() {
    plat::Screen::onEnter();
}
bool Level_screen::init() {
    return plat::Screen::init();
}
bool Level_screen::onTouchBegan(plat::Touch*, plat::Event*) {
    return true;
}
void Level_screen::onTouchMoved(plat::Touch*, plat::Event*) {}
void Level_screen::onTouchEnded(plat::Touch*, plat::Event*) {}
void Level_screen::nextEnabled(float) {}
void Level_screen::prevEnabled(float) {}
void Level_screen::timethod(float) {}
