/*
 * Passes init and onEnter straight to the base screen, claims every touch it is asked about by
 * returning true, and leaves moves, ends and both button methods empty.
 */
#include "screens/hello_world.h"

HelloWorld::~HelloWorld() = default;

std::unique_ptr<plat::Scene> HelloWorld::createScene() {
    return plat::createSceneWith<HelloWorld>();
}

void HelloWorld::onEnter() {
    plat::Screen::onEnter();
}
bool HelloWorld::init() {
    return plat::Screen::init();
}
bool HelloWorld::onTouchBegan(plat::Touch*, plat::Event*) {
    return true;
}
void HelloWorld::onTouchMoved(plat::Touch*, plat::Event*) {}
void HelloWorld::onTouchEnded(plat::Touch*, plat::Event*) {}
void HelloWorld::play_method() {}
void HelloWorld::sound_method() {}
