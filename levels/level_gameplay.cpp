#include "levels/level_gameplay.h"

#include <string>
#include <utility>
#include <vector>

#include "app/globals.h"
#include "platform/action.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "screens/level_selection.h"
#include "screens/main_menu.h"
#include "screens/wobble.h"

namespace {

constexpr const char* kFont = "fonts/arial.ttf";

// The play area in design units; its edges lie outside it.
constexpr float kPlayLeft = 108;
constexpr float kPlayRight = 1024;
constexpr float kPlayTop = 660;

// Off the visible area beyond its top right corner.
constexpr plat::Vec2 kParking{1500, 1200};

// List slots: entry k of the first row, and entry k+5 waiting in the same slot.
constexpr plat::Vec2 kListSlots[10] = {{38, 611}, {43, 519}, {43, 430}, {43, 344}, {43, 252},
                                       {43, 611}, {43, 518}, {43, 431}, {44, 343}, {43, 254}};

// Hidden objects are tested in this order; the first box that holds the touch decides.
constexpr int kHitChain[10] = {0, 5, 1, 6, 2, 7, 3, 8, 4, 9};

// Per object 1 … 10: delay before its list entry pops (0: none), pop factor,
// hold, and for the first row the swap-in factor of entry k+5 (second row: 0).
struct FindTiming {
    double delay;
    float pop;
    double hold;
    float swap_in;
};
constexpr FindTiming kFindTimings[10] = {
    {1.0, 1.3f, 0.5, 1.3f}, {0.0, 1.3f, 1.5, 1.3f}, {0.0, 1.3f, 1.5, 0.8f}, {0.0, 1.3f, 1.5, 1.3f},
    {0.0, 1.3f, 1.5, 1.3f}, {1.0, 1.3f, 1.5, 0.0f}, {0.0, 1.3f, 1.5, 0.0f}, {0.0, 0.8f, 1.5, 0.0f},
    {0.0, 1.3f, 1.5, 0.0f}, {0.0, 1.3f, 1.5, 0.0f},
};
constexpr double kSwapInDelay = 1.8;

constexpr int kFindPoints = 10;
constexpr int kPenaltyPoints = 5;
constexpr plat::Vec2 kLabelRise{0, 768};

constexpr int kTickTockMinute = 1;
constexpr int kTickTockSecond = 40;
constexpr int kTimeOutMinute = 2;

constexpr plat::Vec2 kStarPoints[3] = {{370, 280}, {532, 280}, {694, 280}};
// Highest score of one and of two stars; 36 to 40 counts as two.
constexpr int kOneStarMax = 35;
constexpr int kTwoStarsMax = 70;

int starsFor(int score) {
    if (score <= kOneStarMax) return 1;
    if (score <= kTwoStarsMax) return 2;
    return 3;
}

plat::AudioEngine& audio() {
    return plat::engine().audio();
}

void playIfSoundOn(const char* file) {
    if (music == 1) audio().playEffect(file);
}

// The clock's and the hint count's pulse, forever.
plat::ActionPtr pulse(float scale_x, float scale_y) {
    return plat::repeatForever(plat::sequence(plat::scaleTo(1.0, scale_x, scale_y),
                                              plat::scaleTo(1.0, 0.7f * scale_x, 0.7f * scale_y)));
}

std::string indexed(const char* field, int i) {
    return std::string(field) + "[" + std::to_string(i) + "]";
}

}  // namespace

LevelScene::LevelScene(const LevelDescription& d) : description(d) {
    score = 0;
}

LevelScene::~LevelScene() = default;

plat::ImageButton* LevelScene::addButton(const char* image,
                                         void (LevelScene::*callback)(plat::Node*),
                                         plat::Vec2 design_point, int z, const char* field) {
    auto item = plat::ImageButton::create(image, image, plat::bind(this, callback));
    item->setScale(scale_x, scale_y);
    item->setName(field);
    plat::ImageButton* raw = item.get();
    auto menu = plat::Menu::create(std::move(item));
    menu->setPosition(design(design_point.x, design_point.y));
    addChild(std::move(menu), z);
    return raw;
}

plat::Sprite* LevelScene::addBackdrop(const char* image, const char* field) {
    auto backdrop = plat::Sprite::create(image);
    backdrop->setScale(scale_x, scale_y);
    backdrop->setPosition(centre());
    backdrop->setName(field);
    return addChild(std::move(backdrop));
}

bool LevelScene::init() {
    if (!plat::Screen::init()) return false;

    for (int k = 0; k < 5; ++k) found[k] = slot_swapped[k] = 0;
    for (auto& done : hint_done) done = 0;
    score = 0;
    found_count = 0;
    tick_idle = 1;

    visible_size = plat::engine().director().visibleSize();
    scale_x = visible_size.width / 1024;
    scale_y = visible_size.height / 768;

    auto sprite = [&](const char* image, plat::Vec2 design_point, const std::string& field) {
        auto s = plat::Sprite::create(image);
        s->setPosition(design(design_point.x, design_point.y));
        s->setScale(scale_x, scale_y);
        s->setName(field);
        return addChild(std::move(s));
    };
    auto addHintBadge = [&] {
        hint_badge = sprite("star_1.png", {61, 141}, "hint_badge");
        hint_badge->setScale(0.5f * scale_x, 0.5f * scale_y);
    };

    bg_sprite = sprite(description.background_image, {512, 384}, "bg_sprite");
    extra_place_sprite = sprite(description.extra_object_image, {512, 384}, "extra_place_sprite");
    if (!description.hint_badge_on_top) addHintBadge();
    panel_sprite = sprite("panel.png", {512, 384}, "panel_sprite");
    time_plate = sprite("time.png", {526, 735}, "time_plate");

    auto label = [&](const char* text, float size, plat::Vec2 design_point, const char* field) {
        auto l = plat::Label::create(text, kFont, size);
        l->setPosition(design(design_point.x, design_point.y));
        l->setScale(scale_x, scale_y);
        l->setName(field);
        return l;
    };
    score_label = addChild(label("00", 34, {66, 731}, "score_label"));
    score_label->setColor(plat::kWhite);
    plat::debugLog("Score is %0d", score);
    timer_label = addChild(label("00:00", 28, {646, 728}, "timer_label"));
    timer_label->setColor(plat::kWhite);

    bulb_sprite = sprite("bulb.png", {48, 172}, "bulb_sprite");
    bulb_glow = sprite("light.png", {62, 190}, "bulb_glow");
    bulb_glow->setOpacity(0);

    {
        auto l = label("1", 26, {61, 141}, "hint_count_label");
        l->setScale(scale_y);
        l->setVisible(false);
        l->setColor({0, 0, 0});
        hint_count_label = addChild(std::move(l), 15);
        // Pulses for the whole level although nobody sees it.
        hint_count_label->runAction(pulse(scale_x, scale_y));
    }
    if (description.hint_badge_on_top) addHintBadge();

    sound_btn = sprite("sound_btn.png", {930, 733}, "sound_btn");
    pause_btn = sprite("pause_btn.png", {849, 732}, "pause_btn");
    pause_btn->setScale(scale_y);

    for (int k = 0; k < 10; ++k) {
        panel_items[k] =
            sprite(description.panel_item_images[k], kListSlots[k], indexed("panel_items", k));
        // The second row waits in its slot until its first-row partner is found.
        if (k >= 5) panel_items[k]->setScale(0);
    }
    for (int k = 0; k < 10; ++k) {
        scene_objects[k] = sprite(description.scene_object_images[k],
                                  description.scene_positions[k], indexed("scene_objects", k));
        scene_objects[k]->setVisible(true);
    }

    schedule(&LevelScene::timethod, 1.0);

    if (music == 1) {
        audio().setEffectsVolume(1.0f);
        audio().playBackgroundMusic("Mainscreen.mp3", true);
        sound_btn->setImage("sound_btn.png");
        plat::debugLog("sound Is On");
    } else {
        audio().setBackgroundMusicVolume(0.0f);
        sound_btn->setImage("mute_btn.png");
        plat::debugLog("Souund Mute");
    }

    auto marker = plat::ParticleEffect::create("Object_Found_plist.plist");
    marker->setPosition(design(kParking.x, kParking.y));
    marker->setName("hint_marker");
    hint_marker = addChild(std::move(marker));
    return true;
}

void LevelScene::onEnter() {
    plat::Screen::onEnter();
    touch_listener = listenForTouches();
    // A cancelled touch is not the end of a tap: it writes no score.
    if (touch_listener) touch_listener->onTouchCancelled = nullptr;
}

bool LevelScene::onTouchBegan(plat::Touch* touch, plat::Event* /*event*/) {
    const plat::Vec2 location = touch->getLocation();

    // The three buttons are tested one after another; a hit ends nothing.
    if (pause_btn->boundingBox().contains(location)) pause_method(touch);
    if (sound_btn->boundingBox().contains(location)) sound_method();
    if (bulb_sprite->boundingBox().contains(location)) {
        playIfSoundOn("Hints.mp3");
        scheduleOnce(&LevelScene::user_hint, 0.0);
        bulb_glow->setOpacity(255);
    }

    const plat::Vec2 p = convertToNodeSpace(location);
    if (p.x <= 0 || p.x >= kPlayRight * scale_x || p.y <= 0 || p.y >= kPlayTop * scale_y ||
        p.x <= kPlayLeft * scale_x)
        return false;

    bool decided = false;
    for (int k : kHitChain) {
        if (!scene_objects[k]->boundingBox().contains(location)) continue;
        decided = true;
        if (k < 5) {
            if (found[k] == 0) {
                find(k, touch);
            } else if (k == 1 && description.glow_reset_on_find) {
                bulb_glow->setOpacity(0);
            }
        } else if (slot_swapped[k - 5] == 1) {
            find(k, touch);
        } else {
            minuslabelmethod(touch);
        }
        break;
    }
    if (!decided) minuslabelmethod(touch);

    // Every claimed touch asks again; only one call can be pending.
    if (found_count == 10) scheduleOnce(&LevelScene::level_complit, 2.5);
    return true;
}

void LevelScene::find(int k, plat::Touch* touch) {
    const float s = (scale_x + scale_y) / 2;
    const FindTiming& timing = kFindTimings[k];
    const plat::Vec2 at = scene_objects[k]->position();

    if (k < 5) {
        found[k] = 1;
        slot_swapped[k] = 1;
    } else {
        slot_swapped[k - 5] = 0;
    }
    hint_done[k] = 1;

    // The object's pop below grows from 0.
    scene_objects[k]->setScale(0);

    auto burst = plat::ParticleEffect::create("right_click.plist");
    burst->setName("find_burst");
    find_burst = addChild(std::move(burst));
    find_burst->setPosition(at);

    auto star = plat::ParticleEffect::create("color_star1.plist");
    star->setName("find_star");
    find_star = addChild(std::move(star));
    find_star->setPosition(at);
    find_star->runAction(plat::sequence(plat::easeBackIn(plat::scaleTo(0.1, 1.3f * s)),
                                        plat::moveTo(1.0, score_label->position()),
                                        plat::scaleTo(0.1, 0)));

    {
        plat::Sprite* entry = panel_items[k];
        std::vector<plat::ActionPtr> steps;
        if (timing.delay > 0) steps.push_back(plat::delayTime(timing.delay));
        steps.push_back(plat::easeBounceInOut(plat::scaleTo(0.1, timing.pop * s)));
        // A move to where it stands: the entry holds still, popped.
        steps.push_back(plat::moveTo(timing.hold, entry->position()));
        steps.push_back(plat::scaleTo(0.1, 0));
        entry->runAction(plat::sequence(std::move(steps)));
    }

    scene_objects[k]->runAction(plat::sequence(plat::scaleTo(0.1, 1.5f * s),
                                               plat::moveTo(1.0, panel_items[k]->position()),
                                               plat::scaleTo(0.1, 0)));

    if (k < 5) {
        panel_items[k + 5]->runAction(
            plat::sequence(plat::delayTime(kSwapInDelay),
                           plat::easeBackInOut(plat::scaleTo(0.1, timing.swap_in * s))));
    }

    found_count += 1;
    // Parked without stopping a hint still on its way.
    hint_marker->setPosition(design(kParking.x, kParking.y));
    isScore(touch);
    if (description.glow_reset_on_find) bulb_glow->setOpacity(0);
}

void LevelScene::onTouchMoved(plat::Touch* /*touch*/, plat::Event* /*event*/) {}

void LevelScene::onTouchEnded(plat::Touch* touch, plat::Event* /*event*/) {
    score_method();
    plat::debugLog("Width=%f", touch->getLocation().x);
    plat::debugLog("Height=%f", touch->getLocation().y);
}

void LevelScene::isScore(plat::Touch* touch) {
    playIfSoundOn("Right.mp3");
    auto l = plat::Label::create("+10", kFont, 30);
    l->setName("plus_label");
    l->setPosition(touch->getLocation());
    l->runAction(plat::moveBy(2.0, kLabelRise));
    plus_label = addChild(std::move(l));
    score += kFindPoints;
}

void LevelScene::minuslabelmethod(plat::Touch* touch) {
    playIfSoundOn("Wrong.mp3");
    auto l = plat::Label::create("-5", kFont, 30);
    l->setName("minus_label");
    l->setPosition(touch->getLocation());
    l->setColor(plat::kRed);
    minus_label = addChild(std::move(l));
    minus_label->runAction(plat::moveBy(2.0, kLabelRise));
    score -= kPenaltyPoints;
    if (score < 0) score = 0;
    plat::debugLog("SCore is Minus %0d", score);
}

void LevelScene::score_method() {
    score_label->setString(plat::format("%02d", score));
}

void LevelScene::timethod(float /*dt*/) {
    // One tick is one second, whatever interval the schedule reports.
    elapsed_seconds += 1;
    clock_seconds = elapsed_seconds % 60;
    clock_minutes = (elapsed_seconds / 60) % 60;
    timer_label->setString(plat::format("%02d:%02d", clock_minutes, clock_seconds));

    if (clock_minutes == kTimeOutMinute) {
        audio().playEffect("Level fail.mp3");
        gameovermethod();
    }
    if (clock_minutes == kTickTockMinute && clock_seconds == kTickTockSecond) {
        if (music == 1 && tick_idle == 1) {
            plat::debugLog("Sound is on music");
            tick_idle = 0;
            tick_effect_id = static_cast<std::uint32_t>(
                audio().playEffect("mantle_clock_quick_tick_tock.mp3", true, 1.0f, 0.0f, 1.0f));
        }
        timer_label->runAction(pulse(scale_x, scale_y));
    }
}

void LevelScene::stopTicking() {
    if (tick_idle == 0) {
        tick_idle = 1;
        audio().stopEffect(static_cast<int>(tick_effect_id));
    }
}

void LevelScene::gameovermethod() {
    removeAllListeners();
    timer_label->stopAllActions();
    stopTicking();
    playIfSoundOn("Level fail.mp3");

    gameover_screen = addBackdrop("game_over_screen.png", "gameover_screen");
    gameover_restart_item = addButton("Gameover_restart_btn.png", &LevelScene::resetmethod,
                                      {520, 470}, 2, "gameover_restart_item");
    gameover_home_item = addButton("Gameover_home_btn.png", &LevelScene::homethod, {520, 370}, 2,
                                   "gameover_home_item");
    unschedule(&LevelScene::timethod);
}

void LevelScene::pause_method(plat::Touch* /*touch*/) {
    removeAllListeners();
    playIfSoundOn("Butoon_press.mp3");

    pause_screen = addBackdrop("pause_screen_.png", "pause_screen");
    pause_home_item =
        addButton("Gameover_home_btn.png", &LevelScene::homethod, {525, 530}, 0, "pause_home_item");
    pause_resume_item =
        addButton("resume_btn.png", &LevelScene::playmethod, {525, 420}, 0, "pause_resume_item");
    pause_restart_item = addButton("Gameover_restart_btn.png", &LevelScene::resetmethod, {525, 320},
                                   0, "pause_restart_item");
    unschedule(&LevelScene::timethod);
}

void LevelScene::playmethod(plat::Node* /*sender*/) {
    // Hidden, not removed: a button at scale 0 takes no touches.
    pause_screen->setScale(0);
    pause_resume_item->setScale(0);
    pause_restart_item->setScale(0);
    pause_home_item->setScale(0);
    onEnter();
    schedule(&LevelScene::timethod, 1.0);
}

void LevelScene::sound_method() {
    if (music == 1) {
        sound_btn->setImage("mute_btn.png");
        // Silenced, not stopped.
        audio().setBackgroundMusicVolume(0.0f);
        audio().setEffectsVolume(0.0f);
        music = 0;
    } else {
        sound_btn->setImage("sound_btn.png");
        audio().playBackgroundMusic("Mainscreen.mp3", true);
        audio().setBackgroundMusicVolume(1.0f);
        audio().setEffectsVolume(5.0f);
        music = 1;
    }
    sound_btn->runAction(press_wobble(scale_x, scale_y));
}

void LevelScene::homethod(plat::Node* /*sender*/) {
    playIfSoundOn("Button_press.mp3");
    stopTicking();
    plat::engine().director().replaceScene(HelloWorld::createScene(), plat::Transition::fade(1.0));
}

void LevelScene::resetmethod(plat::Node* /*sender*/) {
    playIfSoundOn("Button_press.mp3");
    stopTicking();
    plat::engine().director().replaceScene(createOwnScene(), plat::Transition::fade(1.0));
}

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
    outofhint_screen = addBackdrop("out_of_hint.png", "outofhint_screen");
    // Both fade in from transparent but take presses from the start.
    shop_item = addButton("shope.png", &LevelScene::shop, {540, 530}, 3, "shop_item");
    shop_item->runAction(plat::sequence(plat::delayTime(0.5), plat::fadeIn(0.8)));
    shop_item->setOpacity(0);
    outofhint_next_item =
        addButton("next.png", &LevelScene::gonextlevel, {540, 400}, 0, "outofhint_next_item");
    outofhint_next_item->runAction(plat::sequence(plat::delayTime(2.0), plat::fadeIn(3.0)));
    outofhint_next_item->setOpacity(0);
    unschedule(&LevelScene::timethod);
}

void LevelScene::show_hint() {
    hint_count_label->setString(plat::format("%d", HINTS));
    for (int k = 0; k < 10; ++k) {
        if (hint_done[k] != 0) continue;
        audio().playEffect("Hints.mp3");
        // By way of the object's own list entry, even one not yet swapped in.
        hint_marker->runAction(
            plat::sequence(plat::jumpTo(1.0, panel_items[k]->position(), 10.0f, 2),
                           plat::moveTo(1.0, scene_objects[k]->position())));
        return;
    }
    plat::debugLog("No hint");
}

void LevelScene::shop(plat::Node* /*sender*/) {
    playIfSoundOn("Button_press.mp3");
    // Plain coordinates, far outside any screen; nothing reacts afterwards.
    shop_item->setPosition(10000, 20000);
    outofhint_screen->setPosition(10000, 100000);
    outofhint_next_item->setPosition(10000, 10000);
}

void LevelScene::level_complit(float /*dt*/) {
    const int n = description.level_number;
    if (!description.last_level && Current_Level_Int == n) {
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
    playIfSoundOn("Level complete.mp3");
    removeAllListeners();
    unschedule(&LevelScene::timethod);
    // The clock is stopped for good now, so is its ticking.
    stopTicking();

    complete_screen = addBackdrop("lavel_complat_screen.png", "complete_screen");

    struct CompleteButton {
        const char* image;
        void (LevelScene::*callback)(plat::Node*);
        plat::Vec2 at;
        int z;
        double delay;
        double fade;
        const char* field;
        plat::ImageButton* LevelScene::*slot;
    };
    static constexpr CompleteButton kButtons[] = {
        {"home.png",
         &LevelScene::homethod,
         {460, 400},
         3,
         0.5,
         0.8,
         "complete_home_item",
         &LevelScene::complete_home_item},
        {"play.png",
         &LevelScene::gonextlevel,
         {540, 530},
         0,
         2.0,
         3.0,
         "complete_next_item",
         &LevelScene::complete_next_item},
        {"ref.png",
         &LevelScene::resetmethod,
         {660, 400},
         0,
         2.0,
         1.6,
         "complete_replay_item",
         &LevelScene::complete_replay_item},
    };
    for (const CompleteButton& b : kButtons) {
        plat::ImageButton* item = addButton(b.image, b.callback, b.at, b.z, b.field);
        item->runAction(plat::sequence(plat::delayTime(b.delay), plat::fadeIn(b.fade)));
        item->setOpacity(0);
        this->*b.slot = item;
    }

    for (int k = 0; k < 3; ++k) {
        auto s = plat::Sprite::create("star_2.png");
        s->setPosition(design(kStarPoints[k].x, kStarPoints[k].y));
        s->setScale(scale_x, scale_y);
        s->setName(indexed("star_empty", k));
        star_empty[k] = addChild(std::move(s));
    }
    for (int k = 0; k < 3; ++k) {
        auto s = plat::Sprite::create("star_1.png");
        s->setPosition(design(kStarPoints[k].x, kStarPoints[k].y));
        s->setName(indexed("star_full", k));
        star_full[k] = addChild(std::move(s));
        star_full[k]->setScale(0);
    }
    const int stars = starsFor(score);
    for (int k = 0; k < stars; ++k) {
        // Ends at the image's own size, not at the screen's scale.
        star_full[k]->runAction(plat::sequence(plat::scaleTo(0.1, 0), plat::scaleTo(1.0, 1.0f)));
    }

    auto& store = plat::engine().store();
    store.setInt("get_Hints", HINTS);
    store.flush();
    plat::debugLog("Hint is..level complete..%02d", HINTS);
}

void LevelScene::gonextlevel(plat::Node* /*sender*/) {
    // The one button sound a level plays whatever `music` is.
    audio().playEffect("Button_press.mp3");
    stopTicking();
    auto& director = plat::engine().director();
    if (description.last_level)
        director.replaceScene(HelloWorld::createScene(), plat::Transition::fade(1.0));
    else
        director.replaceScene(Level_screen::createScene());
}
