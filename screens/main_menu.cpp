/*
 * Builds the menu from the tables below, starts its looping actions and turns taps into an advert,
 * a scene change or a sound switch. init measures the layout before anything else, since the
 * positions and scales derive from it, and keeps a pointer to each sprite. onEnter then attaches
 * the touch listener, after the base enter step. onTouchBegan does all the work of a tap by
 * testing the touch point against the buttons' boxes; the release is only logged.
 */
#include "screens/main_menu.h"

#include "app/globals.h"
#include "platform/action.h"
#include "platform/director.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "screens/level_selection.h"
#include "screens/sound_switch.h"
#include "screens/wobble.h"

namespace {

struct TitleWord {
    const char* image;
    plat::Vec2 design;
    double tilt_delay;  // before the one turn to -2 degrees
    double pulse_down;  // the slow shrink of the pulse
};

// The delays are one turn apart: the first word tilts from 0.5 to 1.5 s, just as the second
// starts. The pulses last 4.0, 4.3 and 4.5 s with their one-second growth, so the words drift out
// of step.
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
// Shared by both buttons, which therefore leave together at 2.5 s and come to rest at 4.5 s.
constexpr double kFlyInDelay = 2.5;
constexpr double kFlyIn = 2.0;

plat::ActionPtr swing() {
    return plat::repeatForever(plat::sequence(plat::rotateTo(1.0, -2), plat::rotateTo(1.0, 2)));
}

// `s` is the absolute scale to return to, not a factor on the current one. On a 1280 x 768 area
// the mean scale is (1.25 + 1) / 2 = 1.125, so the sprite moves between 1.0125 and 1.125.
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

    layout.measure();
    // Must follow measure(): until then both scales are 0 and every pulse would shrink its sprite
    // to nothing.
    const float s = layout.meanScale();

    bg_sprite = layout.addBackdrop("Mainscreen_bg.png", "bg_sprite");

    for (int i = 0; i < 3; ++i) {
        const TitleWord& word = kTitle[i];
        title_sprites[i] =
            layout.addSprite(word.image, word.design, ScreenLayout::indexed("title_sprites", i));
        // Turns once: every later repetition finds it at -2 already.
        title_sprites[i]->runAction(plat::repeatForever(
            plat::sequence(plat::delayTime(word.tilt_delay), plat::rotateTo(1.0, -2))));
        // A second action beside the tilt: one changes rotation, the other scale, so they can run
        // together.
        title_sprites[i]->runAction(pulse(s, word.pulse_down, 1.0));
    }

    for (int i = 0; i < 6; ++i) {
        const Decor& decor = kDecor[i];
        decor_sprites[i] =
            layout.addSprite(decor.image, decor.design, ScreenLayout::indexed("decor_sprites", i));
        if (decor.swings) decor_sprites[i]->runAction(swing());
    }

    play_btn = layout.addSprite("Mainscreen_play.png", kPlayStart, "play_btn");
    play_btn->runAction(
        plat::sequence(plat::delayTime(kFlyInDelay),
                       plat::easeBounceOut(plat::moveTo(kFlyIn, layout.design(kPlayRest)))));
    // Starts at once, so the button is already pulsing while it waits and flies in.
    play_btn->runAction(pulse(s, 1.0, 1.0));

    more_btn = layout.addSprite("Mainscreen_more.png", kMore, "more_btn");
    // Replaces the per-axis scale that addSprite has just set with the uniform mean.
    more_btn->setScale(s);
    more_btn->runAction(more_wobble(layout.scale_x, layout.scale_y));

    sound_btn = layout.addSprite(kMenuSoundSwitch.on_image, kSoundStart, "sound_btn");
    sound_btn->runAction(
        plat::sequence(plat::delayTime(kFlyInDelay),
                       plat::easeBounceOut(plat::moveTo(kFlyIn, layout.design(kSoundRest)))));
    sound_btn->runAction(swing());

    // Needs the finished button, so it comes after the sprite is created with the switch's on
    // image.
    soundAtBuild(sound_btn, kMenuSoundSwitch);
    return true;
}

void HelloWorld::onEnter() {
    plat::Screen::onEnter();
    touch_listener = layout.listenForTaps();
}

bool HelloWorld::onTouchBegan(plat::Touch* touch, plat::Event* /*event*/) {
    const plat::Vec2 p = touch->getLocation();
    // Each test runs whatever the earlier ones found: one tap may do several.
    if (more_btn->boundingBox().contains(p)) plat::engine().ads().showChartboostFullScreen();
    // The box is read at the moment of the tap, so a button still flying in is hit where it is
    // then, not at its resting place.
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
    // play_btn is used again right after this call, so the code relies on the outgoing menu
    // outliving replaceScene.
    plat::engine().director().replaceScene(Level_screen::createScene(),
                                           plat::Transition::crossFade(2.0));
    play_btn->runAction(press_wobble(layout.scale_x, layout.scale_y));
}

void HelloWorld::sound_method() {
    switchSound(sound_btn, kMenuSoundSwitch, layout);
}
