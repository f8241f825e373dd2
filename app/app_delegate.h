// The application object: the host's launch, background, foreground and
// context-attributes handlers for this game.
#pragma once

#include <memory>

#include "platform/engine.h"

class AppDelegate : private plat::App {
public:
    AppDelegate();
    ~AppDelegate() override;
    // As the platform's app object, whose owner ends it through the base.
    static std::unique_ptr<plat::App> create();

private:
    bool onLaunch() override;
    void onBackground() override;
    void onForeground() override;
    void setContextAttributes() override;
};
