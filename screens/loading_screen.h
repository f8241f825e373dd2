// The first scene: a ten-second loading bar, then the main menu. It loads
// nothing; the bar measures time only.
#pragma once

#include <memory>

#include "platform/node.h"
#include "platform/screen.h"
#include "screens/screen_layout.h"

class LoadingScreen : public plat::Screen {
public:
    ~LoadingScreen() override;
    static std::unique_ptr<plat::Scene> createScene();
    static std::unique_ptr<LoadingScreen> create() { return plat::createLayer<LoadingScreen>(); }

    bool init() override;
    bool onTouchBegan(plat::Touch* touch, plat::Event* event) override;
    void onTouchMoved(plat::Touch* touch, plat::Event* event) override;
    void onTouchEnded(plat::Touch* touch, plat::Event* event) override;

    // Sets the label before it advances the bar, so the text ends at 99 % while the bar reaches
    // 100; the tick after that stops the schedule and queues replaceScreen.
    void loadingProcess(float dt);
    void replaceScreen(float dt);

private:
    ScreenLayout layout{*this};
    plat::Sprite* bg_sprite = nullptr;
    plat::Sprite* landscape_sprite = nullptr;
    plat::Sprite* loading_dots[3] = {};
    plat::Sprite* bar_frame = nullptr;
    plat::ProgressBar* bar_timer = nullptr;
    // Whole-number copy of the bar's percentage for the label; the bar itself holds the progress
    // that loadingProcess tests.
    int percent = 0;
    plat::Label* percent_label = nullptr;
};
