// The application object: the host's launch, background, foreground and
// context-attributes handlers for this game.
#pragma once

#include "platform/engine.h"

class AppDelegate : private plat::App {
public:
    AppDelegate();
    ~AppDelegate() override;

private:
    bool onLaunch() override;
    void onBackground() override;
    void onForeground() override;
    void setContextAttributes() override;
};
