// The main menu: animated title, play button, sound switch and the "more"
// advert button.
#pragma once

#include <memory>

#include "platform/node.h"
#include "platform/screen.h"
#include "platform/touch.h"
#include "screens/screen_layout.h"

class HelloWorld : public plat::Screen {
public:
    ~HelloWorld() override;
    static std::unique_ptr<plat::Scene> createScene();
    static std::unique_ptr<HelloWorld> create() { return plat::createLayer<HelloWorld>(); }

    void onEnter() override;
    bool init() override;
    bool onTouchBegan(plat::Touch* touch, plat::Event* event) override;
    void onTouchMoved(plat::Touch* touch, plat::Event* event) override;
    void onTouchEnded(plat::Touch* touch, plat::Event* event) override;

    void play_method();
    void sound_method();

private:
    // Bound to this screen for the nodes it adds; its scales stay 0 until init calls measure().
    ScreenLayout layout{*this};
    // The sprite pointers here do not own: addChild takes the sprite over and hands back the raw
    // pointer. They are null until init has run.
    plat::Sprite* bg_sprite = nullptr;
    plat::Sprite* title_sprites[3] = {};
    plat::Sprite* decor_sprites[6] = {};
    plat::Sprite* more_btn = nullptr;
    plat::Sprite* play_btn = nullptr;
    plat::Sprite* sound_btn = nullptr;
    // Null until onEnter, which sets it anew each time the screen is entered.
    plat::TouchListener* touch_listener = nullptr;
};
