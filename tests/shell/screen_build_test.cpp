#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/screen.h"
#include "screens/level_selection.h"
#include "screens/loading_screen.h"
#include "screens/main_menu.h"
#include "shell_helpers.h"

namespace {

using hog::HeadlessHost;

// When the screen layer's own set-up fails, a shell screen does nothing
// else: no advert, no sound, no schedule; its scene comes back empty.
TEST(ShellScreens, FailedBuildYieldsAnEmptyScene) {
    struct Case {
        const char* name;
        std::unique_ptr<plat::Scene> (*make)();
    };
    const Case cases[] = {
        {"LoadingScreen", &LoadingScreen::createScene},
        {"HelloWorld", &HelloWorld::createScene},
        {"Level_screen", &Level_screen::createScene},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessHost host;
        host.launch();
        host.clearRecords();
        const auto scheduled = host.engine().scheduler().size();

        plat::Screen::failNextInitForTesting();
        const auto failed = c.make();
        EXPECT_EQ(failed->childCount(), 0u);
        EXPECT_TRUE(host.ads().empty());
        EXPECT_TRUE(host.audio().empty());
        EXPECT_EQ(host.engine().scheduler().size(), scheduled);

        const auto built = c.make();
        ASSERT_EQ(built->childCount(), 1u);
        EXPECT_EQ(built->screenClass(), c.name);
    }
}

}  // namespace
