/*
 * Keeps the button's picture and the audio volumes in step with the shared `music` flag, where 1
 * means on and any other value off. soundAtBuild only reads the flag, while switchSound also
 * writes it, so a screen built next starts from whatever the flag then holds.
 */
#include "screens/sound_switch.h"

#include "app/globals.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "screens/wobble.h"

namespace {

constexpr const char* kMusic = "Mainscreen.mp3";

}  // namespace

void soundAtBuild(plat::Sprite* button, const SoundSwitchKind& kind) {
    plat::AudioEngine& audio = plat::engine().audio();
    if (music == 1) {
        audio.setEffectsVolume(1.0f);
        audio.playBackgroundMusic(kMusic, true);
        button->setImage(kind.on_image);
        if (kind.logs_state) plat::debugLog("sound Is On");
    } else {
        audio.setBackgroundMusicVolume(0.0f);
        button->setImage(kind.off_image);
        if (kind.logs_state) plat::debugLog("Souund Mute");
    }
}

void switchSound(plat::Sprite* button, const SoundSwitchKind& kind, const ScreenLayout& layout) {
    plat::AudioEngine& audio = plat::engine().audio();
    // Tests the state before the press: 1 mutes and leaves 0, so the next press takes the other
    // branch.
    if (music == 1) {
        button->setImage(kind.off_image);
        audio.setBackgroundMusicVolume(0.0f);
        audio.setEffectsVolume(0.0f);
        music = 0;
    } else {
        button->setImage(kind.on_image);
        if (kind.starts_music) audio.playBackgroundMusic(kMusic, true);
        audio.setBackgroundMusicVolume(1.0f);
        audio.setEffectsVolume(5.0f);
        music = 1;
    }
    button->runAction(press_wobble(layout.scale_x, layout.scale_y));
}
