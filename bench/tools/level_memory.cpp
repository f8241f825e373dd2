// Peak resident memory on a level, read by the parent from wait4():
//   hog_bench_mem list        the picture files Level_1 loads, one a line
//   hog_bench_mem level       the headless host launched as the app is, then on
//                             Level_1 for 10 s of frames, each frame's draw
//                             list built
//   hog_bench_mem alone       Level_1 alone on a bare engine, as many frames
//   hog_bench_mem raw FILE    the same pictures decoded with libpng and held
//                             while a loop runs the same number of frames
//   hog_bench_mem taps        the centres of Level_1's hidden objects in the
//                             level's hit order, in window pixels of a
//                             1024 x 768 window (y down)
#include <png.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/screen_classes.h"
#include "hosts/headless/headless_host.h"
#include "levels/level_rules.h"
#include "micro/noting_images.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/render.h"

namespace {

constexpr int kFrames = 600;

// Level_1 alone on a bare engine; prints the files it loaded when asked.
int alone(bool print) {
    NotingImages images(hog::defaultAssetDir());
    plat::Backends b;
    b.images = &images;
    b.asset_folder = hog::defaultAssetDir();
    auto engine = std::make_unique<plat::Engine>(plat::Size{1024, 768}, std::move(b));
    plat::EngineScope scope(*engine);
    engine->director().runWithScene(hog::sceneFactory("Level_1")());
    for (int f = 0; f < kFrames; ++f) engine->step(engine->director().frameInterval());
    if (print)
        for (const std::string& n : images.names) std::printf("%s\n", n.c_str());
    engine.reset();
    return 0;
}

int level() {
    hog::HeadlessHost host;
    if (!host.launchInto("Level_1")) return 1;
    plat::DrawList dl;
    std::size_t commands = 0;
    for (int f = 0; f < kFrames; ++f) {
        host.step();
        host.engine().render(dl);
        commands += dl.commands.size();
    }
    std::printf("%zu\n", commands);
    return 0;
}

int taps() {
    hog::HeadlessHost host;
    if (!host.launchInto("Level_1")) return 1;
    host.step();
    for (int k : LevelRules::kHitOrder) {
        const plat::Rect b = host.find("scene_objects[" + std::to_string(k) + "]")->boundingBox();
        std::printf("%d %d\n", static_cast<int>(b.minX() + b.size.width / 2),
                    static_cast<int>(768 - (b.minY() + b.size.height / 2)));
    }
    return 0;
}

int raw(const char* file) {
    const std::string dir = hog::defaultAssetDir() + "/";
    std::ifstream in(file);
    std::vector<std::vector<png_byte>> held;
    for (std::string n; std::getline(in, n);) {
        png_image img;
        std::memset(&img, 0, sizeof img);
        img.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_file(&img, (dir + n).c_str())) continue;
        img.format = PNG_FORMAT_RGBA;
        held.emplace_back(PNG_IMAGE_SIZE(img));
        png_image_finish_read(&img, nullptr, held.back().data(), 0, nullptr);
    }
    // A frame loop that touches every picture, so nothing is paged out.
    std::size_t sum = 0;
    for (int f = 0; f < kFrames; ++f)
        for (const auto& h : held) sum += h[static_cast<std::size_t>(f) % h.size()];
    std::printf("%zu\n", sum);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "list") return alone(true);
    if (mode == "alone") return alone(false);
    if (mode == "level") return level();
    if (mode == "taps") return taps();
    if (mode == "raw" && argc > 2) return raw(argv[2]);
    std::fprintf(stderr, "usage: hog_bench_mem list | level | alone | raw FILE | taps\n");
    return 2;
}
