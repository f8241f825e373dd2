// Engine time is whole ticks so that schedules and actions are exact and
// replayable; seconds appear only at the API edge.
#pragma once

#include <cmath>
#include <cstdint>

namespace plat {

using Ticks = std::int64_t;

inline constexpr Ticks kTicksPerSecond = 600;

// Every duration the game uses is a multiple of 0.1 s, so rounding is exact.
constexpr Ticks toTicks(double seconds) {
    double t = seconds * static_cast<double>(kTicksPerSecond);
    return static_cast<Ticks>(t < 0 ? t - 0.5 : t + 0.5);
}

constexpr double toSeconds(Ticks t) {
    return static_cast<double>(t) / kTicksPerSecond;
}

}  // namespace plat
