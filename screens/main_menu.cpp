#include "screens/main_menu.h"

#include <string>

#include "app/globals.h"
#include "platform/action.h"
#include "platform/director.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "screens/level_selection.h"
#include "screens/wobble.h"

namespace {

struct TitleWord {
    const char* image;
    plat::Vec2 design;
    double tilt_delay;  // before the one turn to -2 degrees
    double pulse_down;  // the slow shrink of the pulse
};

constexpr TitleWord kTitle[3] = {
    {"Mainscreen_quorvane.png", {444, 666}, 0.5, 3.0},
    {"Mainscreen_zembric.png", {551, 539}, 1.5, 3.3},
    {"Mainscreen_pelvoss.png", {657, 440}, 2.5, 3.5},
};

struct Decor {
    const char* image;
    plat::Vec2 design;
    bool swings;
};

constexpr Decor kDecor[6] = {
    {"Mainscreen_santa.png", {141, 304}, false}, {"Mainscreen_bulb_1.png", {896, 705}, true},
    {"Mainscreen_bulb_2.png", {972, 679}, true}, {"Mainscreen_star.png", {797, 724}, false},
    {"Mainscreen_tree.png", {511, 386}, false},  {"Mainscreen_glow.png", {517, 355}, false},
};

// The play and sound buttons wait off the left edge, then bounce in.
constexpr plat::Vec2 kPlayStart{-511, 303};
constexpr plat::Vec2 kPlayRest{511, 303};
constexpr plat::Vec2 kSoundStart{-57, 703};
constexpr plat::Vec2 kSoundRest{57, 703};
constexpr plat::Vec2 kMore{511, 140};
constexpr double kFlyInDelay = 2.5;
constexpr double kFlyIn = 2.0;

constexpr const char* kSoundOn = "Mainscreen_sound.png";
constexpr const char* kSoundOff = "Mainscreen_mute.png";

plat::ActionPtr swing() {
    return plat::repeatForever(plat::sequence(plat::rotateTo(1.0, -2), plat::rotateTo(1.0, 2)));
}

plat::ActionPtr pulse(float s, double down_seconds, double up_seconds) {
    return plat::repeatForever(
        plat::sequence(plat::scaleTo(down_seconds, 0.9f * s), plat::scaleTo(up_seconds, s)));
}

}  // namespace

HelloWorld::~HelloWorld() = default;

std::unique_ptr<plat::Scene> HelloWorld::createScene() {
    return plat::createSceneWith<HelloWorld>();
}

bool HelloWorld::init() {
    if (!plat::Screen::init()) return false;

    plat::Engine& eng = plat::engine();
    eng.ads().showBanner(0);

    visible_size = eng.director().visibleSize();
    scale_x = visible_size.width / 1024;
    scale_y = visible_size.height / 768;
    const float s = (scale_x + scale_y) / 2;
    auto design = [this](plat::Vec2 p) { return plat::Vec2{p.x * scale_x, p.y * scale_y}; };
    auto make = [this](const char* image, const std::string& name) {
        auto sprite = plat::Sprite::create(image);
        sprite->setName(name);
        sprite->setScale(scale_x, scale_y);
        return sprite;
    };

    auto bg = make("Mainscreen_bg.png", "bg_sprite");
    bg->setPosition(visible_size.width / 2, visible_size.height / 2);
    bg_sprite = addChild(std::move(bg));

    for (int i = 0; i < 3; ++i) {
        const TitleWord& word = kTitle[i];
        auto sprite = make(word.image, "title_sprites[" + std::to_string(i) + "]");
        sprite->setPosition(design(word.design));
        title_sprites[i] = addChild(std::move(sprite));
        // Turns once: every later repetition finds it at -2 already.
        title_sprites[i]->runAction(plat::repeatForever(
            plat::sequence(plat::delayTime(word.tilt_delay), plat::rotateTo(1.0, -2))));
        title_sprites[i]->runAction(pulse(s, word.pulse_down, 1.0));
    }

    for (int i = 0; i < 6; ++i) {
        const Decor& decor = kDecor[i];
        auto sprite = make(decor.image, "decor_sprites[" + std::to_string(i) + "]");
        sprite->setPosition(design(decor.design));
        decor_sprites[i] = addChild(std::move(sprite));
        if (decor.swings) decor_sprites[i]->runAction(swing());
    }

    auto play = make("Mainscreen_play.png", "play_btn");
    play->setPosition(design(kPlayStart));
    play_btn = addChild(std::move(play));
    play_btn->runAction(
        plat::sequence(plat::delayTime(kFlyInDelay),
                       plat::easeBounceOut(plat::moveTo(kFlyIn, design(kPlayRest)))));
    play_btn->runAction(pulse(s, 1.0, 1.0));

    auto more = plat::Sprite::create("Mainscreen_more.png");
    more->setName("more_btn");
    more->setScale(s);
    more->setPosition(design(kMore));
    more_btn = addChild(std::move(more));
    more_btn->runAction(more_wobble(scale_x, scale_y));

    auto sound = make(kSoundOn, "sound_btn");
    sound->setPosition(design(kSoundStart));
    sound_btn = addChild(std::move(sound));
    sound_btn->runAction(
        plat::sequence(plat::delayTime(kFlyInDelay),
                       plat::easeBounceOut(plat::moveTo(kFlyIn, design(kSoundRest)))));
    sound_btn->runAction(swing());

    if (music == 1) {
        eng.audio().setEffectsVolume(1.0f);
        eng.audio().playBackgroundMusic("Mainscreen.mp3", true);
        sound_btn->setImage(kSoundOn);
    } else {
        // The effects volume stays where an earlier switch left it.
        eng.audio().setBackgroundMusicVolume(0.0f);
        sound_btn->setImage(kSoundOff);
    }
    return true;
}

void HelloWorld::onEnter() {
    plat::Screen::onEnter();
    touch_listener = listenForTouches();
    // Only began, moved and ended are bound: a cancelled touch is no tap end.
    if (touch_listener) touch_listener->onTouchCancelled = nullptr;
}

bool HelloWorld::onTouchBegan(plat::Touch* touch, plat::Event* /*event*/) {
    const plat::Vec2 p = touch->getLocation();
    // Each test runs whatever the earlier ones found: one tap may do several.
    if (more_btn->boundingBox().contains(p)) plat::engine().ads().showChartboostFullScreen();
    if (play_btn->boundingBox().contains(p)) play_method();
    if (sound_btn->boundingBox().contains(p)) sound_method();
    return true;
}

void HelloWorld::onTouchMoved(plat::Touch* /*touch*/, plat::Event* /*event*/) {}

void HelloWorld::onTouchEnded(plat::Touch* touch, plat::Event* /*event*/) {
    const plat::Vec2 p = touch->getLocation();
    plat::debugLog("Width=%f", p.x);
    plat::debugLog("Height=%f", p.y);
}

void HelloWorld::play_method() {
    // Not gated by `music`: a switched-off menu has the effects volume at 0.
    plat::engine().audio().playEffect("Button.mp3", false, 1.0f, 1.0f, 1.0f);
    plat::engine().director().replaceScene(Level_screen::createScene(),
                                           plat::Transition::crossFade(2.0));
    play_btn->runAction(press_wobble(scale_x, scale_y));
}

void HelloWorld::sound_method() {
    plat::AudioEngine& audio = plat::engine().audio();
    if (music == 1) {
        sound_btn->setImage(kSoundOff);
        audio.setBackgroundMusicVolume(0.0f);
        audio.setEffectsVolume(0.0f);
        music = 0;
    } else {
        // Music already playing becomes audible again; none is started here.
        sound_btn->setImage(kSoundOn);
        audio.setBackgroundMusicVolume(1.0f);
        audio.setEffectsVolume(5.0f);
        music = 1;
    }
    sound_btn->runAction(press_wobble(scale_x, scale_y));
}
