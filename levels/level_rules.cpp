/*
 * Keeps a level's state as plain numbers and flags. A tap goes through firstHit and judge, and
 * markFound follows only on a Find, because it counts every call.
 */
#include "levels/level_rules.h"

bool LevelRules::inPlayArea(float x, float y, float scale_x, float scale_y) {
    return !(x <= 0 || x >= kPlayRight * scale_x || y <= 0 || y >= kPlayTop * scale_y ||
             x <= kPlayLeft * scale_x);
}

LevelRules::Verdict LevelRules::judge(int k) const {
    if (k < 0) return Verdict::Miss;
    // Object 5 is a Find only between the finding of object 0, which sets slot_swapped[0], and its
    // own, which clears it.
    if (k < 5) return found[k] == 0 ? Verdict::Find : Verdict::FoundAlready;
    // A second-row object counts only while it stands in its slot's list.
    return slot_swapped[k - 5] == 1 ? Verdict::Find : Verdict::Miss;
}

void LevelRules::markFound(int k) {
    if (k < 5) {
        found[k] = 1;
        slot_swapped[k] = 1;
    } else {
        slot_swapped[k - 5] = 0;
    }
    hint_done[k] = 1;
    found_count += 1;
}

void LevelRules::scoreMiss() {
    score -= kPenaltyPoints;
    if (score < 0) score = 0;
}

int LevelRules::starsFor(int score) {
    if (score <= kOneStarMax) return 1;
    if (score <= kTwoStarsMax) return 2;
    return 3;
}

LevelRules::ClockReading LevelRules::tick() {
    elapsed_seconds += 1;
    clock_seconds = elapsed_seconds % 60;
    // 100 elapsed seconds read 1:40 and start the ticking; 120 read 2:00, the time-out.
    clock_minutes = (elapsed_seconds / 60) % 60;
    return {clock_minutes, clock_seconds, clock_minutes == kTimeOutMinute,
            clock_minutes == kTickTockMinute && clock_seconds == kTickTockSecond};
}

int LevelRules::hintTarget() const {
    for (int k = 0; k < 10; ++k)
        if (hint_done[k] == 0) return k;
    return -1;
}
