// A find's flight and effects: the burst where the object stood, the star
// that flies to the score, the object's pop and flight into its list slot,
// its list entry's pop, and the swap-in of the object that waits in that
// slot. Every timing and factor comes from one table (find_flight.cpp).
#pragma once

#include "platform/node.h"
#include "platform/particles.h"
#include "screens/screen_layout.h"

class FindFlight {
public:
    explicit FindFlight(const ScreenLayout& layout) : layout_(layout) {}

    // Object k (0 … 9) found: `entry` is its list entry, `waiting` the
    // second-row entry that takes the slot next (null for the second row),
    // `score_at` where the star flies.
    void run(int k, plat::Sprite* object, plat::Sprite* entry, plat::Sprite* waiting,
             plat::Vec2 score_at);

    plat::ParticleEffect* find_burst = nullptr;
    plat::ParticleEffect* find_star = nullptr;

private:
    const ScreenLayout& layout_;
};
