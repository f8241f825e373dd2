// The ten level scenes: each is the shared gameplay over its own record, and
// its own class, so that the level selection and restart make the right one.
#pragma once

#include <memory>

#include "levels/level_gameplay.h"

#define HOG_DECLARE_LEVEL(N)                                                                  \
    class Level_##N : public LevelScene {                                                     \
    public:                                                                                   \
        Level_##N();                                                                          \
        static std::unique_ptr<plat::Scene> createScene();                                    \
        static std::unique_ptr<Level_##N> create() { return plat::createLayer<Level_##N>(); } \
                                                                                              \
    protected:                                                                                \
        std::unique_ptr<plat::Scene> createOwnScene() const override;                         \
    };

HOG_DECLARE_LEVEL(1)
HOG_DECLARE_LEVEL(2)
HOG_DECLARE_LEVEL(3)
HOG_DECLARE_LEVEL(4)
HOG_DECLARE_LEVEL(5)
HOG_DECLARE_LEVEL(6)
HOG_DECLARE_LEVEL(7)
HOG_DECLARE_LEVEL(8)
HOG_DECLARE_LEVEL(9)
HOG_DECLARE_LEVEL(10)

#undef HOG_DECLARE_LEVEL
