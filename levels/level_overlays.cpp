/*
 * Builds the overlay screens from a constant table and later hides or moves what it built. show
 * finds the overlay's row, adds the backdrop and then the buttons, and stores each new node
 * through a pointer to member. hidePause and putAwayOutOfHints work on those stored nodes, so the
 * matching show must come before them. namePicturesAhead walks the same table, so a picture added
 * to a row is also named ahead.
 */
#include "levels/level_overlays.h"

#include "levels/level_gameplay.h"
#include "platform/action.h"
#include "platform/engine.h"

namespace {

struct OverlayButton {
    const char* image;
    void (LevelScene::*callback)(plat::Node*);
    plat::Vec2 at;
    int z;
    // Fades in after `delay` over `fade` seconds (0: shown at once); it takes
    // presses from the start, transparent or not.
    double delay;
    double fade;
    const char* field;
    // The LevelOverlays member that receives the new button.
    plat::ImageButton* LevelOverlays::*slot;
};

struct OverlayRow {
    Overlay overlay;
    const char* backdrop;
    const char* field;
    plat::Sprite* LevelOverlays::*slot;
    // How many entries of `button` are in use. GameOver and OutOfHints fill two of the three; the
    // last is left zeroed with null pointers, so loops must stop at this count.
    int buttons;
    OverlayButton button[3];
};

using O = LevelOverlays;
using L = LevelScene;

// Buttons in the order they are added, which is also their touch order.
const OverlayRow kOverlays[] = {
    {Overlay::Pause,
     "pause_screen_.png",
     "pause_screen",
     &O::pause_screen,
     3,
     {{"Gameover_home_btn.png",
       &L::homethod,
       {525, 530},
       0,
       0,
       0,
       "pause_home_item",
       &O::pause_home_item},
      {"resume_btn.png",
       &L::playmethod,
       {525, 420},
       0,
       0,
       0,
       "pause_resume_item",
       &O::pause_resume_item},
      {"Gameover_restart_btn.png",
       &L::resetmethod,
       {525, 320},
       0,
       0,
       0,
       "pause_restart_item",
       &O::pause_restart_item}}},
    {Overlay::GameOver,
     "game_over_screen.png",
     "gameover_screen",
     &O::gameover_screen,
     2,
     {{"Gameover_restart_btn.png",
       &L::resetmethod,
       {520, 470},
       2,
       0,
       0,
       "gameover_restart_item",
       &O::gameover_restart_item},
      {"Gameover_home_btn.png",
       &L::homethod,
       {520, 370},
       2,
       0,
       0,
       "gameover_home_item",
       &O::gameover_home_item}}},
    {Overlay::OutOfHints,
     "out_of_hint.png",
     "outofhint_screen",
     &O::outofhint_screen,
     2,
     {{"shope.png", &L::shop, {540, 530}, 3, 0.5, 0.8, "shop_item", &O::shop_item},
      {"next.png",
       &L::gonextlevel,
       {540, 400},
       0,
       2.0,
       3.0,
       "outofhint_next_item",
       &O::outofhint_next_item}}},
    {Overlay::Complete,
     "lavel_complat_screen.png",
     "complete_screen",
     &O::complete_screen,
     3,
     {{"home.png",
       &L::homethod,
       {460, 400},
       3,
       0.5,
       0.8,
       "complete_home_item",
       &O::complete_home_item},
      {"play.png",
       &L::gonextlevel,
       {540, 530},
       0,
       2.0,
       3.0,
       "complete_next_item",
       &O::complete_next_item},
      {"ref.png",
       &L::resetmethod,
       {660, 400},
       0,
       2.0,
       1.6,
       "complete_replay_item",
       &O::complete_replay_item}}},
};

constexpr plat::Vec2 kStarPoints[3] = {{370, 280}, {532, 280}, {694, 280}};

}  // namespace

// Each call adds new nodes and points the members at them, so hidePause and putAwayOutOfHints act
// on the latest set.
void LevelOverlays::show(Overlay overlay, LevelScene& level) {
    for (const OverlayRow& row : kOverlays) {
        if (row.overlay != overlay) continue;
        this->*row.slot = layout_.addBackdrop(row.backdrop, row.field);
        for (int i = 0; i < row.buttons; ++i) {
            const OverlayButton& b = row.button[i];
            plat::ImageButton* item =
                layout_.addButton(b.image, plat::bind(&level, b.callback), b.at, b.z, b.field);
            if (b.fade > 0) {
                // The fade reads its starting opacity when the delay ends, so the 0 set on the
                // next line still counts. With a delay of 2.0 and a fade of 3.0,
                // complete_next_item is fully opaque after 5 seconds.
                item->runAction(plat::sequence(plat::delayTime(b.delay), plat::fadeIn(b.fade)));
                item->setOpacity(0);
            }
            this->*b.slot = item;
        }
    }
}

void LevelOverlays::namePicturesAhead() {
    plat::Engine* e = plat::currentEngine();
    // A filled list is kept as it is, so a repeated call adds nothing until letPicturesGo has
    // cleared it.
    if (!e || !ahead_.empty()) return;
    auto name = [&](const char* image) { ahead_.emplace_back(e->textures().get(image)); };
    for (const OverlayRow& row : kOverlays) {
        name(row.backdrop);
        for (int i = 0; i < row.buttons; ++i) name(row.button[i].image);
    }
    // The stars belong to showStars and appear in no row, so they are named by hand.
    name("star_2.png");
    name("star_1.png");
}

// Needs an earlier show of Overlay::Pause, since the four pointers are null until then.
void LevelOverlays::hidePause() {
    pause_screen->setScale(0);
    pause_resume_item->setScale(0);
    pause_restart_item->setScale(0);
    pause_home_item->setScale(0);
}

void LevelOverlays::putAwayOutOfHints() {
    // Plain coordinates, far outside any screen; nothing reacts afterwards.
    shop_item->setPosition(10000, 20000);
    // Only positions change here, so a fade still running on either button carries on without
    // bringing it back.
    outofhint_screen->setPosition(10000, 100000);
    outofhint_next_item->setPosition(10000, 10000);
}

// `earned` must lie in 0 to 3, as it indexes star_full directly; LevelRules::starsFor gives 1 to
// 3.
void LevelOverlays::showStars(int earned) {
    for (int k = 0; k < 3; ++k)
        star_empty[k] =
            layout_.addSprite("star_2.png", kStarPoints[k], ScreenLayout::indexed("star_empty", k));
    // A second loop, so that the full stars are added after all the empty ones.
    for (int k = 0; k < 3; ++k) {
        star_full[k] =
            layout_.addSprite("star_1.png", kStarPoints[k], ScreenLayout::indexed("star_full", k));
        // Stars that were not earned stay at this scale and never show.
        star_full[k]->setScale(0);
    }
    // The earned stars pop in together: each holds at 0 for 0.1 seconds, then grows for one
    // second.
    for (int k = 0; k < earned; ++k) {
        // Ends at the image's own size, not at the screen's scale.
        star_full[k]->runAction(plat::sequence(plat::scaleTo(0.1, 0), plat::scaleTo(1.0, 1.0f)));
    }
}
