/*
 * Defines the ten level classes from one macro, so they differ only in the record number they hand
 * to the shared gameplay.
 */
#include "levels/levels.h"

// createOwnScene goes through the class's own createScene, so Level_4 restarts as Level_4.
#define HOG_DEFINE_LEVEL(N)                                          \
    Level_##N::Level_##N() : LevelScene(levelRecord(N)) {}           \
    std::unique_ptr<plat::Scene> Level_##N::createScene() {          \
        return plat::createSceneWith<Level_##N>();                   \
    }                                                                \
    std::unique_ptr<plat::Scene> Level_##N::createOwnScene() const { \
        return createScene();                                        \
    }

HOG_DEFINE_LEVEL(1)
HOG_DEFINE_LEVEL(2)
HOG_DEFINE_LEVEL(3)
HOG_DEFINE_LEVEL(4)
HOG_DEFINE_LEVEL(5)
HOG_DEFINE_LEVEL(6)
HOG_DEFINE_LEVEL(7)
HOG_DEFINE_LEVEL(8)
HOG_DEFINE_LEVEL(9)
HOG_DEFINE_LEVEL(10)
