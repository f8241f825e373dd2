#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/globals.h"
#include "platform/director.h"
#include "shell_helpers.h"

namespace {

using hog::HeadlessHost;
using shell_test::adCount;
using shell_test::logCount;
using shell_test::near;
using shell_test::savedBefore;
using shell_test::screenOf;
using shell_test::Trace;

constexpr plat::Vec2 kHome{967, 708};
constexpr plat::Vec2 kMore{70, 708};
constexpr plat::Vec2 kPrev{62, 157};
constexpr plat::Vec2 kNext{965, 154};
constexpr float kLeft = 245, kRight = 782, kThumbY = 423;
constexpr double kCoolDown = 1.5;

std::string thumb(int i) {
    return "level_thumbs[" + std::to_string(i) + "]";
}

// A selection screen opened from saved progress with `Level` = level.
void openSelection(HeadlessHost& host, int level) {
    savedBefore(host, {{"isRunMoreThanOnce", true},
                       {"get_Hints", 100},
                       {"Get_Level", level},
                       {"Get_Current_Level", level + 1}});
    ASSERT_TRUE(host.launchInto("Level_screen"));
    ASSERT_EQ(Level, level);
}

// Presses a paging button and waits out its cool-down, which also lets every
// move of the strip end.
void press(HeadlessHost& host, plat::Vec2 button) {
    host.tap(button);
    host.advance(kCoolDown);
}

int buttonSounds(const HeadlessHost& host) {
    return static_cast<int>(host.effectsPlayed("Button.mp3").size());
}

// Thumbnail i (0-based) stands at design x.
void expectThumbAt(HeadlessHost& host, int i, float x) {
    auto* node = host.find(thumb(i));
    ASSERT_NE(node, nullptr) << thumb(i);
    const plat::Vec2 want = screenOf(host, x, kThumbY);
    EXPECT_TRUE(near(node->position().x, want.x) && near(node->position().y, want.y))
        << thumb(i) << " at design x " << node->position().x * 1024 / host.options().size.width
        << ", expected " << x;
}

// Which thumbnails open follows `Level` by equality: level 1 always, 2 to
// k+1 for k = 1 to 9, and nothing more for values outside.
TEST(ShellSelection, OpenThumbnailsFollowSavedLevel) {
    struct Case {
        int level;
        int open;  // thumbnails 1..open are open
    };
    for (const Case& c :
         {Case{0, 1}, Case{1, 2}, Case{5, 6}, Case{9, 10}, Case{10, 1}, Case{-3, 1}}) {
        SCOPED_TRACE("Level " + std::to_string(c.level));
        HeadlessHost host;
        openSelection(host, c.level);
        for (int i = 0; i < 10; ++i) {
            auto* node = host.find(thumb(i));
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->opacity(), i < c.open ? 255 : 150) << thumb(i);
        }
    }
}

// Tapping each thumbnail, paged into view: an open one opens its level
// (levels 1 to 3 through a fade of 1.0 s, 4 to 10 at once); a locked one
// does nothing and makes no sound.
TEST(ShellSelection, ThumbnailsOpenTheirLevels) {
    for (int level : {0, 1, 9, 10}) {
        const int open = level >= 1 && level <= 9 ? level + 1 : 1;
        for (int n = 1; n <= 10; ++n) {
            SCOPED_TRACE("Level " + std::to_string(level) + ", thumbnail " + std::to_string(n));
            HeadlessHost host;
            openSelection(host, level);
            const int pages = n == 10 ? 8 : n - 1;
            for (int p = 0; p < pages; ++p) press(host, kNext);

            Trace trace;
            host.setTraceSink(&trace);
            host.clearRecords();
            host.tap({n == 10 ? kRight : kLeft, kThumbY});
            host.advance(0.2);
            host.setTraceSink(nullptr);

            EXPECT_EQ(buttonSounds(host), 0);
            const auto scenes = trace.of("scene");
            if (n > open) {
                EXPECT_TRUE(scenes.empty());
                EXPECT_EQ(host.sceneClass(), "Level_screen");
                continue;
            }
            ASSERT_EQ(scenes.size(), 1u);
            EXPECT_EQ(scenes[0]["scene"], "Level_" + std::to_string(n));
            const auto kind = n <= 3 ? plat::Transition::Kind::Fade : plat::Transition::Kind::None;
            EXPECT_EQ(scenes[0]["transition"], plat::toString(kind));
            if (n <= 3) {
                EXPECT_DOUBLE_EQ(scenes[0]["duration"].get<double>(), 1.0);
            }
            EXPECT_EQ(host.sceneClass(), "Level_" + std::to_string(n));
        }
    }
}

// Paging to page 8 and back: once each step's moves have ended, page p
// shows thumbnail p+1 left and p+2 right; earlier ones wait at -1536,
// later ones at 1524 as built or 1536 once paging back moved them.
TEST(ShellSelection, PagingToTheLastPageAndBack) {
    HeadlessHost::Options options;
    options.size = {1280, 720};
    HeadlessHost host(options);
    openSelection(host, 9);

    auto expectPage = [&](int p, float later) {
        SCOPED_TRACE("page " + std::to_string(p));
        for (int i = 0; i < 10; ++i) {
            const float x = i < p ? -1536 : i == p ? kLeft : i == p + 1 ? kRight : later;
            expectThumbAt(host, i, x);
        }
    };
    expectPage(0, 1524);
    auto* prev = host.find("prev_btn");
    ASSERT_NE(prev, nullptr);
    EXPECT_EQ(prev->opacity(), 255);

    for (int p = 1; p <= 8; ++p) {
        press(host, kNext);
        EXPECT_TRUE(host.logged("i = " + std::to_string(p)));
        expectPage(p, 1524);
        EXPECT_EQ(prev->opacity(), 250);
    }
    EXPECT_EQ(logCount(host, "Enter in  Level1"), 1);
    for (int p = 7; p >= 0; --p) {
        press(host, kPrev);
        expectPage(p, 1536);
        EXPECT_EQ(prev->opacity(), p == 0 ? 50 : 250);
    }
    EXPECT_EQ(buttonSounds(host), 16);
    EXPECT_EQ(host.sceneClass(), "Level_screen");
}

// Each step of the strip takes 0.5 s, but the step back to page 4 takes 1.0 s.
TEST(ShellSelection, StepBackToPageFourIsSlow) {
    struct Case {
        int from;  // page before the prev press
        double seconds;
    };
    for (const Case& c : {Case{5, 1.0}, Case{6, 0.5}, Case{4, 0.5}}) {
        SCOPED_TRACE("prev from page " + std::to_string(c.from));
        HeadlessHost host;
        openSelection(host, 9);
        for (int p = 0; p < c.from; ++p) press(host, kNext);
        const int page = c.from - 1;
        auto* left = host.find(thumb(page));
        const plat::Vec2 home = screenOf(host, kLeft, kThumbY);
        host.tap(kPrev);
        EXPECT_FALSE(
            host.runUntil(c.seconds - 0.1, [&] { return near(left->position().x, home.x); }));
        EXPECT_TRUE(host.runUntil(0.2, [&] { return near(left->position().x, home.x); }));
    }
}

// The page the selection believes in: the last "i = N" it logged.
int pageLogged(const HeadlessHost& host) {
    int page = 0;
    for (const auto& l : host.logs()) std::sscanf(l.text.c_str(), "i = %d", &page);
    return page;
}

// Next and prev pressed 0.2 s apart, while the first press's moves still run:
// once every move has ended, the strip shows the page the selection is on,
// the slow step back to page 4 included, and so does the next step after it.
TEST(ShellSelection, OverlappingStepsEndOnTheSelectedPage) {
    struct Case {
        const char* name;
        int from;                       // page before the presses
        std::vector<plat::Vec2> first;  // pressed 0.2 s apart
        int page;                       // the page after them
        std::vector<plat::Vec2> then;   // pressed once everything has settled
        int then_page;
    };
    const std::vector<Case> cases = {
        {"prev then next at page 5", 5, {kPrev, kNext}, 5, {kNext}, 6},
        {"next then prev at page 4", 4, {kNext, kPrev}, 4, {kNext}, 5},
        {"prev then next at page 3", 3, {kPrev, kNext}, 3, {kPrev}, 2},
        {"next then prev at page 0", 0, {kNext, kPrev}, 0, {kNext}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost::Options options;
        options.size = {1280, 720};
        HeadlessHost host(options);
        openSelection(host, 9);
        for (int p = 0; p < c.from; ++p) press(host, kNext);

        auto expectPage = [&](int p) {
            SCOPED_TRACE("page " + std::to_string(p));
            ASSERT_EQ(pageLogged(host), p);
            for (int i = 0; i < 10; ++i) {
                auto* node = host.find(thumb(i));
                const float x = node->position().x * 1024 / host.options().size.width;
                if (i < p) {
                    expectThumbAt(host, i, -1536);
                } else if (i == p) {
                    expectThumbAt(host, i, kLeft);
                } else if (i == p + 1) {
                    expectThumbAt(host, i, kRight);
                } else {
                    EXPECT_TRUE(near(x, 1524) || near(x, 1536)) << thumb(i) << " at " << x;
                }
            }
        };
        for (std::size_t k = 0; k < c.first.size(); ++k) {
            if (k > 0) host.advance(0.2);
            host.tap(c.first[k]);
        }
        host.advance(kCoolDown);
        expectPage(c.page);
        for (plat::Vec2 b : c.then) press(host, b);
        expectPage(c.then_page);
    }
}

// At either end a press still sounds, bounces and cools down, and logs the
// page it would have reached, but the page and the strip stay.
TEST(ShellSelection, PressesAtTheEndsMoveNothing) {
    struct Case {
        const char* name;
        int pages;  // next presses before the press at the end
        plat::Vec2 button;
        const char* field;
        const char* line;
        plat::Vec2 undo;  // the press that proves the page stayed
        const char* undo_line;
    };
    const Case cases[] = {
        {"next at page 8", 8, kNext, "next_btn", "i = 9", kPrev, "i = 7"},
        {"prev at page 0", 0, kPrev, "prev_btn", "i = -1", kNext, "i = 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost::Options options;
        options.size = {1280, 720};
        HeadlessHost host(options);
        openSelection(host, 9);
        for (int p = 0; p < c.pages; ++p) press(host, kNext);
        std::vector<plat::Vec2> before;
        for (int i = 0; i < 10; ++i) before.push_back(host.find(thumb(i))->position());
        const int opacity = host.find("prev_btn")->opacity();

        host.clearRecords();
        auto* button = host.find(c.field);
        const float mean = (1.25f + 720.0f / 768) / 2;
        host.tap(c.button);
        EXPECT_EQ(buttonSounds(host), 1);
        EXPECT_TRUE(host.logged(c.line));
        EXPECT_TRUE(host.runUntil(0.2, [&] { return near(button->scaleX(), 1.2f * mean); }));
        host.advance(0.5);
        // The next button pulses by now (from 5 s); prev settles at the mean.
        if (c.button == kPrev) {
            EXPECT_FLOAT_EQ(button->scaleX(), mean);
            EXPECT_FLOAT_EQ(button->scaleY(), mean);
        }
        for (int i = 0; i < 10; ++i) {
            EXPECT_EQ(host.find(thumb(i))->position(), before[i]) << thumb(i);
        }
        EXPECT_EQ(host.find("prev_btn")->opacity(), opacity);

        // Still cooling down: ignored.
        host.tap(c.button);
        EXPECT_EQ(buttonSounds(host), 1);
        host.advance(1.0);
        press(host, c.undo);
        EXPECT_TRUE(host.logged(c.undo_line));
    }
}

// A second press on the same paging button within 1.5 s is ignored, without
// sound; after the cool-down it is accepted again. Each button cools alone.
TEST(ShellSelection, SecondPressWithinCoolDownIsIgnored) {
    HeadlessHost host;
    openSelection(host, 9);
    host.tap(kNext);
    EXPECT_TRUE(host.logged("i = 1"));
    host.advance(1.0);
    host.tap(kNext);
    host.advance(0.3);
    EXPECT_EQ(buttonSounds(host), 1);
    EXPECT_FALSE(host.logged("i = 2"));
    expectThumbAt(host, 1, kLeft);

    // The prev button was never pressed, so it is ready.
    host.tap(kPrev);
    EXPECT_EQ(buttonSounds(host), 2);
    EXPECT_TRUE(host.logged("i = 0"));

    host.advance(0.3);  // next's 1.5 s are over
    host.tap(kNext);
    EXPECT_EQ(buttonSounds(host), 3);
    EXPECT_EQ(logCount(host, "i = 1"), 2);
}

// One AdMob request per build of the selection; one Chartboost request, with
// the button sound, per tap on more.
TEST(ShellSelection, AdvertRequests) {
    HeadlessHost host;
    openSelection(host, 0);
    EXPECT_EQ(adCount(host, "admob"), 1);
    EXPECT_EQ(adCount(host, "chartboost"), 0);
    for (int n = 1; n <= 3; ++n) {
        host.tap(kMore);
        host.advance(0.2);
        EXPECT_EQ(adCount(host, "chartboost"), n);
        EXPECT_EQ(buttonSounds(host), n);
    }
    const auto plays = host.effectsPlayed("Button.mp3");
    EXPECT_FLOAT_EQ(plays.back().pan, 0.0f);
    EXPECT_EQ(host.sceneClass(), "Level_screen");

    // Home and back through play: a new build, a new AdMob request.
    host.tap(kHome);
    ASSERT_TRUE(host.runUntil(2.0, [&] { return host.sceneClass() == "HelloWorld"; }));
    host.advance(5.0);
    host.tap({511, 303});
    ASSERT_TRUE(host.runUntil(1.0, [&] { return host.sceneClass() == "Level_screen"; }));
    EXPECT_EQ(adCount(host, "admob"), 2);
}

// Home leads to the main menu through a fade of 1.0 s, with the button sound.
TEST(ShellSelection, HomeFadesToTheMenu) {
    HeadlessHost host;
    openSelection(host, 0);
    Trace trace;
    host.setTraceSink(&trace);
    host.clearRecords();
    host.tap(kHome);
    host.advance(0.2);
    EXPECT_EQ(buttonSounds(host), 1);
    const auto scenes = trace.of("scene");
    ASSERT_EQ(scenes.size(), 1u);
    EXPECT_EQ(scenes[0]["scene"], "HelloWorld");
    EXPECT_EQ(scenes[0]["transition"], plat::toString(plat::Transition::Kind::Fade));
    EXPECT_DOUBLE_EQ(scenes[0]["duration"].get<double>(), 1.0);
    host.setTraceSink(nullptr);
}

// From the fifth second the next button pulses between 0.9 scale_x and 1.0.
TEST(ShellSelection, NextButtonStartsPulsingAtFiveSeconds) {
    HeadlessHost::Options options;
    options.size = {1280, 720};
    HeadlessHost host(options);
    openSelection(host, 0);
    auto* next = host.find("next_btn");
    host.advance(4.8);
    EXPECT_FLOAT_EQ(next->scaleX(), 1.25f);
    EXPECT_FLOAT_EQ(next->scaleY(), 720.0f / 768);
    EXPECT_TRUE(host.runUntil(1.5, [&] { return near(next->scaleX(), 0.9f * 1.25f); }));
    EXPECT_FLOAT_EQ(next->scaleY(), 0.9f * 1.25f);
    EXPECT_TRUE(host.runUntil(1.1, [&] { return near(next->scaleX(), 1.0f); }));
}

}  // namespace

namespace {

// The sprites in drawing order with images, places and scales as built.
TEST(ShellSelection, SpritesInOrder) {
    HeadlessHost::Options options;
    options.size = {1280, 720};
    HeadlessHost host(options);
    openSelection(host, 0);
    const float sx = 1.25f, sy = 720.0f / 768, s = (sx + sy) / 2;
    struct Case {
        std::string field;
        std::string image;
        plat::Vec2 design;
        bool uniform;
    };
    std::vector<Case> cases = {
        {"bg_sprite", "Level_screen_bg.png", {512, 384}, false},
        {"home_btn", "Levescreen_home.png", {967, 708}, false},
        {"more_btn", "Mainscreen_more.png", {70, 708}, true},
        {"prev_btn", "Levelscreen_pre.png", {62, 157}, false},
        {"next_btn", "Levelscreen_next.png", {965, 154}, false},
    };
    for (int i = 0; i < 10; ++i) {
        const float x = i == 0 ? kLeft : i == 1 ? kRight : 1524;
        cases.push_back({thumb(i), "Level_" + std::to_string(i + 1) + ".png", {x, kThumbY}, false});
    }
    const auto children = host.screen()->children();
    ASSERT_EQ(children.size(), cases.size());
    for (std::size_t i = 0; i < children.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.field);
        auto* sprite = dynamic_cast<plat::Sprite*>(children[i]);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->name(), c.field);
        EXPECT_EQ(sprite->imageFile(), c.image);
        const plat::Vec2 want = screenOf(host, c.design.x, c.design.y);
        EXPECT_TRUE(near(sprite->position().x, want.x) && near(sprite->position().y, want.y));
        // The home button pulses from the start; read it where it began.
        if (c.field == "home_btn") continue;
        EXPECT_FLOAT_EQ(sprite->scaleX(), c.uniform ? s : sx);
        EXPECT_FLOAT_EQ(sprite->scaleY(), c.uniform ? s : sy);
    }
}

// The home button pulses between 0.9 scale_x and 1.0 itself, not scale_x.
TEST(ShellSelection, HomeButtonPulsesToOne) {
    HeadlessHost::Options options;
    options.size = {1280, 720};
    HeadlessHost host(options);
    openSelection(host, 0);
    auto* home = host.find("home_btn");
    EXPECT_TRUE(host.runUntil(1.2, [&] { return near(home->scaleX(), 0.9f * 1.25f); }));
    EXPECT_FLOAT_EQ(home->scaleY(), 0.9f * 1.25f);
    EXPECT_TRUE(host.runUntil(1.2, [&] { return near(home->scaleX(), 1.0f); }));
    EXPECT_FLOAT_EQ(home->scaleY(), 1.0f);
}

}  // namespace
