// The game's screen classes by name: one table for the level selection's
// level buttons and for hosts that open one screen directly (`--scene`).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "levels/level_description.h"
#include "platform/screen.h"

namespace hog {

using SceneFactory = std::unique_ptr<plat::Scene> (*)();

// Null for a name that is no screen class of the game.
SceneFactory sceneFactory(const std::string& screen_class);
std::vector<std::string> sceneClasses();
// Level 1 to kLevelCount's scene; null outside that range.
SceneFactory levelSceneFactory(int level);

}  // namespace hog
