// The game started with an empty asset folder, or a pack whose files cannot
// be used: nothing to show or load, yet it runs from the launch to the level
// selection without a crash or a hang, and names each file it cannot use
// once rather than at every frame or every use.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>

#include "hosts/headless/headless_host.h"
#include "levels/level_gameplay.h"
#include "reliability_helpers.h"
#include "tests/support/png_bytes.h"

namespace {

using hog::HeadlessHost;

// The file a warning is about: the quoted name, or what comes before ": ".
std::string fileNamed(const std::string& text) {
    auto q = text.find('"');
    if (q != std::string::npos) return text.substr(q + 1, text.find('"', q + 1) - q - 1);
    return text.substr(0, text.find(": "));
}

// The built pack with each file replaced as `make` says: it writes the file
// at the path it is given and returns true, or returns false to link the
// pack's own file there.
void packWith(const std::string& folder,
              const std::function<bool(const std::filesystem::path&)>& make) {
    namespace fs = std::filesystem;
    const fs::path pack = HOG_BINARY_DIR "/assets";
    for (const auto& entry : fs::directory_iterator(pack)) {
        const fs::path to = fs::path(folder) / entry.path().filename();
        if (!make(to)) fs::create_symlink(entry.path(), to);
    }
}

struct Pack {
    const char* name;
    // Empty: no file at all.
    std::function<void(const std::string& folder)> build;
    // What a warning about a file of this extension says besides its name.
    std::function<std::string(const std::string& extension)> says;
};

const Pack kPacks[] = {
    {"an empty folder", nullptr, nullptr},
    // Believed, each would take 256 MiB once drawn.
    {"every picture declares 8192 x 8192",
     [](const std::string& folder) {
         packWith(folder, [](const std::filesystem::path& to) {
             if (to.extension() != ".png") return false;
             const auto png = testsupport::pngDeclaring(8192, 8192);
             reliability::writeFile(to, std::string(png.begin(), png.end()));
             return true;
         });
     },
     [](const std::string& ext) {
         return ext == "png" ? "declares 8192 x 8192 pixels, more than the 4096 x 4096 allowed"
                             : "";
     }},
    // A blocking open of a FIFO never returns: the first find would hang.
    {"every particle file a FIFO, every picture a folder",
     [](const std::string& folder) {
         packWith(folder, [](const std::filesystem::path& to) {
             if (to.extension() == ".plist") return ::mkfifo(to.c_str(), 0600) == 0;
             if (to.extension() == ".png") return std::filesystem::create_directory(to);
             return false;
         });
     },
     [](const std::string& ext) {
         return ext == "png" ? "is a folder" : "is not a regular file (a FIFO)";
     }},
};

void playsThrough(const Pack& pack) {
    reliability::TempDir folder;
    if (pack.build) pack.build(folder.path());
    HeadlessHost::Options options;
    options.assets = folder.path();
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
    EXPECT_FALSE(warned.empty()) << "an unusable pack and no file named?";
    for (const auto& [file, times] : warned) EXPECT_EQ(times, 1) << file;
    for (const auto& l : host.logs()) {
        if (l.priority != plat::LogPriority::Warn) continue;
        const std::string file = fileNamed(l.text);
        const std::string ext = file.substr(file.find_last_of('.') + 1);
        const std::string says = pack.says ? pack.says(ext) : "";
        EXPECT_NE(l.text.find(says), std::string::npos) << l.text;
    }
    std::cout << pack.name << ": " << warned.size() << " files, each logged once\n";
}

TEST(MissingAssets, UnusablePacksPlayThroughTheLevelSelection) {
    const bool have_pack = std::filesystem::exists(HOG_BINARY_DIR "/assets/Level1_bg.png");
    for (const Pack& pack : kPacks) {
        if (pack.build && !have_pack) continue;
        SCOPED_TRACE(pack.name);
        playsThrough(pack);
    }
    if (!have_pack) GTEST_SKIP() << "no asset pack at " HOG_BINARY_DIR "/assets beyond the first";
}

}  // namespace
