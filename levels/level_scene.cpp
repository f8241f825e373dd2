/*
 * Passes init and onEnter on to plat::Screen and does nothing with touches.
 */
#include "levels/level_scene.h"

// Keeps a reference, so the record must outlive the scene.
LevelScene::LevelScene(const LevelDescription& d) : description(d) {}

LevelScene::~LevelScene() = default;

bool LevelScene::init() {
    if (!plat::Screen::init()) return false;
    return true;
}

void LevelScene::onEnter() {
    plat::Screen::onEnter();
}

bool LevelScene::onTouchBegan(plat::Touch*, plat::Event*) {
    return false;
}
void LevelScene::onTouchMoved(plat::Touch*, plat::Event*) {}
void LevelScene::onTouchEnded(plat::Touch*, plat::Event*) {}
