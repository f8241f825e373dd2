// The sound switch of the main menu and of every level: the button that
// shows and flips `music`. The two kinds differ only where the table says.
#pragma once

#include "platform/node.h"
#include "screens/screen_layout.h"

struct SoundSwitchKind {
    const char* on_image;
    const char* off_image;
    // The levels start the music again when switched on; the menu only makes
    // the music already playing audible.
    bool starts_music;
    // The levels log the state they were built with.
    bool logs_state;
};

inline constexpr SoundSwitchKind kMenuSoundSwitch{"Mainscreen_sound.png", "Mainscreen_mute.png",
                                                  false, false};
inline constexpr SoundSwitchKind kLevelSoundSwitch{"sound_btn.png", "mute_btn.png", true, true};

// At the build: music on plays the menu music; off keeps it silent. The
// effects volume stays where an earlier switch left it when off.
void soundAtBuild(plat::Sprite* button, const SoundSwitchKind& kind);
// A press: flips `music`, silencing (not stopping) or restoring the sound,
// and wobbles the button at the screen's scale.
void switchSound(plat::Sprite* button, const SoundSwitchKind& kind, const ScreenLayout& layout);
