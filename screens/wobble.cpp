/*
 * Builds the button animations from tables of scale steps, each turned into a scaleTo of 0.1 s and
 * joined in a sequence. The scales are multiplied in when the action is made, so a later change of
 * the screen's scales does not reach it.
 */
#include "screens/wobble.h"

#include <vector>

namespace {

constexpr double kStep = 0.1;

struct Squeeze {
    float x;
    float y;
};

// Fractions of the screen's (scale_x, scale_y); the fifth step repeats the
// fourth, so the squeeze holds for one step.
constexpr Squeeze kPressSteps[] = {{0.7f, 1.0f}, {1.0f, 0.7f}, {0.7f, 1.0f},
                                   {1.0f, 0.7f}, {1.0f, 0.7f}, {1.0f, 1.0f}};

constexpr Squeeze kMoreSteps[] = {{0.7f, 0.9f}, {0.9f, 0.7f}, {0.7f, 0.9f},
                                  {0.9f, 0.7f}, {0.9f, 0.7f}, {1.0f, 1.0f}};

constexpr double kMoreRest = 1.0;
constexpr float kMoreRestScale = 0.7f;

}  // namespace

plat::ActionPtr press_wobble(float scale_x, float scale_y) {
    std::vector<plat::ActionPtr> steps;
    for (const Squeeze& s : kPressSteps)
        steps.push_back(plat::scaleTo(kStep, s.x * scale_x, s.y * scale_y));
    return plat::sequence(std::move(steps));
}

plat::ActionPtr more_wobble(float scale_x, float scale_y) {
    // One scale for both axes lets the button rest in its picture's own proportions: scales of
    // 1.25 and 0.75 have a mean of 1 and rest at 0.7 by 0.7.
    const float mean = (scale_x + scale_y) / 2;
    std::vector<plat::ActionPtr> steps;
    steps.push_back(plat::delayTime(kMoreRest));
    for (const Squeeze& s : kMoreSteps)
        steps.push_back(plat::scaleTo(kStep, s.x * scale_x, s.y * scale_y));
    steps.push_back(plat::scaleTo(kStep, kMoreRestScale * mean));
    return plat::repeatForever(plat::sequence(std::move(steps)));
}
