// The level's rules on their own, without an engine: what a tap decides,
// the score's floor, the stars, the clock and the hint's target.
#include "levels/level_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Verdict = LevelRules::Verdict;

LevelRules afterFinds(const std::vector<int>& found) {
    LevelRules rules;
    for (int k : found) rules.markFound(k);
    return rules;
}

// Objects are 0-based here: object 1 is 0, its partner object 6 is 5.
TEST(LevelRules, WhatATapDecides) {
    struct Case {
        const char* what;
        std::vector<int> found;
        int decided_by;
        Verdict verdict;
    };
    const Case cases[] = {
        {"no object's box", {}, -1, Verdict::Miss},
        {"a first-row object", {}, 0, Verdict::Find},
        {"a first-row object found already", {0}, 0, Verdict::FoundAlready},
        {"a second-row object before its partner", {}, 5, Verdict::Miss},
        {"a second-row object after another's partner", {1}, 5, Verdict::Miss},
        {"a second-row object after its partner", {0}, 5, Verdict::Find},
        {"a second-row object found already", {0, 5}, 5, Verdict::Miss},
        {"the last object", {4}, 9, Verdict::Find},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(afterFinds(c.found).judge(c.decided_by), c.verdict);
    }
}

// The first object in the hit order whose box holds the tap decides: each
// first-row object before its partner, and object 6 before object 2.
TEST(LevelRules, HitOrderDecidesOverlaps) {
    struct Case {
        std::vector<int> holding;
        int decides;
    };
    const Case cases[] = {
        {{}, -1}, {{9}, 9}, {{4, 9}, 4}, {{0, 5}, 0}, {{1, 5}, 5}, {{2, 4}, 2}, {{9, 8, 3}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "first of " << testing::PrintToString(c.holding));
        auto holds = [&](int k) {
            for (int h : c.holding)
                if (h == k) return true;
            return false;
        };
        EXPECT_EQ(LevelRules::firstHit(holds), c.decides);
    }
}

// '+' is a find, '-' a miss; the score never drops below 0.
TEST(LevelRules, ScoreHasAFloor) {
    struct Case {
        const char* taps;
        int score;
    };
    const Case cases[] = {{"-", 0},    {"+", 10},    {"+-", 5},    {"+--", 0},
                          {"--+", 10}, {"++-+", 25}, {"+---+", 10}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.taps);
        LevelRules rules;
        for (const char* t = c.taps; *t; ++t) *t == '+' ? rules.scoreFind() : rules.scoreMiss();
        EXPECT_EQ(rules.currentScore(), c.score);
    }
}

TEST(LevelRules, StarsByScore) {
    struct Case {
        int score;
        int stars;
    };
    const Case cases[] = {{0, 1}, {35, 1}, {36, 2}, {40, 2}, {70, 2}, {75, 3}, {100, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        EXPECT_EQ(LevelRules::starsFor(c.score), c.stars);
    }
}

// The reading after n seconds: the ticking starts once, at 1:40; the time
// runs out at 2:00.
TEST(LevelRules, ClockTicksAndRunsOut) {
    struct Case {
        int seconds;
        int minutes, secs;
        bool tick_tock, time_out;
    };
    const Case cases[] = {
        {1, 0, 1, false, false},    {59, 0, 59, false, false}, {60, 1, 0, false, false},
        {99, 1, 39, false, false},  {100, 1, 40, true, false}, {101, 1, 41, false, false},
        {119, 1, 59, false, false}, {120, 2, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        LevelRules rules;
        LevelRules::ClockReading r{};
        for (int i = 0; i < c.seconds; ++i) r = rules.tick();
        EXPECT_EQ(r.minutes, c.minutes);
        EXPECT_EQ(r.seconds, c.secs);
        EXPECT_EQ(r.tick_tock, c.tick_tock);
        EXPECT_EQ(r.time_out, c.time_out);
    }
}

// The hint goes to the first object not yet found, a waiting second-row
// object included.
TEST(LevelRules, HintTargetsTheFirstObjectNotFound) {
    struct Case {
        std::vector<int> found;
        int target;
    };
    const Case cases[] = {
        {{}, 0}, {{0}, 1}, {{1}, 0}, {{0, 1, 2, 3, 4}, 5}, {{0, 1, 2, 3, 4, 5, 6, 7, 8}, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.found));
        EXPECT_EQ(afterFinds(c.found).hintTarget(), c.target);
    }
    EXPECT_EQ(afterFinds({0, 5, 1, 6, 2, 7, 3, 8, 4, 9}).hintTarget(), -1);
}

TEST(LevelRules, TenFindsComplete) {
    LevelRules rules;
    for (int i = 0; i < 10; ++i) {
        EXPECT_FALSE(rules.complete());
        rules.markFound(LevelRules::kHitOrder[i]);
    }
    EXPECT_EQ(rules.foundCount(), 10);
    EXPECT_TRUE(rules.complete());
}

// The play area's edges lie outside it, at any screen scale.
TEST(LevelRules, PlayAreaExcludesItsEdges) {
    struct Case {
        float x, y;
        bool inside;
    };
    const Case cases[] = {{108, 300, false},  {109, 300, true},  {1023, 300, true},
                          {1024, 300, false}, {500, 0, false},   {500, 1, true},
                          {500, 659, true},   {500, 660, false}, {50, 700, false}};
    for (float scale : {1.0f, 1.25f}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.x << ", " << c.y << " at scale " << scale);
            EXPECT_EQ(LevelRules::inPlayArea(c.x * scale, c.y * scale, scale, scale), c.inside);
        }
    }
}

}  // namespace
