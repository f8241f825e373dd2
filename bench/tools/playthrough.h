// The demo play-through as a player goes through the whole game on the
// headless host: loading screen, menu, every level found in order, the
// level selection paged to each next level. Shared by the benchmarks that
// replay it; `on_frame` runs after every frame stepped.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "hosts/headless/headless_host.h"
#include "levels/level_rules.h"
#include "platform/director.h"
#include "platform/engine.h"
#include "platform/menu.h"
#include "platform/node.h"

namespace bench {

// Replays the game by script on a headless host and reduces the host's trace to one hash, so that
// two replays can be compared. The script runs on the host's clock: waits are met by stepping
// frames, and taps are aimed at nodes looked up by field name at that moment. Steps go through one
// function, which is where the per-frame callback hooks in. A screen, node or thumbnail that does
// not turn up ends the process with status 1.
struct TraceHash : hog::HeadlessHost::TraceSink {
    std::uint64_t hash = 1469598103934665603ull;
    std::uint64_t lines = 0;
    void event(const std::string& line) override {
        // Unsigned bytes keep values above 127 from being sign-extended into the upper hash bits;
        // the product wraps modulo 2^64.
        for (unsigned char c : line) hash = (hash ^ c) * 1099511628211ull;
        // Folding in a line end keeps "ab", "c" apart from "a", "bc".
        hash = (hash ^ '\n') * 1099511628211ull;
        ++lines;
    }
};

[[noreturn]] inline void fail(const std::string& what) {
    std::fprintf(stderr, "playthrough: %s\n", what.c_str());
    std::exit(1);
}

// Holds the host by reference, so the host must outlive the player.
class Player {
public:
    Player(hog::HeadlessHost& host, std::function<void()> on_frame = {})
        : host_(host), on_frame_(std::move(on_frame)) {}

    void step() {
        host_.step();
        if (on_frame_) on_frame_();
    }
    void advance(double seconds) {
        // The loop's small tolerance absorbs rounding in the summed frame times, which could
        // otherwise cost an extra frame.
        const double until = host_.time() + seconds;
        while (host_.time() < until - 1e-9) step();
    }
    void waitFor(const std::string& screen_class, double max_seconds) {
        const double until = host_.time() + max_seconds;
        while (host_.time() < until) {
            // The class name alone is not enough: taps should wait until no transition is running
            // and no scene is pending. If all three hold at once, no frame is stepped.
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
        // Adds the parent's offset to the button's own: a parent at (100, 50) and a button at (20,
        // 30) give a tap at (120, 80).
        tapAt(n->parent()->position() + n->position());
    }
    bool onScreen(const std::string& field) {
        plat::Node* n = host_.find(field);
        if (!n) return false;
        const plat::Rect box = n->boundingBox();
        const float cx = box.minX() + box.size.width / 2;
        // Only the horizontal centre counts, edges excluded.
        return cx > 0 && cx < host_.options().size.width;
    }

private:
    plat::Vec2 design(plat::Vec2 screen) const {
        // Scales to the 1024 x 768 design size: on a 2048 x 1536 host, (1000, 600) becomes (500,
        // 300).
        return {screen.x * 1024 / host_.options().size.width,
                screen.y * 768 / host_.options().size.height};
    }
    hog::HeadlessHost& host_;
    std::function<void()> on_frame_;
};

// Expects a host that has just been launched, and leaves it on the HelloWorld screen.
inline void playThrough(Player& p) {
    p.waitFor("HelloWorld", 15);
    p.advance(1);
    p.tapNode("play_btn");
    p.waitFor("Level_screen", 5);
    for (int n = 1; n <= 10; ++n) {
        const std::string thumb = "level_thumbs[" + std::to_string(n - 1) + "]";
        for (int pages = 0; !p.onScreen(thumb); ++pages) {
            // Allows ten presses, with pages running from 0 to 9, before giving up.
            if (pages > 9) fail("thumbnail of level " + std::to_string(n) + " never shows");
            p.tapNode("next_btn");
            p.advance(1.6);
        }
        p.advance(0.5);
        p.tapNode(thumb);
        p.waitFor("Level_" + std::to_string(n), 5);
        p.advance(0.5);
        // Follows the order in which boxes are hit-tested, so where two overlap the upper one is
        // tapped first.
        for (int k : LevelRules::kHitOrder) {
            p.tapNode("scene_objects[" + std::to_string(k) + "]");
            p.advance(1.3);
        }
        p.advance(3);
        p.pressButton("complete_next_item");
        // Levels 1 to 9 return to the selection, where the next pass starts; level 10 goes back to
        // the menu.
        p.waitFor(n < 10 ? "Level_screen" : "HelloWorld", 5);
    }
    p.advance(1);
}

}  // namespace bench
