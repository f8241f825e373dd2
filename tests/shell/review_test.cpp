#include <gtest/gtest.h>

#include <string>

#include "platform/touch.h"
#include "shell_helpers.h"

namespace {

using hog::HeadlessHost;

// A touch that the system cancels never ended: the menu and the level
// selection bind no handler to a cancel, so it writes no position lines.
TEST(ShellTouches, CancelledTouchWritesNoPosition) {
    struct Case {
        const char* screen;
        plat::Vec2 empty_spot;  // design point on no button
    };
    const Case cases[] = {
        {"HelloWorld", {900, 100}},
        {"Level_screen", {512, 700}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        HeadlessHost host;
        ASSERT_TRUE(host.launchInto(c.screen));
        host.advance(0.5);
        host.clearRecords();

        constexpr int kId = 1000;
        const plat::Vec2 at = host.toScreen(c.empty_spot);
        host.engine().queueTouch(plat::TouchPhase::Began, kId, at);
        host.step();
        ASSERT_TRUE(host.lastTouchClaimed());
        host.engine().queueTouch(plat::TouchPhase::Cancelled, kId, at);
        host.step();
        int position_lines = 0;
        for (const auto& line : host.logs())
            position_lines += line.text.starts_with("Width=") || line.text.starts_with("Height=");
        EXPECT_EQ(position_lines, 0);
        EXPECT_EQ(host.sceneClass(), c.screen);
    }
}

}  // namespace
