#include "screens/loading_screen.h"

#include "platform/action.h"
#include "platform/director.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/touch.h"
#include "screens/main_menu.h"

namespace {

// The two times of each row must add up to the same cycle, as in 0.8 + 0.7 = 1.5. Each dot repeats
// its own sequence and nothing else keeps the three in step, so an unequal sum would make them
// drift apart.
struct DotBlink {
    plat::Vec2 design;
    double hidden;  // seconds hidden at the start of each 1.5 s cycle
    double shown;
};

// The three dots light up one after another and go out together.
constexpr DotBlink kDots[3] = {
    {{675, 440}, 0.5, 1.0},
    {{695, 440}, 0.8, 0.7},
    {{715, 440}, 1.0, 0.5},
};

constexpr double kTickSeconds = 0.1;
constexpr float kFull = 100.0f;

}  // namespace

LoadingScreen::~LoadingScreen() = default;

std::unique_ptr<plat::Scene> LoadingScreen::createScene() {
    return plat::createSceneWith<LoadingScreen>();
}

bool LoadingScreen::init() {
    if (!plat::Screen::init()) return false;

    percent = 0;
    layout.measure();
    plat::debugLog("%3.0f", layout.visible_size.width);

    bg_sprite = layout.addBackdrop("Mainscreen_bg.png", "bg_sprite");
    landscape_sprite = layout.addBackdrop("loading_landscape.png", "landscape_sprite");

    for (int i = 0; i < 3; ++i) {
        auto dot = layout.scaledSprite("Loadinddot.png", ScreenLayout::indexed("loading_dots", i));
        // Hidden from the start, so the first cycle begins dark.
        dot->runAction(plat::hide());
        loading_dots[i] = addChild(std::move(dot));
    }
    for (int i = 0; i < 3; ++i) loading_dots[i]->setPosition(layout.design(kDots[i].design));
    for (int i = 0; i < 3; ++i) {
        loading_dots[i]->runAction(
            plat::repeatForever(plat::sequence(plat::delayTime(kDots[i].hidden), plat::show(),
                                               plat::delayTime(kDots[i].shown), plat::hide())));
    }

    auto label = plat::Label::create(plat::format("%d  %%", percent), ScreenLayout::kFont, 30);
    label->setName("percent_label");
    label->setPosition(layout.design({513, 381}));
    percent_label = addChild(std::move(label));

    bar_frame = layout.addSprite("Loadindbar_1.png", {513, 300}, "bar_frame");

    auto bar = plat::ProgressBar::create(plat::Sprite::create("Loadindbar_2.png"));
    bar->setName("bar_timer");
    bar->setType(plat::ProgressBar::Type::Bar);
    bar->setScale(layout.scale_x, layout.scale_y);
    // Grows from the left edge and keeps its full height.
    bar->setMidpoint({0, 0});
    bar->setBarChangeRate({1, 0});
    bar->setPercentage(0);
    bar->setPosition(layout.design({518, 300}));
    bar_timer = addChild(std::move(bar));

    schedule(&LoadingScreen::loadingProcess, kTickSeconds);

    // This screen keeps the base enter step, so it listens from here.
    listenForTouches();
    return true;
}

void LoadingScreen::loadingProcess(float /*dt*/) {
    // The bar grows in whole steps from 0, so it meets 100 exactly.
    if (bar_timer->percentage() == kFull) {
        // Without this the next tick would find the bar still full and schedule another scene
        // change.
        unschedule(&LoadingScreen::loadingProcess);
        scheduleOnce(&LoadingScreen::replaceScreen, 0.0);
        return;
    }
    // The label gets the value from before the step, so the hundredth call writes 99 and sets the
    // bar to 100; the call after that takes the early return.
    percent = static_cast<int>(bar_timer->percentage());
    percent_label->setString(plat::format("%d %%", percent));
    // The step must stay a whole number. Fractions such as 0.1 are not exact in a float, so the
    // sum could pass 100 without ever being equal to it.
    bar_timer->setPercentage(bar_timer->percentage() + 1.0f);
}

void LoadingScreen::replaceScreen(float /*dt*/) {
    plat::engine().director().replaceScene(HelloWorld::createScene(), plat::Transition::fade(1.0));
}

bool LoadingScreen::onTouchBegan(plat::Touch* /*touch*/, plat::Event* /*event*/) {
    // Claims the touch, so that its later moves arrive and can be logged.
    return true;
}

void LoadingScreen::onTouchMoved(plat::Touch* touch, plat::Event* /*event*/) {
    const plat::Vec2 p = touch->getLocation();
    plat::debugLog("%3.0f %3.0f", p.x, p.y);
}

void LoadingScreen::onTouchEnded(plat::Touch* /*touch*/, plat::Event* /*event*/) {}
