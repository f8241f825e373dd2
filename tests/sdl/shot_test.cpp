#include "hosts/sdl/shot.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "hosts/headless/sim.h"
#include "hosts/sdl/sim_shots.h"
#include "sdl_test_util.h"

namespace {

struct Picture {
    int w = 0, h = 0;
    std::size_t colours = 0;
};

// A file that fails to load or convert yields 0 x 0 with no colours, so the caller's size checks
// fail instead of the helper crashing.
Picture readPng(const std::string& file) {
    Picture p;
    SDL_Surface* loaded = IMG_Load(file.c_str());
    if (!loaded) return p;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!s) return p;
    p.w = s->w;
    p.h = s->h;
    std::set<std::uint32_t> seen;
    // Every third pixel both ways is enough to tell a drawn scene from a flat one: 1024 x 768
    // gives 342 x 256 samples.
    for (int y = 0; y < s->h; y += 3) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            static_cast<const std::uint8_t*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; x += 3) seen.insert(row[x]);
    }
    p.colours = seen.size();
    SDL_FreeSurface(s);
    return p;
}

// `T shot FILE` in a `hog sim` script writes the frame at T as a PNG of the
// visible size, drawn without a display.
TEST(SdlShot, SimScriptWritesPngOfTheVisibleSize) {
    hog::installSdlShotHook();
    struct Case {
        const char* name;
        const char* size;
        int w, h;
    };
    const Case cases[] = {{"default size", nullptr, 1024, 768},
                          {"another size", "640x400", 640, 400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto dir = sdltest::scratch(std::string("shot_") + std::to_string(c.w));
        const std::string png = (dir / "level.png").string();
        const std::string script = (dir / "script.txt").string();
        // The temporary stream closes at the end of the statement, so the script is on disk before
        // runSim opens it.
        std::ofstream(script) << "0.5 shot " << png << "\n";
        std::vector<std::string> args{"--scene", "Level_1", "--script", script};
        if (c.size) args.insert(args.end(), {"--size", c.size});
        std::ostringstream out, err;
        ASSERT_EQ(hog::runSim(args, out, err), 0) << err.str();
        const Picture p = readPng(png);
        EXPECT_EQ(p.w, c.w);
        EXPECT_EQ(p.h, c.h);
        EXPECT_GT(p.colours, 100u) << "the shot is (nearly) one colour";
    }
}

// A shot that cannot be written is one line naming the script line, and the
// run's status says so; the session itself goes on to its end.
TEST(SdlShot, UnwritableFileIsOneLine) {
    hog::installSdlShotHook();
    const auto dir = sdltest::scratch("shot_unwritable");
    const std::string script = (dir / "script.txt").string();
    // The scratch folder starts empty, so the nested path has no parent folder; the later dump
    // shows that the session outlived the failed shot.
    std::ofstream(script) << "0.2 shot " << (dir / "no/such/folder/x.png").string() << "\n"
                          << "0.4 dump\n";
    std::ostringstream out, err;
    EXPECT_EQ(hog::runSim({"--script", script}, out, err), 1);
    const std::string message = err.str();
    EXPECT_NE(message.find("line 1: shot: cannot write"), std::string::npos) << message;
    EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
    EXPECT_NE(out.str().find("\"ev\":\"dump\""), std::string::npos);
}

// A shot is written under a name of its own and renamed into place: another
// name for the old file keeps the old picture, nothing else is left in the
// folder, and a shot that cannot be written leaves nothing at all.
TEST(SdlShot, WrittenUnderATemporaryNameAndRenamed) {
    namespace fs = std::filesystem;
    const auto dir = sdltest::scratch("shot_rename");
    const fs::path file = dir / "frame.png", other = dir / "old.png";
    std::ofstream(file) << "old";
    fs::create_hard_link(file, other);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    std::string error;
    EXPECT_TRUE(hog::savePng(s, file.string(), error)) << error;
    EXPECT_EQ(readPng(file.string()).w, 8);
    std::ifstream old(other);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(old), {}), "old")
        << "the shot was written into the old file in place";

    fs::create_directory(dir / "folder.png");
    EXPECT_FALSE(hog::savePng(s, (dir / "folder.png").string(), error));
    EXPECT_NE(error.find("cannot write"), std::string::npos) << error;
    SDL_FreeSurface(s);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
    EXPECT_EQ(names, (std::set<std::string>{"frame.png", "old.png", "folder.png"}));
}

// The `hog` command, which has no renderer of its own, hands a script with
// shots to the window host; the run's trace and the picture are as in-process.
TEST(SdlShot, HogCommandTakesShotsThroughTheWindowHost) {
    const auto dir = sdltest::scratch("shot_command");
    const std::string png = (dir / "frame.png").string();
    const std::string script = (dir / "script.txt").string();
    const std::string trace = (dir / "trace.jsonl").string();
    std::ofstream(script) << "0.5 shot " << png << "\n";
    const std::string cmd = std::string("'") + HOG_BINARY_DIR +
                            "/hog' sim --size 320x240 --script '" + script + "' >'" + trace + "'";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const Picture p = readPng(png);
    EXPECT_EQ(p.w, 320);
    EXPECT_EQ(p.h, 240);
    std::ifstream in(trace);
    std::string first;
    std::getline(in, first);
    EXPECT_NE(first.find("nativeInit"), std::string::npos) << first;
}

}  // namespace
