/*
 * Starts the animations of one find together: burst, star, object, list entry and, for the first
 * row, the entry waiting behind it. No animation waits for another to finish; their order on
 * screen comes from the durations in the table alone. Changing one time there can therefore make
 * two entries overlap in a slot. The screen takes over the effects it is given, and the two public
 * pointers name those of the latest find.
 */
#include "levels/find_flight.h"

#include <utility>
#include <vector>

#include "platform/action.h"

namespace {

// Per object 1 … 10: delay before its list entry pops (0: none), pop factor,
// hold, and for the first row the swap-in factor of entry k+5 (second row: 0).
struct ObjectTiming {
    double delay;
    float pop;
    double hold;
    float swap_in;
};

// Factors are of the screen's mean scale; pops and vanishes take `pop_seconds`.
struct FlightTable {
    double pop_seconds;
    double flight_seconds;
    float object_pop;
    float star_pop;
    double swap_in_delay;
    ObjectTiming objects[10];
};

constexpr FlightTable kFlight = {
    .pop_seconds = 0.1,
    .flight_seconds = 1.0,
    .object_pop = 1.5f,
    .star_pop = 1.3f,
    .swap_in_delay = 1.8,
    .objects = {{1.0, 1.3f, 0.5, 1.3f},
                {0.0, 1.3f, 1.5, 1.3f},
                {0.0, 1.3f, 1.5, 0.8f},
                {0.0, 1.3f, 1.5, 1.3f},
                {0.0, 1.3f, 1.5, 1.3f},
                {1.0, 1.3f, 1.5, 0.0f},
                {0.0, 1.3f, 1.5, 0.0f},
                {0.0, 0.8f, 1.5, 0.0f},
                {0.0, 1.3f, 1.5, 0.0f},
                {0.0, 1.3f, 1.5, 0.0f}},
};

}  // namespace

// Scales are multiplied by the screen's mean scale: at a mean scale of 2 the object pops to 1.5 *
// 2 = 3. `k` indexes the table unchecked and must be 0 … 9.
void FindFlight::run(int k, plat::Sprite* object, plat::Sprite* entry, plat::Sprite* waiting,
                     plat::Vec2 score_at) {
    plat::Screen& screen = layout_.screen();
    const float s = layout_.meanScale();
    const ObjectTiming& timing = kFlight.objects[k];
    const double pop = kFlight.pop_seconds;
    const plat::Vec2 at = object->position();

    // The object's pop below grows from 0.
    object->setScale(0);

    auto burst = plat::ParticleEffect::create("right_click.plist");
    // Named before the move below, which leaves `burst` empty.
    burst->setName("find_burst");
    find_burst = screen.addChild(std::move(burst));
    find_burst->setPosition(at);

    auto star = plat::ParticleEffect::create("color_star1.plist");
    star->setName("find_star");
    find_star = screen.addChild(std::move(star));
    find_star->setPosition(at);
    find_star->runAction(plat::sequence(plat::easeBackIn(plat::scaleTo(pop, kFlight.star_pop * s)),
                                        plat::moveTo(kFlight.flight_seconds, score_at),
                                        plat::scaleTo(pop, 0)));

    // In the first row these steps last 1.7 seconds either way: 1.0 + 0.1 + 0.5 + 0.1 for k = 0,
    // and 0.1 + 1.5 + 0.1 for the others.
    std::vector<plat::ActionPtr> steps;
    if (timing.delay > 0) steps.push_back(plat::delayTime(timing.delay));
    steps.push_back(plat::easeBounceInOut(plat::scaleTo(pop, timing.pop * s)));
    // A move to where it stands: the entry holds still, popped.
    steps.push_back(plat::moveTo(timing.hold, entry->position()));
    steps.push_back(plat::scaleTo(pop, 0));
    entry->runAction(plat::sequence(std::move(steps)));

    // Lands in the slot after 1.1 seconds and is gone at 1.2, while the entry is still there.
    object->runAction(plat::sequence(plat::scaleTo(pop, kFlight.object_pop * s),
                                     plat::moveTo(kFlight.flight_seconds, entry->position()),
                                     plat::scaleTo(pop, 0)));

    // The waiting entry starts to grow at 1.8 seconds, just after the found one has vanished at
    // 1.7. Its size comes from the found object's row: k = 2 brings in entry 7 at 0.8.
    if (waiting) {
        waiting->runAction(
            plat::sequence(plat::delayTime(kFlight.swap_in_delay),
                           plat::easeBackInOut(plat::scaleTo(pop, timing.swap_in * s))));
    }
}
