/*
 * Defines the globals shared between screens; resetGlobals repeats their initial values, so change
 * both places together.
 */
#include "app/globals.h"

#include "app/entry.h"

std::int32_t HINTS = 5;
std::int32_t music = 1;
std::int32_t Level = 0;
std::int32_t Current_Level_Int = 0;
std::int32_t Current_Level = 1;
std::int32_t Default_Level = 0;

namespace hog {

void resetGlobals() {
    HINTS = 5;
    music = 1;
    Level = 0;
    Current_Level_Int = 0;
    Current_Level = 1;
    Default_Level = 0;
}

}  // namespace hog
