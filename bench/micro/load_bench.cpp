// Building Level_1: cold (a new engine, nothing decoded yet) and warm (the
// same level again on an engine that holds its pictures), each up to its
// first frame's draw list, against a raw libpng decode of the same files.
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/screen_classes.h"
#include "hosts/headless/headless_host.h"
#include "micro/noting_images.h"
#include "micro/quiet_log.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/screen.h"

namespace {

// Times how long a level takes to go from scene factory to a filled draw list, and sets that
// against decoding the same pictures with libpng alone. The engine borrows the image source by raw
// pointer, so the source is declared first and outlives it. The names that source notes during one
// untimed build become the work list for the libpng run, which ties the two sides to the same
// files.
struct Level {
    NotingImages images{hog::defaultAssetDir()};
    std::unique_ptr<plat::Engine> engine;
    plat::DrawList list;
    Level() {
        bench::quietLog();
        plat::Backends b;
        b.images = &images;
        b.asset_folder = hog::defaultAssetDir();
        engine = std::make_unique<plat::Engine>(plat::Size{1024, 768}, std::move(b));
    }
    void build() {
        plat::EngineScope scope(*engine);
        // The scene is created inside the scope, with this level's engine already in force.
        auto scene = hog::sceneFactory("Level_1")();
        // A new engine has no running scene, so the first build starts one; later builds on the
        // same engine replace it.
        if (!engine->director().runningScene())
            engine->director().runWithScene(std::move(scene));
        else
            engine->director().replaceScene(std::move(scene));
        engine->step(engine->director().frameInterval());
        engine->render(list);
        benchmark::DoNotOptimize(list.commands.data());
    }
    ~Level() {
        plat::EngineScope scope(*engine);
        // Reset by hand so that the engine is torn down while its scope is still in force, not
        // later with the members.
        engine.reset();
    }
};

// Built once, on first call. A name requested twice is listed twice, so the baseline decodes it
// twice as well.
const std::vector<std::string>& levelFiles() {
    static const std::vector<std::string> names = [] {
        Level l;
        l.build();
        return l.images.names;
    }();
    return names;
}

void levelCold(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto l = std::make_unique<Level>();
        state.ResumeTiming();
        l->build();
        state.PauseTiming();
        state.counters["commands"] = static_cast<double>(l->list.commands.size());
        // Teardown is kept off the clock, as construction is.
        l.reset();
        state.ResumeTiming();
    }
    state.counters["files"] = static_cast<double>(levelFiles().size());
}

void levelWarm(benchmark::State& state) {
    // The first build happens in this initialiser, before the loop, so each timed build replaces a
    // running scene.
    static Level* l = [] {
        auto* w = new Level();  // kept for the run, as the other worlds
        w->build();
        return w;
    }();
    for (auto _ : state) l->build();
    state.counters["commands"] = static_cast<double>(l->list.commands.size());
}

// What any program pays to have the same pictures as RGBA in memory.
void rawDecode(benchmark::State& state) {
    const std::string dir = hog::defaultAssetDir() + "/";
    const auto& names = levelFiles();
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<std::vector<png_byte>> held;
        held.reserve(names.size());
        for (const std::string& n : names) {
            png_image img;
            std::memset(&img, 0, sizeof img);
            img.version = PNG_IMAGE_VERSION;
            if (!png_image_begin_read_from_file(&img, (dir + n).c_str())) continue;
            // Set between the two libpng calls because the size macro depends on it: at four bytes
            // a pixel, a 1024 x 768 picture needs 3,145,728 bytes.
            img.format = PNG_FORMAT_RGBA;
            held.emplace_back(PNG_IMAGE_SIZE(img));
            png_image_finish_read(&img, nullptr, held.back().data(), 0, nullptr);
            bytes += held.back().size();
        }
        benchmark::DoNotOptimize(held.data());
    }
    state.counters["files"] = static_cast<double>(names.size());
}

}  // namespace

BENCHMARK(levelCold)->Name("load/ours/cold")->Unit(benchmark::kMillisecond);
BENCHMARK(levelWarm)->Name("load/ours/warm")->Unit(benchmark::kMillisecond);
BENCHMARK(rawDecode)->Name("load/base/decode")->Unit(benchmark::kMillisecond);
