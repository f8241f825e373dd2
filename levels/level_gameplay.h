// The level gameplay shared by all ten level scenes: the build routine, the
// touch search with its list column, score, clock, hints, pause, game over
// and completion. A level class adds only its record (level_description.h).
#pragma once

#include <cstdint>
#include <memory>

#include "levels/level_description.h"
#include "platform/menu.h"
#include "platform/node.h"
#include "platform/particles.h"
#include "platform/screen.h"
#include "platform/touch.h"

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
    std::int32_t currentScore() const { return score; }
    std::int32_t foundCount() const { return found_count; }

protected:
    // A new scene of this level's own class, for restart and replay.
    virtual std::unique_ptr<plat::Scene> createOwnScene() const = 0;

private:
    void find(int k, plat::Touch* touch);
    // The one ticking loop this level started, if it still plays.
    void stopTicking();
    plat::Vec2 design(float x, float y) const { return {x * scale_x, y * scale_y}; }
    plat::Vec2 centre() const { return {visible_size.width / 2, visible_size.height / 2}; }
    plat::ImageButton* addButton(const char* image, void (LevelScene::*callback)(plat::Node*),
                                 plat::Vec2 design_point, int z, const char* field);
    // An overlay screen's full-screen backdrop, added without a drawing order.
    plat::Sprite* addBackdrop(const char* image, const char* field);

    const LevelDescription& description;

    plat::Size visible_size{};
    float scale_x = 0;
    float scale_y = 0;
    plat::Sprite* bg_sprite = nullptr;
    plat::Sprite* time_plate = nullptr;
    plat::Sprite* panel_sprite = nullptr;
    plat::Sprite* extra_place_sprite = nullptr;
    plat::Sprite* complete_screen = nullptr;
    plat::Label* timer_label = nullptr;
    plat::Sprite* sound_btn = nullptr;
    std::int32_t tick_idle = 0;
    std::uint32_t tick_effect_id = 0;
    plat::Sprite* panel_items[10] = {};
    plat::Sprite* scene_objects[10] = {};
    plat::Sprite* gameover_screen = nullptr;
    plat::ImageButton* gameover_home_item = nullptr;
    plat::ImageButton* gameover_restart_item = nullptr;
    plat::ImageButton* shop_item = nullptr;
    plat::ImageButton* outofhint_next_item = nullptr;
    plat::ImageButton* complete_home_item = nullptr;
    plat::ImageButton* complete_replay_item = nullptr;
    plat::ImageButton* complete_next_item = nullptr;
    plat::Label* minus_label = nullptr;
    plat::Label* plus_label = nullptr;
    plat::Label* score_label = nullptr;
    plat::Label* hint_count_label = nullptr;
    plat::Sprite* bulb_sprite = nullptr;
    plat::Sprite* bulb_glow = nullptr;
    plat::ParticleEffect* hint_marker = nullptr;
    std::int32_t hint_done[10] = {};
    plat::Sprite* pause_screen = nullptr;
    plat::Sprite* pause_btn = nullptr;
    plat::Sprite* hint_badge = nullptr;
    plat::ImageButton* pause_resume_item = nullptr;
    plat::ImageButton* pause_restart_item = nullptr;
    plat::ImageButton* pause_home_item = nullptr;
    std::int32_t found[5] = {};
    std::int32_t slot_swapped[5] = {};
    std::int32_t elapsed_seconds = 0;
    std::int32_t clock_seconds = 0;
    std::int32_t clock_minutes = 0;
    std::int32_t score = 0;
    std::int32_t found_count = 0;
    plat::Sprite* outofhint_screen = nullptr;
    plat::Sprite* star_empty[3] = {};
    plat::Sprite* star_full[3] = {};
    plat::ParticleEffect* find_burst = nullptr;
    plat::ParticleEffect* find_star = nullptr;
    plat::TouchListener* touch_listener = nullptr;
};
