/*
 * Runs the game on a clock of its own, with no window, and records what it does. Impl holds the
 * engine, the back ends it is given and the recorders that observe it; launch adds the app. Time
 * moves only in step, which advance, runUntil, tap and launchInto all go through, so a run goes as
 * fast as the machine allows. Scripted touches are queued on the engine, and the results are read
 * back from the recorders, the node tree or a JSON dump.
 */
#include "hosts/headless/headless_host.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/screen_classes.h"
#include "hosts/common/host_common.h"
#include "platform/menu.h"
#include "platform/particles.h"

namespace hog {

// Members are initialised in the order they are declared, whatever the list below says: `options`
// has to precede `images`, `host_ticks` the trace, and the trace the recorders built on it.
struct HeadlessHost::Impl {
    explicit Impl(Options o)
        : options(std::move(o)),
          images(options.assets, plat::PngFolderImageSource::Decode::OnFirstUse),
          trace(host_ticks),
          audio(trace),
          ads(trace),
          log(trace),
          store(trace) {
        trace.setSink(options.trace);
        // The engine gets plain pointers to these back ends, which stay owned here and have to
        // outlive it.
        plat::Backends b;
        b.images = &images;
        b.audio = &audio;
        b.ads = &ads;
        b.asset_folder = options.assets;
        b.store_file = gameStoreFile(options.store_file);
        engine = std::make_unique<plat::Engine>(options.size, std::move(b));
        scope = std::make_unique<plat::EngineScope>(*engine);
        engine->director().setHostHasView(options.host_has_view);
        // The store, audio and ads belong to the engine, so their observers can be attached only
        // once it exists.
        engine->store().setObserver(&store);
        engine->audio().setObserver(&audio);
        engine->ads().setObserver(&ads);
        engine->setObserver(&trace);
    }

    ~Impl() {
        // The app object outlives every scene in a real process; here the
        // host ends both, scenes first.
        engine->setObserver(nullptr);
        // The app goes while the engine and its scope still stand, and the scope goes before the
        // engine it was made from.
        app.reset();
        scope.reset();
        engine.reset();
    }

    double now() const { return plat::toSeconds(host_ticks); }

    Options options;
    plat::PngFolderImageSource images;
    plat::Ticks host_ticks = 0;
    // The recorders outlive the engine that calls them.
    TraceWriter trace;
    RecordingAudio audio;
    RecordingAds ads;
    RecordingLog log;
    StoreRecorder store;
    std::unique_ptr<plat::Engine> engine;
    std::unique_ptr<plat::EngineScope> scope;
    std::unique_ptr<plat::App> app;
    // Ids start at 1, so the 0 in held_touch matches no touch handed out here.
    int next_touch_id = 1;
    int held_touch = 0;
};

HeadlessHost::HeadlessHost() : HeadlessHost(Options{}) {}
HeadlessHost::HeadlessHost(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}
// Defaulted here because destroying the pointer needs Impl to be a complete type.
HeadlessHost::~HeadlessHost() = default;

plat::Engine& HeadlessHost::engine() {
    return *impl_->engine;
}
const HeadlessHost::Options& HeadlessHost::options() const {
    return impl_->options;
}

void HeadlessHost::launch() {
    impl_->app = startApp();
    impl_->trace.flushLabels();
}

bool HeadlessHost::launchInto(const std::string& screen_class) {
    // Looked up before the launch, so an unknown class returns false with nothing started.
    auto make = sceneFactory(screen_class);
    if (!make) return false;
    launch();
    engine().director().replaceScene(make());
    step();
    return true;
}

// The clock moves one frame interval even while the director is not animating and the engine is
// left alone. Otherwise advance and runUntil would never reach their end times during a pause.
void HeadlessHost::step() {
    auto& director = engine().director();
    const plat::Ticks dt = director.frameInterval();
    impl_->host_ticks += dt;
    if (director.isAnimating()) engine().step(dt);
    impl_->trace.flushLabels();
}

// Runs whole frames, so it can end up to a frame late: at 60 frames a second, 0.025 seconds takes
// two frames, about 0.033. Zero or less runs none.
void HeadlessHost::advance(double seconds) {
    const plat::Ticks end = impl_->host_ticks + plat::toTicks(seconds);
    while (impl_->host_ticks < end) step();
}

// The condition is tested before the first frame and again after each one, the last included. It
// can therefore succeed with no time passing, and a limit of 0 just tests it once.
bool HeadlessHost::runUntil(double max_seconds, const std::function<bool()>& pred) {
    const plat::Ticks end = impl_->host_ticks + plat::toTicks(max_seconds);
    while (!pred()) {
        if (impl_->host_ticks >= end) return false;
        step();
    }
    return true;
}

double HeadlessHost::time() const {
    return impl_->now();
}

plat::Vec2 designToScreen(plat::Vec2 design, plat::Size visible) {
    // Each axis is scaled by itself from the 1024x768 design: on a 2048x768 screen, (512, 384)
    // becomes (1024, 384).
    return {design.x * visible.width / 1024.0f, design.y * visible.height / 768.0f};
}

plat::Vec2 HeadlessHost::toScreen(plat::Vec2 design) const {
    return designToScreen(design, impl_->options.size);
}

void HeadlessHost::tap(plat::Vec2 design) {
    tapScreen(toScreen(design));
}

void HeadlessHost::tapScreen(plat::Vec2 screen) {
    // A fresh id for each tap keeps it apart from a touch still held by touchDown. Press and
    // release get a frame each, so a tap moves the clock by two frames.
    const int id = impl_->next_touch_id++;
    engine().queueTouch(plat::TouchPhase::Began, id, screen);
    step();
    engine().queueTouch(plat::TouchPhase::Ended, id, screen);
    step();
}

// Unlike tap, this and the two calls below only queue the touch; the caller has to step. One held
// touch is remembered, so a second touchDown makes later moves and releases apply to the new one.
void HeadlessHost::touchDown(plat::Vec2 design) {
    impl_->held_touch = impl_->next_touch_id++;
    engine().queueTouch(plat::TouchPhase::Began, impl_->held_touch, toScreen(design));
}

void HeadlessHost::touchMove(plat::Vec2 design) {
    engine().queueTouch(plat::TouchPhase::Moved, impl_->held_touch, toScreen(design));
}

void HeadlessHost::touchUp(plat::Vec2 design) {
    engine().queueTouch(plat::TouchPhase::Ended, impl_->held_touch, toScreen(design));
}

void HeadlessHost::background() {
    // Does nothing before launch, when there is no app yet.
    if (impl_->app) impl_->app->onBackground();
}

void HeadlessHost::foreground() {
    if (impl_->app) impl_->app->onForeground();
}

plat::Scene* HeadlessHost::scene() {
    return engine().director().runningScene();
}

plat::Screen* HeadlessHost::screen() {
    auto* s = scene();
    if (!s) return nullptr;
    // The first child of the scene that is a Screen is returned; deeper nodes are not searched.
    for (auto* child : s->children()) {
        if (auto* screen = dynamic_cast<plat::Screen*>(child)) return screen;
    }
    return nullptr;
}

std::string HeadlessHost::sceneClass() {
    auto* s = scene();
    return s ? s->screenClass() : std::string();
}

plat::Node* HeadlessHost::find(const std::string& field_name) {
    auto* s = scene();
    return s ? s->findByName(field_name) : nullptr;
}

bool HeadlessHost::lastTouchClaimed() const {
    return impl_->trace.lastTouchClaimed();
}

// This is the live list, not a copy: it grows as the game runs and clearRecords empties it.
const std::vector<LogLine>& HeadlessHost::logs() const {
    return impl_->log.lines;
}

bool HeadlessHost::logged(const std::string& text) const {
    // The whole line has to be equal; part of it does not match.
    return std::any_of(impl_->log.lines.begin(), impl_->log.lines.end(),
                       [&](const LogLine& l) { return l.text == text; });
}

const std::vector<AudioCall>& HeadlessHost::audio() const {
    return impl_->audio.calls;
}

std::vector<AudioCall> HeadlessHost::effectsPlayed(const std::string& file) const {
    std::vector<AudioCall> out;
    for (const auto& a : impl_->audio.calls) {
        if (a.call == "playEffect" && a.file == file) out.push_back(a);
    }
    return out;
}

const std::vector<AdCall>& HeadlessHost::ads() const {
    return impl_->ads.calls;
}
const std::vector<StoreCall>& HeadlessHost::storeCalls() const {
    return impl_->store.calls;
}
plat::Store& HeadlessHost::store() {
    return engine().store();
}

// Empties the four lists only. The clock, the trace and the game's state carry on, so a test can
// look at just what happens next.
void HeadlessHost::clearRecords() {
    impl_->log.lines.clear();
    impl_->audio.calls.clear();
    impl_->ads.calls.clear();
    impl_->store.calls.clear();
}

void HeadlessHost::setTraceSink(TraceSink* sink) {
    // Replaces the sink the constructor took from the options.
    impl_->trace.setSink(sink);
}

namespace {

// Describes a node and, by recursion, everything below it. The first type that matches adds its
// own keys; a node of no listed type gets just the common ones. `node` must not be null.
Json dumpNode(plat::Node* node) {
    Json j;
    j["field"] = node->name();
    j["kind"] = plat::toString(node->kind());
    if (auto* sprite = dynamic_cast<plat::Sprite*>(node)) {
        j["image"] = sprite->imageFile();
    } else if (auto* label = dynamic_cast<plat::Label*>(node)) {
        j["text"] = label->string();
    } else if (auto* button = dynamic_cast<plat::ImageButton*>(node)) {
        j["image"] = button->imageFile();
    } else if (auto* bar = dynamic_cast<plat::ProgressBar*>(node)) {
        // A bar may have no sprite, in which case the "image" key is left out.
        if (bar->sprite()) j["image"] = bar->sprite()->imageFile();
        j["percentage"] = tidy(bar->percentage());
    } else if (auto* fx = dynamic_cast<plat::ParticleEffect*>(node)) {
        j["file"] = fx->file();
        j["particles"] = fx->particleCount();
    }
    j["x"] = tidy(node->position().x);
    j["y"] = tidy(node->position().y);
    // Unscaled; with the scale it gives the box a touch is tested against.
    j["width"] = tidy(node->contentSize().width);
    j["height"] = tidy(node->contentSize().height);
    j["scale_x"] = tidy(node->scaleX());
    j["scale_y"] = tidy(node->scaleY());
    j["rotation"] = tidy(node->rotation());
    j["opacity"] = node->opacity();
    j["visible"] = node->isVisible();
    j["z"] = node->zOrder();
    auto kids = node->children();
    // A node without children has no "children" key, rather than an empty array.
    if (!kids.empty()) {
        Json arr = Json::array();
        for (auto* child : kids) arr.push_back(dumpNode(child));
        j["children"] = std::move(arr);
    }
    return j;
}

}  // namespace

std::string HeadlessHost::dumpJson() {
    auto* s = scene();
    // Still valid JSON, so a reader can parse the result when no scene is running.
    if (!s) return "null";
    return jsonLine(dumpNode(s));
}

}  // namespace hog
