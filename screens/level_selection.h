// The level selection: thumbnails of the ten levels two at a time, opened
// by the saved progress, paged by next and prev.
#pragma once

#include <memory>

#include "platform/node.h"
#include "platform/screen.h"
#include "platform/touch.h"
#include "screens/screen_layout.h"

class Level_screen : public plat::Screen {
public:
    ~Level_screen() override;
    static std::unique_ptr<plat::Scene> createScene();
    static std::unique_ptr<Level_screen> create() { return plat::createLayer<Level_screen>(); }

    void onEnter() override;
    bool init() override;
    bool onTouchBegan(plat::Touch* touch, plat::Event* event) override;
    void onTouchMoved(plat::Touch* touch, plat::Event* event) override;
    void onTouchEnded(plat::Touch* touch, plat::Event* event) override;

    void nextEnabled(float dt);
    void prevEnabled(float dt);
    void timethod(float dt);

private:
    // The paging buttons' presses, and the pieces they share.
    void nextPage();
    void prevPage();
    void bounce(plat::Sprite* button);
    // Row `row` of the next or the prev steps.
    void slide(int row, bool next);

    ScreenLayout layout{*this};
    plat::Sprite* bg_sprite = nullptr;
    plat::Sprite* home_btn = nullptr;
    plat::Sprite* prev_btn = nullptr;
    plat::Sprite* next_btn = nullptr;
    plat::Sprite* more_btn = nullptr;
    plat::Sprite* level_thumbs[10] = {};
    int elapsed_seconds = 0;
    int clock_seconds = 0;
    float next_ready = 0;
    float prev_ready = 0;
    int page_index = 0;
    plat::TouchListener* touch_listener = nullptr;
};
