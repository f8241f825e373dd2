// The level's four overlay screens (pause, game over, out of hints, level
// complete), each a full-screen backdrop and its row of image buttons, made
// from one table (level_overlays.cpp), and the completion's stars.
#pragma once

#include <vector>

#include "platform/assets.h"
#include "platform/menu.h"
#include "platform/node.h"
#include "screens/screen_layout.h"

class LevelScene;

enum class Overlay { Pause, GameOver, OutOfHints, Complete };

class LevelOverlays {
public:
    explicit LevelOverlays(const ScreenLayout& layout) : layout_(layout) {}

    // Adds the overlay's backdrop and buttons, bound to the level's handlers.
    // Its caller removes the level's listeners first, so only they react.
    void show(Overlay overlay, LevelScene& level);
    // Resume: hidden, not removed; a button at scale 0 takes no touches.
    void hidePause();
    // The shop moves the out-of-hints screen far outside any screen.
    void putAwayOutOfHints();
    // Three empty stars and, over them, the `earned` full ones popping in.
    void showStars(int earned);
    // Names every overlay's pictures until the level is left, so that a
    // drawing host decodes them in the background once the level shows and
    // keeps them: an overlay then shows without decoding in its frame.
    void namePicturesAhead();
    // Leaving: the overlays not shown need not outlive the level's fade out.
    void letPicturesGo() { ahead_.clear(); }

    plat::Sprite* pause_screen = nullptr;
    plat::ImageButton* pause_home_item = nullptr;
    plat::ImageButton* pause_resume_item = nullptr;
    plat::ImageButton* pause_restart_item = nullptr;
    plat::Sprite* gameover_screen = nullptr;
    plat::ImageButton* gameover_restart_item = nullptr;
    plat::ImageButton* gameover_home_item = nullptr;
    plat::Sprite* outofhint_screen = nullptr;
    plat::ImageButton* shop_item = nullptr;
    plat::ImageButton* outofhint_next_item = nullptr;
    plat::Sprite* complete_screen = nullptr;
    plat::ImageButton* complete_home_item = nullptr;
    plat::ImageButton* complete_next_item = nullptr;
    plat::ImageButton* complete_replay_item = nullptr;
    plat::Sprite* star_empty[3] = {};
    plat::Sprite* star_full[3] = {};

private:
    const ScreenLayout& layout_;
    std::vector<plat::TextureUse> ahead_;
};
