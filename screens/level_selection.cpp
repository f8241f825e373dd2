#include "screens/level_selection.h"

#include <cstdint>
#include <memory>
#include <string>

#include "app/globals.h"
#include "app/screen_classes.h"
#include "levels/level_description.h"
#include "platform/action.h"
#include "platform/director.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "screens/main_menu.h"
#include "screens/wobble.h"

namespace {

constexpr int kThumbs = kLevelCount;
constexpr int kLastPage = 8;
constexpr float kThumbY = 423;
constexpr float kLeftSlot = 245;
constexpr float kRightSlot = 782;
constexpr float kWaitRightAsBuilt = 1524;
constexpr std::uint8_t kOpen = 255;
constexpr std::uint8_t kLocked = 150;
constexpr double kCoolDown = 1.5;

struct ThumbMove {
    int thumb;  // 0-based
    float x;    // design x, at design y 423
};

struct PageStep {
    ThumbMove moves[3];
    double seconds;
};

// Next, by the page just reached (1 to 8, row p - 1): the old left
// thumbnail leaves to the left and the next two slide in.
constexpr PageStep kNextSteps[kLastPage] = {
    {{{0, -1536}, {1, 245}, {2, 782}}, 0.5}, {{{1, -1536}, {2, 245}, {3, 782}}, 0.5},
    {{{2, -1536}, {3, 245}, {4, 782}}, 0.5}, {{{3, -1536}, {4, 245}, {5, 782}}, 0.5},
    {{{4, -1536}, {5, 245}, {6, 782}}, 0.5}, {{{5, -1536}, {6, 245}, {7, 782}}, 0.5},
    {{{6, -1536}, {7, 245}, {8, 782}}, 0.5}, {{{7, -1536}, {8, 245}, {9, 782}}, 0.5},
};

// Prev, by the page just reached (0 to 7, row p); the step back to page 4
// is the slow one.
constexpr PageStep kPrevSteps[kLastPage] = {
    {{{0, 245}, {1, 782}, {2, 1536}}, 0.5}, {{{1, 245}, {2, 782}, {3, 1536}}, 0.5},
    {{{2, 245}, {3, 782}, {4, 1536}}, 0.5}, {{{3, 245}, {4, 782}, {5, 1536}}, 0.5},
    {{{4, 245}, {5, 782}, {6, 1536}}, 1.0}, {{{5, 245}, {6, 782}, {7, 1536}}, 0.5},
    {{{6, 245}, {7, 782}, {8, 1536}}, 0.5}, {{{7, 245}, {8, 782}, {9, 1536}}, 0.5},
};

// Levels 1 to 3 open through a fade; the later ones replace the screen at once.
constexpr int kFadedLevels = 3;

void buttonSound() {
    plat::engine().audio().playEffect("Button.mp3", false, 1.0f, 0.0f, 1.0f);
}

}  // namespace

Level_screen::~Level_screen() = default;

std::unique_ptr<plat::Scene> Level_screen::createScene() {
    return plat::createSceneWith<Level_screen>();
}

bool Level_screen::init() {
    if (!plat::Screen::init()) return false;

    plat::Engine& eng = plat::engine();
    eng.ads().showAdmobFullScreen();
    next_ready = 1.0f;
    prev_ready = 1.0f;

    layout.measure();

    bg_sprite = layout.addBackdrop("Level_screen_bg.png", "bg_sprite");

    home_btn = layout.addSprite("Levescreen_home.png", {967, 708}, "home_btn");
    // Pulses back to 1.0 itself, not to scale_x.
    home_btn->runAction(plat::repeatForever(
        plat::sequence(plat::scaleTo(1.0, 0.9f * layout.scale_x), plat::scaleTo(1.0, 1.0f))));

    more_btn = layout.addSprite("Mainscreen_more.png", {70, 708}, "more_btn");
    more_btn->setScale(layout.meanScale());
    more_btn->runAction(more_wobble(layout.scale_x, layout.scale_y));

    prev_btn = layout.addSprite("Levelscreen_pre.png", {62, 157}, "prev_btn");
    next_btn = layout.addSprite("Levelscreen_next.png", {965, 154}, "next_btn");

    for (int i = 0; i < kThumbs; ++i) {
        auto thumb = layout.scaledSprite("Level_" + std::to_string(i + 1) + ".png",
                                         ScreenLayout::indexed("level_thumbs", i));
        const float x = i == 0 ? kLeftSlot : i == 1 ? kRightSlot : kWaitRightAsBuilt;
        thumb->setPosition(layout.design(x, kThumbY));
        if (i > 0) thumb->setOpacity(kLocked);
        level_thumbs[i] = addChild(std::move(thumb));
    }

    // Equality tests: a `Level` outside 1 to 9 opens nothing beyond level 1.
    for (int k = 1; k <= 9; ++k) {
        if (Level == k) {
            for (int t = 1; t <= k; ++t) level_thumbs[t]->setOpacity(kOpen);
        }
    }

    schedule(&Level_screen::timethod, 1.0);
    return true;
}

void Level_screen::onEnter() {
    plat::Screen::onEnter();
    touch_listener = layout.listenForTaps();
}

bool Level_screen::onTouchBegan(plat::Touch* touch, plat::Event* /*event*/) {
    plat::Director& director = plat::engine().director();
    const plat::Vec2 p = touch->getLocation();
    auto hit = [p](const plat::Sprite* sprite) { return sprite->boundingBox().contains(p); };

    // Every region is tested within one call: a hit does not end it.
    if (hit(home_btn)) {
        director.replaceScene(HelloWorld::createScene(), plat::Transition::fade(1.0));
        buttonSound();
    }
    if (hit(more_btn)) {
        plat::engine().ads().showChartboostFullScreen();
        buttonSound();
    }
    if (hit(next_btn) && next_ready == 1.0f) nextPage();
    if (hit(prev_btn) && prev_ready == 1.0f) prevPage();
    for (int i = 0; i < kThumbs; ++i) {
        // Level 1 is always open and has no opacity test.
        if (!hit(level_thumbs[i]) || (i > 0 && level_thumbs[i]->opacity() != kOpen)) continue;
        if (i < kFadedLevels) {
            stopAllActions();
            director.replaceScene(hog::levelSceneFactory(i + 1)(), plat::Transition::fade(1.0));
        } else {
            director.replaceScene(hog::levelSceneFactory(i + 1)());
        }
    }
    return true;
}

void Level_screen::bounce(plat::Sprite* button) {
    const float mean = layout.meanScale();
    button->runAction(plat::sequence(plat::scaleTo(0.1, 1.2f * mean), plat::scaleTo(0.1, mean)));
}

void Level_screen::slide(int row, bool next) {
    const PageStep& step = next ? kNextSteps[row] : kPrevSteps[row];
    // The other button's step may still run on these thumbnails, and its
    // later-ending moves would win; thumbnails run nothing but these moves.
    for (plat::Sprite* t : level_thumbs) t->stopAllActions();
    for (const ThumbMove& m : step.moves) {
        // y * height / 768, not y * scale_y as layout.design() has it: on
        // many heights the two differ in the last bit, and the slides have
        // always used this one.
        level_thumbs[m.thumb]->runAction(plat::moveTo(
            step.seconds,
            {m.x * layout.visible_size.width / 1024, kThumbY * layout.visible_size.height / 768}));
    }
}

void Level_screen::nextPage() {
    buttonSound();
    page_index += 1;
    bounce(next_btn);
    next_ready = 0.0f;
    scheduleOnce(&Level_screen::nextEnabled, kCoolDown);
    plat::debugLog("i = %d", page_index);
    if (page_index > kLastPage) {
        page_index = kLastPage;
        return;
    }
    if (page_index == 1) {
        plat::debugLog("Enter in  Level1");
        prev_btn->setOpacity(250);
    }
    slide(page_index - 1, true);
}

void Level_screen::prevPage() {
    buttonSound();
    prev_ready = 0.0f;
    scheduleOnce(&Level_screen::prevEnabled, kCoolDown);
    bounce(prev_btn);
    page_index -= 1;
    plat::debugLog("i = %d", page_index);
    if (page_index < 0) {
        page_index = 0;
        return;
    }
    if (page_index == 0) prev_btn->setOpacity(50);
    slide(page_index, false);
}

void Level_screen::onTouchMoved(plat::Touch* /*touch*/, plat::Event* /*event*/) {}

void Level_screen::onTouchEnded(plat::Touch* touch, plat::Event* /*event*/) {
    const plat::Vec2 p = touch->getLocation();
    plat::debugLog("Width=%f", p.x);
    plat::debugLog("Height=%f", p.y);
}

void Level_screen::nextEnabled(float /*dt*/) {
    next_ready = 1.0f;
}

void Level_screen::prevEnabled(float /*dt*/) {
    prev_ready = 1.0f;
}

void Level_screen::timethod(float /*dt*/) {
    elapsed_seconds += 1;
    clock_seconds = elapsed_seconds % 60;
    // Once a minute from the fifth tick; earlier pulses keep running too.
    if (clock_seconds == 5) {
        next_btn->runAction(plat::repeatForever(
            plat::sequence(plat::scaleTo(1.0, 0.9f * layout.scale_x), plat::scaleTo(1.0, 1.0f))));
    }
}
