/*
 * Keeps ten constant level records in level order, so level n sits at index n - 1 and its
 * reference stays valid throughout.
 */
#include "levels/level_description.h"

namespace {

const LevelDescription kLevels[10] = {
    {.level_number = 1}, {.level_number = 2},
    {.level_number = 3}, {.level_number = 4},
    {.level_number = 5}, {.level_number = 6},
    {.level_number = 7}, {.level_number = 8},
    {.level_number = 9}, {.level_number = 10, .last_level = true},
};

}  // namespace

const LevelDescription& levelDescription(int n) {
    return kLevels[n - 1];
}
