// The game started with an empty asset folder: nothing to show or load, yet
// it runs from the launch to the level selection without a crash, and names
// each missing file once rather than at every frame or every use.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>

#include "hosts/headless/headless_host.h"
#include "levels/level_gameplay.h"
#include "reliability_helpers.h"

namespace {

using hog::HeadlessHost;

// The file a warning is about: the quoted name, or what comes before ": ".
std::string fileNamed(const std::string& text) {
    auto q = text.find('"');
    if (q != std::string::npos) return text.substr(q + 1, text.find('"', q + 1) - q - 1);
    return text.substr(0, text.find(": "));
}

TEST(MissingAssets, EmptyAssetFolderPlaysThroughTheLevelSelection) {
    reliability::TempDir empty;
    HeadlessHost::Options options;
    options.assets = empty.path;
    HeadlessHost host(options);
    host.launch();
    ASSERT_TRUE(host.runUntil(15, [&] { return host.sceneClass() == "HelloWorld"; }))
        << "stuck on " << host.sceneClass();
    // Past the play button's fly-in.
    host.advance(3);
    plat::Node* play = host.find("play_btn");
    ASSERT_NE(play, nullptr);
    host.tapScreen(play->position());
    ASSERT_TRUE(host.runUntil(5, [&] { return host.sceneClass() == "Level_screen"; }))
        << "the play button took no tap without its image; on " << host.sceneClass();
    host.advance(3);

    // On into level 1, past its fade: a hint, a find and a stretch of its
    // clock. With no images every box is a point at its node's position.
    host.tapScreen(host.find("level_thumbs[0]")->position());
    ASSERT_TRUE(host.runUntil(5, [&] { return host.sceneClass() == "Level_1"; }))
        << "on " << host.sceneClass();
    host.advance(3);
    host.tapScreen(host.find("bulb_sprite")->position());
    host.advance(1);
    EXPECT_EQ(host.store().getInt("get_Hints"), 999999);
    host.tapScreen(host.find("scene_objects[0]")->position());
    host.advance(10);
    auto* level = dynamic_cast<LevelScene*>(host.screen());
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->foundCount(), 1);

    std::map<std::string, int> warned;
    for (const auto& l : host.logs()) {
        if (l.priority == plat::LogPriority::Warn) ++warned[fileNamed(l.text)];
    }
    EXPECT_FALSE(warned.empty()) << "an empty folder and no file missing?";
    for (const auto& [file, times] : warned) EXPECT_EQ(times, 1) << file;
    std::cout << "missing assets: " << warned.size() << " files, each logged once\n";
}

}  // namespace
