// The demo play-through: the whole game on the headless host as a player
// goes through it (loading screen, menu, every level found in order, the
// level selection paged to each next level) and its simulated seconds per
// wall second. Optionally builds each frame's draw list ("--draw") and
// hashes the host's trace, so that two runs can be compared.
//
//   hog_bench_play [--draw] [--repeat N]
// prints one JSON line: sim_seconds, wall_seconds, frames, trace_lines,
// trace_hash.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "hosts/headless/headless_host.h"
#include "platform/director.h"
#include "platform/engine.h"
#include "platform/menu.h"
#include "platform/node.h"
#include "platform/render.h"

namespace {

struct Hasher : hog::HeadlessHost::TraceSink {
    std::uint64_t hash = 1469598103934665603ull;
    std::uint64_t lines = 0;
    void event(const std::string& line) override {
        for (unsigned char c : line) hash = (hash ^ c) * 1099511628211ull;
        hash = (hash ^ '\n') * 1099511628211ull;
        ++lines;
    }
};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "playthrough: %s\n", what.c_str());
    std::exit(1);
}

class Player {
  public:
    Player(hog::HeadlessHost& host, bool draw) : host_(host), draw_(draw) {}

    void step() {
        host_.step();
        if (draw_) {
            host_.engine().render(list_);
            commands_ += list_.commands.size();
        }
    }
    void advance(double seconds) {
        const double until = host_.time() + seconds;
        while (host_.time() < until - 1e-9) step();
    }
    void waitFor(const std::string& screen_class, double max_seconds) {
        const double until = host_.time() + max_seconds;
        while (host_.time() < until) {
            if (host_.sceneClass() == screen_class && !host_.engine().director().inTransition() &&
                !host_.engine().director().hasPendingScene())
                return;
            step();
        }
        fail("no " + screen_class + " after " + std::to_string(max_seconds) + " s");
    }
    // A tap is down for one frame and up at the next, as the host's tap().
    void tapAt(plat::Vec2 screen) {
        host_.touchDown(design(screen));
        step();
        host_.touchUp(design(screen));
        step();
    }
    void tapNode(const std::string& field) {
        plat::Node* n = host_.find(field);
        if (!n) fail("no node " + field + " on " + host_.sceneClass());
        const plat::Rect box = n->boundingBox();
        tapAt({box.minX() + box.size.width / 2, box.minY() + box.size.height / 2});
    }
    void pressButton(const std::string& field) {
        plat::Node* n = host_.find(field);
        if (!n) fail("no button " + field);
        tapAt(n->parent()->position() + n->position());
    }
    bool onScreen(const std::string& field) {
        plat::Node* n = host_.find(field);
        if (!n) return false;
        const plat::Rect box = n->boundingBox();
        const float cx = box.minX() + box.size.width / 2;
        return cx > 0 && cx < host_.options().size.width;
    }
    std::uint64_t commands() const { return commands_; }

  private:
    plat::Vec2 design(plat::Vec2 screen) const {
        return {screen.x * 1024 / host_.options().size.width,
                screen.y * 768 / host_.options().size.height};
    }
    hog::HeadlessHost& host_;
    bool draw_;
    plat::DrawList list_;
    std::uint64_t commands_ = 0;
};

constexpr int kChainOrder[10] = {1, 6, 2, 7, 3, 8, 4, 9, 5, 10};

void playThrough(Player& p) {
    p.waitFor("HelloWorld", 15);
    p.advance(1);
    p.tapNode("play_btn");
    p.waitFor("Level_screen", 5);
    for (int n = 1; n <= 10; ++n) {
        const std::string thumb = "level_thumbs[" + std::to_string(n - 1) + "]";
        for (int pages = 0; !p.onScreen(thumb); ++pages) {
            if (pages > 9) fail("thumbnail of level " + std::to_string(n) + " never shows");
            p.tapNode("next_btn");
            p.advance(1.6);
        }
        p.advance(0.5);
        p.tapNode(thumb);
        p.waitFor("Level_" + std::to_string(n), 5);
        p.advance(0.5);
        for (int k : kChainOrder) {
            p.tapNode("scene_objects[" + std::to_string(k - 1) + "]");
            p.advance(1.3);
        }
        p.advance(3);
        p.pressButton("complete_next_item");
        p.waitFor(n < 10 ? "Level_screen" : "HelloWorld", 5);
    }
    p.advance(1);
}

}  // namespace

int main(int argc, char** argv) {
    bool draw = false;
    int repeat = 1;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--draw")) draw = true;
        else if (!std::strcmp(argv[i], "--repeat") && i + 1 < argc) repeat = std::atoi(argv[++i]);
        else fail(std::string("unknown argument ") + argv[i]);
    }
    double sim = 0, wall = 0;
    std::uint64_t frames = 0, commands = 0;
    Hasher trace;
    for (int r = 0; r < repeat; ++r) {
        hog::HeadlessHost host;
        Hasher run_trace;
        host.setTraceSink(&run_trace);
        Player player(host, draw);
        const auto t0 = std::chrono::steady_clock::now();
        host.launch();
        playThrough(player);
        wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        sim += host.time();
        frames += host.engine().frameCount();
        commands += player.commands();
        host.setTraceSink(nullptr);
        if (r == 0) trace = run_trace;
        else if (run_trace.hash != trace.hash) fail("two runs in one process gave different traces");
    }
    std::printf(
        "{\"sim_seconds\": %.3f, \"wall_seconds\": %.6f, \"frames\": %llu, \"draw_commands\": %llu, "
        "\"trace_lines\": %llu, \"trace_hash\": \"%016llx\"}\n",
        sim, wall, static_cast<unsigned long long>(frames), static_cast<unsigned long long>(commands),
        static_cast<unsigned long long>(trace.lines), static_cast<unsigned long long>(trace.hash));
    return 0;
}
