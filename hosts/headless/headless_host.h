// The headless host: the platform layer with no window, a virtual clock that
// advances one frame interval per step, recording audio, ads, log and store
// back ends (their own files beside this one) and an in-memory or file store.
// Game tests and `hog sim` drive the game here.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "hosts/common/host_common.h"
#include "hosts/headless/recording_ads.h"
#include "hosts/headless/recording_audio.h"
#include "hosts/headless/recording_log.h"
#include "hosts/headless/store_recorder.h"
#include "hosts/headless/trace_writer.h"
#include "platform/engine.h"
#include "platform/node.h"
#include "platform/screen.h"

namespace hog {

// A design point (1024 x 768 space) on a screen of the visible size.
plat::Vec2 designToScreen(plat::Vec2 design, plat::Size visible);

class HeadlessHost {
public:
    struct Options {
        plat::Size size{1024, 768};
        std::string assets = defaultAssetDir();
        std::string store_file;  // empty: a fresh in-memory store
        bool host_has_view = true;
        // The trace from the first moment, so that what is logged while the
        // host is built (a damaged or locked store) is in it too.
        TraceSink* trace = nullptr;
    };
    HeadlessHost();
    explicit HeadlessHost(Options options);
    ~HeadlessHost();

    plat::Engine& engine();
    const Options& options() const;

    // Starts the game as the app does: globals as loaded, the entry hook, the
    // context-attributes handler, the launch handler.
    void launch();
    // Launch, then replace the loading screen at once by the named screen
    // class ("Level_1", "HelloWorld"...). False for an unknown class.
    bool launchInto(const std::string& screen_class);

    // One frame of the frame interval (nothing happens while the frame loop is
    // stopped, except the clock moving on).
    void step();
    // Steps frames until `seconds` of host time have passed.
    void advance(double seconds);
    // Steps until `pred` holds or `max_seconds` pass; returns whether it held.
    bool runUntil(double max_seconds, const std::function<bool()>& pred);
    // Host time in seconds since launch.
    double time() const;

    // Touches at design points (1024 x 768 space, scaled to the visible
    // size), or at screen points. A tap is down now and up at the next frame;
    // tap() steps those two frames.
    void tap(plat::Vec2 design);
    void tapScreen(plat::Vec2 screen);
    void touchDown(plat::Vec2 design);
    void touchMove(plat::Vec2 design);
    void touchUp(plat::Vec2 design);
    plat::Vec2 toScreen(plat::Vec2 design) const;

    void background();
    void foreground();

    plat::Scene* scene();
    plat::Screen* screen();
    std::string sceneClass();
    // A node of the running screen by the name of the field that holds it.
    plat::Node* find(const std::string& field_name);
    template <class T>
    T* findAs(const std::string& field_name) {
        return dynamic_cast<T*>(find(field_name));
    }
    // Whether the last touch-began was claimed by a listener.
    bool lastTouchClaimed() const;

    const std::vector<LogLine>& logs() const;
    bool logged(const std::string& text) const;
    const std::vector<AudioCall>& audio() const;
    std::vector<AudioCall> effectsPlayed(const std::string& file) const;
    const std::vector<AdCall>& ads() const;
    const std::vector<StoreCall>& storeCalls() const;
    plat::Store& store();
    void clearRecords();

    // Hooks for `hog sim`'s trace (null to stop).
    using TraceSink = hog::TraceSink;
    void setTraceSink(TraceSink* sink);

    // A JSON dump of the running scene's node tree.
    std::string dumpJson();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace hog
