// A small engine for the platform tests: images of given sizes by name, a log
// that records, the approximate font.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/menu.h"
#include "platform/node.h"
#include "platform/screen.h"

namespace coretest {

// Stands in for image files by giving each listed name a white, opaque picture of its listed size
// and refusing the others. CoreTest hands it to a small engine, sends that engine's log to a
// LogRecord and puts ProbeScreens in its scenes, so a test can step frames, queue touches and then
// read what was loaded, logged or received. Each request is counted before the lookup, so failed
// ones count too.
struct FakeImages : plat::ImageSource {
    std::map<std::string, std::pair<int, int>> sizes;
    std::map<std::string, int> loads;
    bool load(const std::string& name, plat::Image& out) override {
        ++loads[name];
        auto it = sizes.find(name);
        if (it == sizes.end()) return false;
        out.width = it->second.first;
        out.height = it->second.second;
        out.rgba.assign(static_cast<std::size_t>(out.width * out.height * 4), 255);
        return true;
    }
};

struct LogRecord : plat::LogSink {
    std::vector<std::string> lines;  // "tag: text"
    void write(plat::LogPriority, const std::string& tag, const std::string& text) override {
        lines.push_back(tag + ": " + text);
    }
    // Counts the lines that contain the text, not its occurrences; a line with it twice adds one.
    // The tag is searched as well.
    int count(const std::string& needle) const {
        int n = 0;
        for (auto& l : lines) n += l.find(needle) != std::string::npos;
        return n;
    }
};

// A screen that records its touches and can be told what to claim.
class ProbeScreen : public plat::Screen {
public:
    bool init() override { return Screen::init(); }
    void onEnter() override {
        ++entered;
        // With listen_on_enter off the screen enters without a listener and so gets no touches.
        if (listen_on_enter) listenForTouches();
    }
    bool onTouchBegan(plat::Touch*, plat::Event*) override {
        events.push_back("began");
        // Runs before claim is read, so the handler can still decide whether this same touch is
        // claimed.
        if (on_began) on_began();
        return claim;
    }
    void onTouchMoved(plat::Touch*, plat::Event*) override { events.push_back("moved"); }
    void onTouchEnded(plat::Touch*, plat::Event*) override { events.push_back("ended"); }
    void tick(float) { ++ticks; }

    bool claim = true;
    bool listen_on_enter = true;
    int entered = 0;
    int ticks = 0;
    std::function<void()> on_began;
    std::vector<std::string> events;
};

class CoreTest : public ::testing::Test {
protected:
    CoreTest() {
        // The engine already exists here but holds only a pointer to images, so sizes filled in
        // now are seen by later loads.
        images.sizes = {{"button.png", {100, 50}}, {"bg.png", {1024, 768}}, {"bar.png", {200, 20}}};
        plat::setLogSink(&log);
    }
    // This body runs before the members are destroyed, so the log is no longer the sink when the
    // engine and its scenes go.
    ~CoreTest() override { plat::setLogSink(nullptr); }

    plat::Engine& eng() { return engine; }
    plat::Backends backends() {
        plat::Backends b;
        b.images = &images;
        return b;
    }

    // A scene with one probe screen, not yet running.
    std::unique_ptr<plat::Scene> probeScene(ProbeScreen** out) {
        // The factory leaves the scene empty when init fails; at() then throws instead of giving a
        // bad pointer.
        auto scene = plat::createSceneWith<ProbeScreen>();
        *out = static_cast<ProbeScreen*>(scene->children().at(0));
        return scene;
    }
    ProbeScreen* runProbe() {
        ProbeScreen* s = nullptr;
        engine.director().runWithScene(probeScene(&s));
        return s;
    }

    // A one-button menu on `parent` with its button at `pos`; presses counted.
    plat::ImageButton* addButton(plat::Node* parent, plat::Vec2 pos, int* presses, int z = 0) {
        // The button keeps the pointer, so the counter must outlive it.
        auto b = plat::ImageButton::create("button.png", "button.png",
                                           [presses](plat::Node*) { ++*presses; });
        b->setPosition(pos);
        auto menu = plat::Menu::create(std::move(b));
        // Taken before the menu moves into the tree; moving the owner does not move the button, so
        // the pointer stays good.
        plat::ImageButton* raw = menu->item();
        parent->addChild(std::move(menu), z);
        return raw;
    }

    // Ten ticks at 600 a second, so 60 frames make one second.
    void frame() { engine.step(10); }
    void tap(plat::Vec2 p, int id = 1) {
        // Press and release go into separate frames, so a tap takes two steps of the engine.
        engine.queueTouch(plat::TouchPhase::Began, id, p);
        frame();
        engine.queueTouch(plat::TouchPhase::Ended, id, p);
        frame();
    }

    // The order matters: images and log come before the engine, which gets the address of images
    // as it is built, and scope comes last. Destruction runs the other way, so the engine goes
    // before what it points to.
    FakeImages images;
    LogRecord log;
    plat::Engine engine{plat::Size{1024, 768}, backends()};
    plat::EngineScope scope{engine};
};

}  // namespace coretest
