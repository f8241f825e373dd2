// The globals that carry progress, hints and the sound flag between screens.
#pragma once

#include <cstdint>

extern std::int32_t HINTS;
extern std::int32_t music;
extern std::int32_t Level;
extern std::int32_t Current_Level_Int;
extern std::int32_t Current_Level;
extern std::int32_t Default_Level;
