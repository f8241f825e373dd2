// The level gameplay shared by all ten level scenes: the build routine, the
// touch search and the game's handlers. Each handler is a thin entry into
// the part that does the work: the rules (level_rules.h), the head-up
// display (level_hud.h), the find's flight (find_flight.h) and the overlay
// screens (level_overlays.h). A level class adds only its record.
#pragma once

#include <cstdint>
#include <memory>

#include "levels/find_flight.h"
#include "levels/level_description.h"
#include "levels/level_hud.h"
#include "levels/level_overlays.h"
#include "levels/level_rules.h"
#include "platform/node.h"
#include "platform/particles.h"
#include "platform/screen.h"
#include "platform/touch.h"
#include "screens/screen_layout.h"

class LevelScene : public plat::Screen {
public:
    explicit LevelScene(const LevelDescription& description);
    ~LevelScene() override;

    void onEnter() override;
    bool init() override;
    bool onTouchBegan(plat::Touch* touch, plat::Event* event) override;
    void onTouchMoved(plat::Touch* touch, plat::Event* event) override;
    void onTouchEnded(plat::Touch* touch, plat::Event* event) override;

    void timethod(float dt);
    void gameovermethod();
    void pause_method(plat::Touch* touch);
    void playmethod(plat::Node* sender);
    void sound_method();
    void user_hint(float dt);
    void show_hint();
    void isScore(plat::Touch* touch);
    void minuslabelmethod(plat::Touch* touch);
    void score_method();
    void level_complit(float dt);
    void homethod(plat::Node* sender);
    void resetmethod(plat::Node* sender);
    void gonextlevel(plat::Node* sender);
    void shop(plat::Node* sender);

    // Read-only, for checks from outside (the touch fuzzer).
    std::int32_t currentScore() const { return rules.currentScore(); }
    std::int32_t foundCount() const { return rules.foundCount(); }

protected:
    // A new scene of this level's own class, for restart and replay.
    virtual std::unique_ptr<plat::Scene> createOwnScene() const = 0;

private:
    void find(int k, plat::Touch* touch);
    // The progress step of a completion in order.
    void saveProgress();

    const LevelDescription& description;

    ScreenLayout layout{*this};
    LevelRules rules;
    LevelHud hud{layout};
    FindFlight flight{layout};
    LevelOverlays overlays{layout};

    plat::Sprite* bg_sprite = nullptr;
    plat::Sprite* extra_place_sprite = nullptr;
    plat::Sprite* panel_items[10] = {};
    plat::Sprite* scene_objects[10] = {};
    plat::ParticleEffect* hint_marker = nullptr;
    plat::TouchListener* touch_listener = nullptr;
};
