// The rules of one level, apart from anything drawn: which objects are found
// and which list slots show their second-row object, the order in which a
// tap tests the objects, the score and its floor, the stars, the clock's
// time-out and the hint's target. Objects are indices 0 … 9 (objects 1 … 10);
// object k + 5 waits in the list slot of object k until k is found.
#pragma once

#include <array>
#include <cstdint>

class LevelRules {
public:
    // A tap tests the objects in this order, each first-row object before its
    // second-row partner; the first box that holds the tap decides.
    static constexpr std::array<int, 10> kHitOrder = {0, 5, 1, 6, 2, 7, 3, 8, 4, 9};

    static constexpr int kFindPoints = 10;
    static constexpr int kPenaltyPoints = 5;
    // The highest score of one and of two stars; 36 to 40 counts as two.
    static constexpr int kOneStarMax = 35;
    static constexpr int kTwoStarsMax = 70;
    static constexpr int kTickTockMinute = 1;
    static constexpr int kTickTockSecond = 40;
    static constexpr int kTimeOutMinute = 2;

    // The play area in design units; its edges lie outside it.
    static constexpr float kPlayLeft = 108;
    static constexpr float kPlayRight = 1024;
    static constexpr float kPlayTop = 660;

    // Whether a point of the level's layer lies in the play area.
    static bool inPlayArea(float x, float y, float scale_x, float scale_y);

    // The object whose box decides a tap, by `holds(k)`, or -1 for none.
    template <class Holds>
    static int firstHit(Holds holds) {
        for (int k : kHitOrder)
            if (holds(k)) return k;
        return -1;
    }

    enum class Verdict {
        Find,
        Miss,
        // A first-row object found already, still on its way to the list.
        FoundAlready,
    };
    // What a tap decided by object k (-1: none) means now.
    Verdict judge(int k) const;
    // Object k is found: its slot shows its partner next (or is done).
    void markFound(int k);

    void scoreFind() { score += kFindPoints; }
    // The score never drops below 0.
    void scoreMiss();
    std::int32_t currentScore() const { return score; }
    std::int32_t foundCount() const { return found_count; }
    bool complete() const { return found_count == 10; }
    static int starsFor(int score);
    int stars() const { return starsFor(score); }

    struct ClockReading {
        int minutes;
        int seconds;
        bool time_out;
        // The moment the ticking starts and the clock pulses.
        bool tick_tock;
    };
    // One second more; one tick is one second whatever the schedule reports.
    ClockReading tick();

    // The first object not yet found, found or not in the list, or -1.
    int hintTarget() const;

private:
    // The game's own names for the level's state.
    std::int32_t found[5] = {};
    std::int32_t slot_swapped[5] = {};
    std::int32_t hint_done[10] = {};
    std::int32_t score = 0;
    std::int32_t found_count = 0;
    std::int32_t elapsed_seconds = 0;
    std::int32_t clock_seconds = 0;
    std::int32_t clock_minutes = 0;
};
