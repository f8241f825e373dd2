#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/headless/sim.h"
#include "hosts/sdl/sim_shots.h"
#include "sdl_test_util.h"

namespace {

// Mean difference per channel (0..255) of two pictures of the same size.
double difference(SDL_Surface* a, SDL_Surface* b) {
    double sum = 0;
    for (int y = 0; y < a->h; ++y) {
        const auto* pa = static_cast<const std::uint8_t*>(a->pixels) + y * a->pitch;
        const auto* pb = static_cast<const std::uint8_t*>(b->pixels) + y * b->pitch;
        for (int x = 0; x < a->w * 4; ++x)
            if (x % 4 != 3) sum += std::abs(int(pa[x]) - int(pb[x]));
    }
    return sum / (3.0 * a->w * a->h);
}

// The tour that docs/screens.md shows still reaches every screen: each
// shot is of the visible size and differs from the one before it.
TEST(SdlScreensDoc, TourShotsShowEachScreen) {
    hog::installSdlShotHook();
    const auto dir = sdltest::scratch("screens_doc");
    const std::string script = std::string(HOG_SOURCE_DIR) + "/docs/screens/tour.txt";
    const auto previous = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    std::ostringstream out, err;
    const int status = hog::runSim({"--size", "512x384", "--script", script}, out, err);
    std::filesystem::current_path(previous);
    ASSERT_EQ(status, 0) << err.str();

    const char* shots[] = {"loading", "menu", "selection", "level", "pause", "complete"};
    std::vector<SDL_Surface*> pictures;
    for (const char* name : shots) {
        SCOPED_TRACE(name);
        SDL_Surface* loaded = IMG_Load((dir / (std::string(name) + ".png")).c_str());
        ASSERT_NE(loaded, nullptr) << IMG_GetError();
        SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->w, 512);
        EXPECT_EQ(s->h, 384);
        pictures.push_back(s);
    }
    for (std::size_t i = 1; i < pictures.size(); ++i) {
        SCOPED_TRACE(std::string(shots[i - 1]) + " then " + shots[i]);
        // A missed tap leaves two shots of one screen, alike but for its
        // moving parts (snow, clock).
        EXPECT_GT(difference(pictures[i - 1], pictures[i]), 12.0);
    }
    for (SDL_Surface* s : pictures) SDL_FreeSurface(s);
}

}  // namespace
