// Drawing: our SDL renderer drawing a frame into an offscreen software
// renderer at 1024 x 768 (Level_1 with particles in flight after a find,
// and stress scenes of 1 000 and 3 000 sprites), against a raw loop issuing
// the identical list of SDL calls captured from our renderer. The two
// frames' pixels must hash the same. Ours includes building the draw list.
// Also Level_1 loaded cold through the SDL host (built, drawn once, which
// uploads its textures) against a raw decode and upload of the same files.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/screen_classes.h"
#include "draw/sdl_capture.h"
#include "hosts/headless/headless_host.h"
#include "hosts/sdl/sdl_renderer.h"
#include "hosts/sdl/ttf_fonts.h"
#include "levels/level_description.h"
#include "micro/noting_images.h"
#include "micro/quiet_log.h"
#include "platform/assets.h"
#include "platform/decode_pool.h"
#include "platform/engine.h"
#include "platform/node.h"
#include "platform/render.h"
#include "platform/screen.h"

namespace {

constexpr int kW = 1024, kH = 768;

// Folds the bytes in one at a time, so both their values and their order count. Rows are found
// through pitch, which leaves any padding at a row's end out of the hash. The surface must have 4
// bytes per pixel.
std::uint64_t pixelHash(SDL_Surface* s) {
    std::uint64_t h = 1469598103934665603ull;
    const auto* p = static_cast<const unsigned char*>(s->pixels);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w * 4; ++x) h = (h ^ p[y * s->pitch + x]) * 1099511628211ull;
    return h;
}

// One engine with its own offscreen surface and renderer, plus the recorded SDL calls of a frame.
// The image sources and fonts are declared before the engine that is given pointers to them, so
// they outlive it.
struct World {
    std::string assets = hog::defaultAssetDir();
    NotingImages images{assets};
    // As hog play reads pictures: sizes first, pixels decoded on workers.
    plat::PngFolderImageSource lazy{assets, plat::PngFolderImageSource::Decode::OnFirstUse};
    hog::TtfFonts fonts{assets};
    std::unique_ptr<plat::Engine> engine;
    SDL_Surface* surface = nullptr;
    SDL_Renderer* sdl = nullptr;
    std::unique_ptr<hog::SdlRenderer> renderer;
    plat::DrawList list;
    std::vector<bench::SdlCall> calls;
    // Stays false until capture() has found both frames equal, and run() refuses to time a World
    // where it is false.
    bool same = false;
    std::size_t commands = 0;

    explicit World(plat::DecodePool* decoder = nullptr) {
        bench::quietLog();
        plat::Backends b;
        // A decode pool selects the lazy source; without one the pictures go through `images`,
        // whose noted names rawColdSdl needs.
        b.images = decoder ? static_cast<plat::ImageSource*>(&lazy) : &images;
        b.decoder = decoder;
        b.fonts = &fonts;
        b.asset_folder = assets;
        engine = std::make_unique<plat::Engine>(plat::Size{kW, kH}, std::move(b));
        surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        sdl = SDL_CreateSoftwareRenderer(surface);
        if (!sdl) {
            std::fprintf(stderr, "draw: no software renderer: %s\n", SDL_GetError());
            std::abort();
        }
        renderer = std::make_unique<hog::SdlRenderer>(sdl, &fonts);
    }
    ~World() {
        // Our renderer goes before the SDL renderer it was built on, and that one before the
        // surface it draws into.
        renderer.reset();
        engine.reset();
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
    }
    // Advances by the director's own frame interval rather than the clock, so the speed of the
    // machine does not change how far a scene gets.
    void step(int frames) {
        plat::EngineScope scope(*engine);
        for (int f = 0; f < frames; ++f) engine->step(engine->director().frameInterval());
    }
    void ours() {
        engine->render(list);
        renderer->draw(list);
        // SDL may batch render calls; the flush makes the drawing happen inside the timed call,
        // and before pixelHash reads the surface.
        SDL_RenderFlush(sdl);
    }
    // The recorded calls hold raw texture pointers, so they can be replayed only while the
    // renderer that made those textures lives.
    void raw() {
        bench::replay(calls);
        SDL_RenderFlush(sdl);
    }
    // Textures made, the calls recorded, and both frames compared.
    void capture() {
        // This first frame is left unrecorded so that the texture uploads are over and the
        // recording holds a frame like those timed later.
        ours();
        bench::captureInto(&calls);
        ours();
        bench::captureInto(nullptr);
        commands = list.commands.size();
        const std::uint64_t a = pixelHash(surface);
        // Wipes our frame with magenta. Otherwise a replay that drew too little would leave our
        // pixels standing and the hashes would still match.
        SDL_SetRenderDrawColor(sdl, 255, 0, 255, 255);
        SDL_RenderClear(sdl);
        raw();
        const std::uint64_t b = pixelHash(surface);
        same = a == b;
        if (!same)
            std::fprintf(stderr, "draw: our frame %016llx, raw frame %016llx\n",
                         static_cast<unsigned long long>(a), static_cast<unsigned long long>(b));
    }
};

World* levelWorld() {
    auto* w = new World();  // kept for the run, never destroyed
    plat::EngineScope scope(*w->engine);
    w->engine->director().runWithScene(hog::sceneFactory("Level_1")());
    w->step(30);
    // A find: particles burst and fly, the object pops, "+10" rises.
    plat::Node* obj = w->engine->director().runningScene()->findByName("scene_objects[0]");
    const plat::Rect box = obj->boundingBox();
    // The middle of the object's box: a left edge of 100 and a width of 40 give x = 120.
    const plat::Vec2 at{box.minX() + box.size.width / 2, box.minY() + box.size.height / 2};
    w->engine->queueTouch(plat::TouchPhase::Began, 1, at);
    w->step(1);
    // The same touch id as the press makes this its release; the step between them lets the engine
    // handle the press first.
    w->engine->queueTouch(plat::TouchPhase::Ended, 1, at);
    w->step(20);
    w->capture();
    return w;
}

// The generator is seeded from n alone (2234 for 1000 sprites), so the random layout does not
// change from run to run of one build.
World* spritesWorld(int n) {
    auto* w = new World();
    plat::EngineScope scope(*w->engine);
    auto scene = plat::Scene::create();
    const LevelDescription& d = levelRecord(1);
    std::mt19937 rng(1234u + static_cast<unsigned>(n));
    std::uniform_real_distribution<float> u(0, 1);
    scene->addChild(plat::Sprite::create(d.background_image))->setPosition(kW / 2.0f, kH / 2.0f);
    for (int i = 0; i < n; ++i) {
        // Cycles through the first ten object pictures, so the sprite count grows without adding
        // textures.
        auto s = plat::Sprite::create(d.scene_object_images[static_cast<std::size_t>(i) % 10]);
        s->setPosition(u(rng) * kW, u(rng) * kH);
        // Scales run from 0.5 to 1.5 and opacities from 128 to 255. Every third sprite is also
        // rotated, 334 of 1000, so the frame mixes turned and upright copies.
        s->setScale(0.5f + u(rng));
        if (i % 3 == 0) s->setRotation(u(rng) * 360);
        s->setOpacity(static_cast<std::uint8_t>(128 + rng() % 128));
        scene->addChild(std::move(s));
    }
    w->engine->director().runWithScene(std::move(scene));
    w->step(1);
    w->capture();
    return w;
}

// Builds each World on first use and then shares it, so the "ours" and "base" runs of one argument
// work from the same frame. An argument other than 0 or 1000 gets the 3000-sprite World.
World& world(int scene) {
    static World* level = nullptr;
    static World* s1000 = nullptr;
    static World* s3000 = nullptr;
    if (scene == 0) return *(level ? level : (level = levelWorld()));
    if (scene == 1000) return *(s1000 ? s1000 : (s1000 = spritesWorld(1000)));
    return *(s3000 ? s3000 : (s3000 = spritesWorld(3000)));
}

template <bool Ours>
void run(benchmark::State& state) {
    World& w = world(static_cast<int>(state.range(0)));
    // After this call the loop below runs no iterations, so no time is reported for frames that
    // differ.
    if (!w.same) state.SkipWithError("our frame and the raw loop's differ");
    plat::EngineScope scope(*w.engine);
    // Nothing steps the engine here, so every iteration draws the same frozen frame.
    for (auto _ : state) {
        if constexpr (Ours)
            w.ours();
        else
            w.raw();
    }
    state.counters["commands"] = static_cast<double>(w.commands);
    state.counters["sdl_calls"] = static_cast<double>(w.calls.size());
}

void coldSdl(benchmark::State& state) {
    static auto* pool = new plat::DecodePool();  // made once, as hog play makes it at start
    for (auto _ : state) {
        state.PauseTiming();
        // A new World for each iteration means no texture is left from the last one. Its
        // construction and teardown are untimed; building the scene, one step and one drawn frame
        // are timed.
        auto w = std::make_unique<World>(pool);
        state.ResumeTiming();
        {
            plat::EngineScope scope(*w->engine);
            w->engine->director().runWithScene(hog::sceneFactory("Level_1")());
            w->engine->step(w->engine->director().frameInterval());
            w->ours();
        }
        state.PauseTiming();
        // The inner block has already ended the EngineScope, which refers to the engine destroyed
        // here.
        w.reset();
        state.ResumeTiming();
    }
}

// Decode, upload and draw once, at its own size, each picture Level_1 loads.
void rawColdSdl(benchmark::State& state) {
    // Filled once, before the timing loop starts, by running the level in a World without a decode
    // pool. The list is copied out because that World ends with the lambda.
    static const std::vector<std::string> names = [] {
        World w;
        plat::EngineScope scope(*w.engine);
        w.engine->director().runWithScene(hog::sceneFactory("Level_1")());
        w.step(1);
        return w.images.names;
    }();
    const std::string dir = hog::defaultAssetDir() + "/";
    for (auto _ : state) {
        state.PauseTiming();
        SDL_Surface* surface =
            SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
        std::vector<SDL_Texture*> textures;
        state.ResumeTiming();
        std::vector<png_byte> pixels;
        for (const std::string& n : names) {
            png_image img;
            // libpng's simplified API requires a zeroed struct with its version set before the
            // first read.
            std::memset(&img, 0, sizeof img);
            img.version = PNG_IMAGE_VERSION;
            if (!png_image_begin_read_from_file(&img, (dir + n).c_str())) continue;
            // The format must be set before PNG_IMAGE_SIZE, which depends on it: 100 x 50 pixels
            // in RGBA take 20000 bytes.
            img.format = PNG_FORMAT_RGBA;
            pixels.resize(PNG_IMAGE_SIZE(img));
            // A row stride of 0 means tightly packed rows, which is why the upload below passes
            // width * 4 as its pitch.
            png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr);
            SDL_Texture* t =
                SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                  static_cast<int>(img.width), static_cast<int>(img.height));
            SDL_UpdateTexture(t, nullptr, pixels.data(), static_cast<int>(img.width) * 4);
            const SDL_Rect at{0, 0, static_cast<int>(img.width), static_cast<int>(img.height)};
            SDL_RenderCopy(sdl, t, nullptr, &at);
            textures.push_back(t);
        }
        // Finishes the queued copies while timing still runs and before their textures are
        // destroyed.
        SDL_RenderFlush(sdl);
        state.PauseTiming();
        for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
        SDL_DestroyRenderer(sdl);
        SDL_FreeSurface(surface);
        state.ResumeTiming();
    }
    state.counters["files"] = static_cast<double>(names.size());
}

// A full-screen picture of straight alpha at alpha 128 (a cross-fade's
// incoming scene) over an opaque one, into an XRGB surface as a window's;
// argument 1 blends it with our loop, 0 leaves it to SDL's.
void modulatedPicture(benchmark::State& state) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_RGB888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    auto picture = [](bool opaque) {
        auto img = std::make_shared<plat::Image>();
        img->width = kW;
        img->height = kH;
        img->opaque = opaque;
        std::mt19937 rng(opaque ? 1 : 2);
        img->rgba.resize(static_cast<std::size_t>(kW) * kH * 4);
        // Every fourth byte is alpha: 255 throughout the opaque picture, random in the other. The
        // fixed seeds give both arguments the same pixels.
        for (std::size_t i = 0; i < img->rgba.size(); ++i)
            img->rgba[i] = opaque && i % 4 == 3 ? 255 : static_cast<std::uint8_t>(rng());
        plat::Texture t;
        t.name = opaque ? "under" : "over";
        t.width = kW;
        t.height = kH;
        t.ok = true;
        t.id = opaque ? 1 : 2;
        t.image = std::move(img);
        return t;
    };
    // The draw commands keep the addresses of these two textures, so both must outlive the list.
    const plat::Texture under = picture(true), over = picture(false);
    auto command = [](const plat::Texture& t, float alpha) {
        plat::DrawCommand c;
        c.texture = &t;
        c.src_w = c.width = kW;
        c.src_h = c.height = kH;
        c.alpha = alpha;
        return c;
    };
    {
        // The block ends our renderer before the SDL renderer is destroyed. It gets no fonts, as
        // the list holds only pictures.
        hog::SdlRenderer renderer(sdl, nullptr);
        if (state.range(0)) renderer.blendInto(surface);
        plat::DrawList list;
        list.screen = {kW, kH};
        // The opaque picture covers the whole screen first, so each iteration blends over the same
        // pixels instead of the last result. The second alpha is about 0.502.
        list.commands = {command(under, 1), command(over, 128.0f / 255)};
        for (auto _ : state) {
            renderer.draw(list);
            SDL_RenderFlush(sdl);
        }
    }
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}

}  // namespace

BENCHMARK(modulatedPicture)
    ->Name("draw/picture_at_alpha_128")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(coldSdl)->Name("load/ours/cold_sdl")->Unit(benchmark::kMillisecond);
// Paired with load/ours/cold_sdl, but it decodes the files one after another on this thread, with
// no engine or scene.
BENCHMARK(rawColdSdl)->Name("load/base/decode_upload")->Unit(benchmark::kMillisecond);

// Argument 0 is the level frame; others are sprite counts.
BENCHMARK(run<true>)
    ->Name("draw/ours")
    ->Arg(0)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond);
// Takes the same arguments as draw/ours, so that the results pair up.
BENCHMARK(run<false>)
    ->Name("draw/base")
    ->Arg(0)
    ->Arg(1000)
    ->Arg(3000)
    ->Unit(benchmark::kMillisecond);
