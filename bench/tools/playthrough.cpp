// The demo play-through's simulated seconds per wall second, on the
// headless host; "--draw" also builds each frame's draw list. Prints one
// JSON line with the trace's hash, so that two runs can be compared.
//
//   hog_bench_play [--draw] [--repeat N]
#include "tools/playthrough.h"

#include <chrono>
#include <cstdio>
#include <cstring>

#include "platform/render.h"

int main(int argc, char** argv) {
    bool draw = false;
    int repeat = 1;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--draw"))
            draw = true;
        else if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc)
            repeat = std::atoi(argv[++i]);
        else
            bench::fail(std::string("unknown argument ") + argv[i]);
    }
    double sim = 0, wall = 0;
    unsigned long long frames = 0, commands = 0;
    bench::TraceHash trace;
    for (int r = 0; r < repeat; ++r) {
        hog::HeadlessHost host;
        bench::TraceHash run_trace;
        host.setTraceSink(&run_trace);
        plat::DrawList list;
        bench::Player player(host, [&] {
            if (!draw) return;
            host.engine().render(list);
            commands += list.commands.size();
        });
        const auto t0 = std::chrono::steady_clock::now();
        host.launch();
        bench::playThrough(player);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        sim += host.time();
        frames += host.engine().frameCount();
        host.setTraceSink(nullptr);
        if (r == 0)
            trace = run_trace;
        else if (run_trace.hash != trace.hash)
            bench::fail("two runs in one process gave different traces");
    }
    std::printf(
        "{\"sim_seconds\": %.3f, \"wall_seconds\": %.6f, \"frames\": %llu, \"draw_commands\": "
        "%llu, "
        "\"trace_lines\": %llu, \"trace_hash\": \"%016llx\"}\n",
        sim, wall, frames, commands, static_cast<unsigned long long>(trace.lines),
        static_cast<unsigned long long>(trace.hash));
    return 0;
}
