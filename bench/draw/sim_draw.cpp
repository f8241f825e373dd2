// The demo play-through drawn offscreen: every frame stepped on the headless
// host, its draw list built and drawn by our SDL renderer into a 1024 x 768
// software renderer (ours), then the same frame's captured SDL calls issued
// by the raw loop (baseline), frame after frame. The run is cut into chunks
// of frames; each chunk gives one sample of each side. Pixels are compared
// every 64th frame.
//
//   hog_bench_simdraw [--chunks N]   prints one JSON object
#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "draw/sdl_capture.h"
#include "hosts/sdl/sdl_renderer.h"
#include "hosts/sdl/ttf_fonts.h"
#include "platform/render.h"
#include "tools/playthrough.h"

namespace {

using Clock = std::chrono::steady_clock;

std::uint64_t pixelHash(SDL_Surface* s) {
    std::uint64_t h = 1469598103934665603ull;
    const auto* p = static_cast<const unsigned char*>(s->pixels);
    for (int y = 0; y < s->h; ++y)
        for (int x = 0; x < s->w * 4; ++x) h = (h ^ p[y * s->pitch + x]) * 1099511628211ull;
    return h;
}

double since(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

}  // namespace

int main(int argc, char** argv) {
    int chunks = 48;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--chunks") && i + 1 < argc) chunks = std::atoi(argv[++i]);
    }
    // The play-through is 15 121 frames; the chunk length follows.
    const std::uint64_t kFrames = 15121;
    const std::uint64_t per_chunk =
        (kFrames + static_cast<std::uint64_t>(chunks) - 1) / static_cast<std::uint64_t>(chunks);

    hog::HeadlessHost host;
    hog::TtfFonts fonts(host.options().assets);
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, 1024, 768, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    if (!sdl) bench::fail(std::string("no software renderer: ") + SDL_GetError());
    hog::SdlRenderer renderer(sdl, &fonts);

    std::vector<double> ours, base;
    double ours_chunk = 0, base_chunk = 0, ours_total = 0, base_total = 0;
    std::uint64_t frame = 0, compared = 0, differ = 0;
    plat::DrawList list;
    std::vector<bench::SdlCall> calls;
    bench::TraceHash trace;
    host.setTraceSink(&trace);
    Clock::time_point step_start = Clock::now();

    bench::Player player(host, [&] {
        // The step that just ran, then our drawing.
        double t_ours = since(step_start);
        auto t0 = Clock::now();
        host.engine().render(list);
        bench::captureInto(&calls);
        renderer.draw(list);
        bench::captureInto(nullptr);
        SDL_RenderFlush(sdl);
        t_ours += since(t0);
        const bool check = frame % 64 == 0;
        std::uint64_t ours_hash = check ? pixelHash(surface) : 0;

        t0 = Clock::now();
        bench::replay(calls);
        SDL_RenderFlush(sdl);
        const double t_base = since(t0);
        if (check) {
            ++compared;
            if (pixelHash(surface) != ours_hash) ++differ;
        }
        ours_chunk += t_ours;
        base_chunk += t_base;
        if (++frame % per_chunk == 0) {
            ours.push_back(ours_chunk);
            base.push_back(base_chunk);
            ours_total += ours_chunk;
            base_total += base_chunk;
            ours_chunk = base_chunk = 0;
        }
        step_start = Clock::now();
    });
    host.launch();
    bench::playThrough(player);
    if (ours_chunk > 0) {
        ours.push_back(ours_chunk);
        base.push_back(base_chunk);
        ours_total += ours_chunk;
        base_total += base_chunk;
    }
    host.setTraceSink(nullptr);

    auto list_json = [](const std::vector<double>& v) {
        std::string s = "[";
        for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + std::to_string(v[i]);
        return s + "]";
    };
    std::printf(
        "{\"sim_seconds\": %.3f, \"frames\": %llu, \"ours_seconds\": %.6f, \"base_seconds\": %.6f, "
        "\"frames_compared\": %llu, \"frames_differ\": %llu, \"trace_hash\": \"%016llx\", "
        "\"ours_chunks\": %s, \"base_chunks\": %s}\n",
        host.time(), static_cast<unsigned long long>(frame), ours_total, base_total,
        static_cast<unsigned long long>(compared), static_cast<unsigned long long>(differ),
        static_cast<unsigned long long>(trace.hash), list_json(ours).c_str(),
        list_json(base).c_str());
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    return 0;
}
