// Screen classes by name, for hosts that open one screen directly (`--scene`).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/screen.h"

namespace hog {

using SceneFactory = std::unique_ptr<plat::Scene> (*)();

// Null for a name that is no screen class of the game.
SceneFactory sceneFactory(const std::string& screen_class);
std::vector<std::string> sceneClasses();

}  // namespace hog
