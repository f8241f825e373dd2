/*
 * Runs one level from its record: builds the scene, judges taps, counts the time and leads on to
 * overlays and other scenes. A tap in the play area is judged when it begins, which changes the
 * score in the rules; the label follows when the touch ends. A one-second schedule drives the
 * clock. Pause, time out, completion and running out of hints each remove the listeners, show an
 * overlay and stop that schedule, and `playmethod` restores both after a pause. Sound, hints and
 * progress are globals, so they carry over from scene to scene.
 */
#include "levels/level_gameplay.h"

#include "app/globals.h"
#include "platform/action.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "screens/level_selection.h"
#include "screens/main_menu.h"
#include "screens/sound_switch.h"

namespace {

// Off the visible area beyond its top right corner.
constexpr plat::Vec2 kParking{1500, 1200};

// List slots: entry k of the first row, and entry k+5 waiting in the same slot.
constexpr plat::Vec2 kListSlots[10] = {{38, 611}, {43, 519}, {43, 430}, {43, 344}, {43, 252},
                                       {43, 611}, {43, 518}, {43, 431}, {44, 343}, {43, 254}};

plat::AudioEngine& audio() {
    return plat::engine().audio();
}

// Plays nothing for any `music` value but 1.
void playIfSoundOn(const char* file) {
    if (music == 1) audio().playEffect(file);
}

}  // namespace

LevelScene::LevelScene(const LevelDescription& d) : description(d) {}

LevelScene::~LevelScene() = default;

bool LevelScene::init() {
    if (!plat::Screen::init()) return false;

    // Reset before the display is built, which is given the starting score from these rules.
    rules = LevelRules{};
    hud.tick_idle = 1;
    layout.measure();

    bg_sprite = layout.addSprite(description.background_image, {512, 384}, "bg_sprite");
    extra_place_sprite =
        layout.addSprite(description.extra_object_image, {512, 384}, "extra_place_sprite");
    hud.build(description.hint_badge_on_top, rules.currentScore());

    for (int k = 0; k < 10; ++k) {
        panel_items[k] = layout.addSprite(description.panel_item_images[k], kListSlots[k],
                                          ScreenLayout::indexed("panel_items", k));
        // The second row waits in its slot until its first-row partner is found.
        if (k >= 5) panel_items[k]->setScale(0);
    }
    for (int k = 0; k < 10; ++k) {
        scene_objects[k] =
            layout.addSprite(description.scene_object_images[k], description.scene_positions[k],
                             ScreenLayout::indexed("scene_objects", k));
        scene_objects[k]->setVisible(true);
    }

    schedule(&LevelScene::timethod, 1.0);
    soundAtBuild(hud.sound_btn, kLevelSoundSwitch);

    // One marker serves every hint of the scene. It is put out of sight by moving it to the
    // parking place, not by hiding or removing it.
    auto marker = plat::ParticleEffect::create("Object_Found_plist.plist");
    marker->setPosition(layout.design(kParking));
    marker->setName("hint_marker");
    hint_marker = addChild(std::move(marker));
    return true;
}

// Also called by `playmethod`, to listen again after a pause.
void LevelScene::onEnter() {
    plat::Screen::onEnter();
    touch_listener = layout.listenForTaps();
}

bool LevelScene::onTouchBegan(plat::Touch* touch, plat::Event* /*event*/) {
    const plat::Vec2 location = touch->getLocation();

    // The three buttons are tested one after another; a hit ends nothing.
    if (hud.pause_btn->boundingBox().contains(location)) pause_method(touch);
    if (hud.sound_btn->boundingBox().contains(location)) sound_method();
    if (hud.bulb_sprite->boundingBox().contains(location)) {
        playIfSoundOn("Hints.mp3");
        // Scheduled with no delay instead of called, so the hint is handled by the scheduler and
        // not inside this touch.
        scheduleOnce(&LevelScene::user_hint, 0.0);
        hud.bulb_glow->setOpacity(255);
    }

    const plat::Vec2 p = convertToNodeSpace(location);
    // Returns before the judging, so a tap outside the play area is never a miss. The button tests
    // above have already run by then.
    if (!LevelRules::inPlayArea(p.x, p.y, layout.scale_x, layout.scale_y)) return false;

    const int k = LevelRules::firstHit(
        [&](int i) { return scene_objects[i]->boundingBox().contains(location); });
    switch (rules.judge(k)) {
        case LevelRules::Verdict::Find:
            // Marks the object found before complete() is asked below, so the tenth find counts
            // within its own touch.
            find(k, touch);
            break;
        case LevelRules::Verdict::Miss:
            minuslabelmethod(touch);
            break;
        case LevelRules::Verdict::FoundAlready:
            // Object 2 alone puts the glow out again here.
            if (k == 1 && description.glow_reset_on_find) hud.bulb_glow->setOpacity(0);
            break;
    }

    // Every claimed touch asks again; only one call can be pending.
    if (rules.complete()) scheduleOnce(&LevelScene::level_complit, 2.5);
    return true;
}

// The slot pairs k with k + 5: finding object 2 brings in entry 7, while finding 7 passes null
// because nothing waits behind it. The star flies to where the score label stands.
void LevelScene::find(int k, plat::Touch* touch) {
    rules.markFound(k);
    flight.run(k, scene_objects[k], panel_items[k], k < 5 ? panel_items[k + 5] : nullptr,
               hud.score_label->position());
    // Parked without stopping a hint still on its way.
    hint_marker->setPosition(layout.design(kParking));
    isScore(touch);
    if (description.glow_reset_on_find) hud.bulb_glow->setOpacity(0);
}

void LevelScene::onTouchMoved(plat::Touch* /*touch*/, plat::Event* /*event*/) {}

// isScore and minuslabelmethod change the score in the rules; the label is brought up to date
// here, on release.
void LevelScene::onTouchEnded(plat::Touch* touch, plat::Event* /*event*/) {
    score_method();
    plat::debugLog("Width=%f", touch->getLocation().x);
    plat::debugLog("Height=%f", touch->getLocation().y);
}

void LevelScene::isScore(plat::Touch* touch) {
    playIfSoundOn("Right.mp3");
    hud.floatPlus(touch->getLocation());
    rules.scoreFind();
}

void LevelScene::minuslabelmethod(plat::Touch* touch) {
    playIfSoundOn("Wrong.mp3");
    hud.floatMinus(touch->getLocation());
    rules.scoreMiss();
    plat::debugLog("SCore is Minus %0d", rules.currentScore());
}

void LevelScene::score_method() {
    hud.showScore(rules.currentScore());
}

// The rules keep the time. This handler asks them for one tick, shows the reading and acts on its
// two flags.
void LevelScene::timethod(float /*dt*/) {
    // The first tick comes as the fade in ends: the screen it leaves has gone.
    overlays.namePicturesAhead();
    const LevelRules::ClockReading clock = rules.tick();
    hud.showClock(clock.minutes, clock.seconds);
    if (clock.time_out) {
        audio().playEffect("Level fail.mp3");
        gameovermethod();
    }
    if (clock.tick_tock) hud.startTicking();
}

void LevelScene::gameovermethod() {
    // Removed before the overlay is shown, so that this call cannot take away listeners the
    // overlay adds.
    removeAllListeners();
    hud.timer_label->stopAllActions();
    hud.stopTicking();
    playIfSoundOn("Level fail.mp3");
    overlays.show(Overlay::GameOver, *this);
    unschedule(&LevelScene::timethod);
}

// The time left stays in the rules, and with `timethod` unscheduled it stands still until
// `playmethod`.
void LevelScene::pause_method(plat::Touch* /*touch*/) {
    removeAllListeners();
    playIfSoundOn("Butoon_press.mp3");
    overlays.show(Overlay::Pause, *this);
    unschedule(&LevelScene::timethod);
}

// Undoes `pause_method`: onEnter is called by hand for the tap listener, and the clock is
// scheduled anew. Rules and score are not touched, so play goes on where it stopped.
void LevelScene::playmethod(plat::Node* /*sender*/) {
    overlays.hidePause();
    onEnter();
    schedule(&LevelScene::timethod, 1.0);
}

void LevelScene::sound_method() {
    switchSound(hud.sound_btn, kLevelSoundSwitch, layout);
}

void LevelScene::homethod(plat::Node* /*sender*/) {
    overlays.letPicturesGo();
    playIfSoundOn("Button_press.mp3");
    hud.stopTicking();
    plat::engine().director().replaceScene(HelloWorld::createScene(), plat::Transition::fade(1.0));
}

void LevelScene::resetmethod(plat::Node* /*sender*/) {
    playIfSoundOn("Button_press.mp3");
    hud.stopTicking();
    // createOwnScene comes from the level's own class, so the new scene has the same record and
    // starts with fresh rules.
    plat::engine().director().replaceScene(createOwnScene(), plat::Transition::fade(1.0));
}

// With one hint left, a tap takes HINTS to 0 and still shows the hint; the next tap brings up the
// out-of-hints overlay. The new count is stored before the hint is shown.
void LevelScene::user_hint(float /*dt*/) {
    playIfSoundOn("Button.mp3");
    if (HINTS > 0) {
        HINTS -= 1;
        auto& store = plat::engine().store();
        store.setInt("get_Hints", HINTS);
        store.flush();
        show_hint();
        return;
    }
    removeAllListeners();
    overlays.show(Overlay::OutOfHints, *this);
    unschedule(&LevelScene::timethod);
}

void LevelScene::show_hint() {
    hud.showHints(HINTS);
    // Negative when the rules have no object to point at; it must not reach the arrays below.
    const int k = rules.hintTarget();
    if (k < 0) {
        plat::debugLog("No hint");
        return;
    }
    audio().playEffect("Hints.mp3");
    // By way of the object's own list entry, even one not yet swapped in.
    hint_marker->runAction(plat::sequence(plat::jumpTo(1.0, panel_items[k]->position(), 10.0f, 2),
                                          plat::moveTo(1.0, scene_objects[k]->position())));
}

void LevelScene::shop(plat::Node* /*sender*/) {
    playIfSoundOn("Button_press.mp3");
    overlays.putAwayOutOfHints();
}

// Finishing level 3 stores 3 as "Get_Level" and 4 as "Get_Current_Level". Each global is then read
// back from the store.
void LevelScene::saveProgress() {
    const int n = description.level_number;
    auto& store = plat::engine().store();
    Level = n;
    store.setInt("Get_Level", Level);
    store.flush();
    Level = store.getInt("Get_Level");
    plat::debugLog("%d", Level);
    Current_Level_Int = n + 1;
    store.setInt("Get_Current_Level", Current_Level_Int);
    store.flush();
    Current_Level_Int = store.getInt("Get_Current_Level");
    plat::debugLog("Current_Level_Int==================%d", Current_Level_Int);
}

void LevelScene::level_complit(float /*dt*/) {
    // Progress moves only when the level finished is the current one: replaying level 3 while
    // Current_Level_Int is 7 leaves 7 in place. The test must come first, as saveProgress raises
    // that number.
    if (!description.last_level && Current_Level_Int == description.level_number) saveProgress();
    playIfSoundOn("Level complete.mp3");
    removeAllListeners();
    unschedule(&LevelScene::timethod);
    // The clock is stopped for good now, so is its ticking.
    hud.stopTicking();
    overlays.show(Overlay::Complete, *this);
    overlays.showStars(rules.stars());

    auto& store = plat::engine().store();
    store.setInt("get_Hints", HINTS);
    store.flush();
    plat::debugLog("Hint is..level complete..%02d", HINTS);
}

void LevelScene::gonextlevel(plat::Node* /*sender*/) {
    // The one button sound a level plays whatever `music` is.
    audio().playEffect("Button_press.mp3");
    hud.stopTicking();
    overlays.letPicturesGo();
    auto& director = plat::engine().director();
    // The last level fades to the main menu; the others go to the level selection with no
    // transition.
    if (description.last_level)
        director.replaceScene(HelloWorld::createScene(), plat::Transition::fade(1.0));
    else
        director.replaceScene(Level_screen::createScene());
}
