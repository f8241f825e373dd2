// The level gameplay shared by all ten level scenes: the touch search with its
// list column, score, clock, hints, pause, game over and completion.
#pragma once

#include <memory>

#include "levels/level_description.h"
#include "platform/node.h"
#include "platform/screen.h"
#include "platform/touch.h"

class LevelScene : public plat::Screen {
  public:
    explicit LevelScene(const LevelDescription& description);
    ~LevelScene() override;

    bool init() override;
    void onEnter() override;
    bool onTouchBegan(plat::Touch* touch, plat::Event* event) override;
    void onTouchMoved(plat::Touch* touch, plat::Event* event) override;
    void onTouchEnded(plat::Touch* touch, plat::Event* event) override;

    // A new scene of this level's own class (restart and replay).
    virtual std::unique_ptr<plat::Scene> createOwnScene() const = 0;

  protected:
    // A reference, not a copy, so the record has to outlive the scene.
    const LevelDescription& description;
};
