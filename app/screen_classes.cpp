/*
 * Keeps one fixed table of scene names and factory functions and answers lookups from it by name
 * or by level number. Callers get a function pointer, so no scene is built until they call it; it
 * is null when nothing matches.
 */
#include "app/screen_classes.h"

#include <iterator>

#include "levels/levels.h"
#include "screens/level_selection.h"
#include "screens/loading_screen.h"
#include "screens/main_menu.h"

namespace hog {

namespace {

struct Entry {
    const char* name;
    SceneFactory make;
};

// The levels come last and in order, so that level n is entry kFirstLevel + n - 1.
const Entry kScenes[] = {
    {"LoadingScreen", &LoadingScreen::createScene},
    {"HelloWorld", &HelloWorld::createScene},
    {"Level_screen", &Level_screen::createScene},
    {"Level_1", &Level_1::createScene},
    {"Level_2", &Level_2::createScene},
    {"Level_3", &Level_3::createScene},
    {"Level_4", &Level_4::createScene},
    {"Level_5", &Level_5::createScene},
    {"Level_6", &Level_6::createScene},
    {"Level_7", &Level_7::createScene},
    {"Level_8", &Level_8::createScene},
    {"Level_9", &Level_9::createScene},
    {"Level_10", &Level_10::createScene},
};
constexpr int kFirstLevel = 3;
// A level added to only one of the table and kLevelCount stops the build; a wrong order in the
// table does not.
static_assert(std::size(kScenes) == kFirstLevel + kLevelCount);

}  // namespace

SceneFactory sceneFactory(const std::string& screen_class) {
    for (const auto& e : kScenes) {
        if (screen_class == e.name) return e.make;
    }
    return nullptr;
}

std::vector<std::string> sceneClasses() {
    std::vector<std::string> names;
    for (const auto& e : kScenes) names.emplace_back(e.name);
    return names;
}

SceneFactory levelSceneFactory(int level) {
    if (level < 1 || level > kLevelCount) return nullptr;
    // Level 1 gives index 3 and level 10 gives index 12, the last entry.
    return kScenes[kFirstLevel + level - 1].make;
}

}  // namespace hog
