#include "hosts/headless/headless_host.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "app/screen_classes.h"
#include "hosts/common/host_common.h"
#include "platform/menu.h"
#include "platform/particles.h"

#if __has_include("platform/store_file.h")
#include "platform/store_file.h"
#define HOG_HAVE_FILE_STORE 1
#endif

namespace hog {

using json = nlohmann::ordered_json;

std::string defaultAssetDir() {
    // An "assets" folder beside the executable wins, so an installed build
    // finds its own pack; otherwise the pack of the build tree.
    std::error_code ec;
    auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        auto beside = exe.parent_path() / "assets";
        if (std::filesystem::is_directory(beside, ec)) return beside.string();
    }
    return HOG_DEFAULT_ASSET_DIR;
}

namespace {

json storeValueJson(const plat::StoreValue& v) {
    if (std::holds_alternative<bool>(v)) return std::get<bool>(v);
    return std::get<std::int32_t>(v);
}

const char* phaseName(plat::TouchPhase p) {
    switch (p) {
        case plat::TouchPhase::Began:
            return "down";
        case plat::TouchPhase::Moved:
            return "move";
        case plat::TouchPhase::Ended:
            return "up";
        case plat::TouchPhase::Cancelled:
            return "cancel";
    }
    return "?";
}

// Rounds away float noise so traces read as the game's design values.
double tidy(double v) {
    return std::round(v * 1000.0) / 1000.0;
}

}  // namespace

struct HeadlessHost::Impl : plat::AudioBackend,
                            plat::AdsBackend,
                            plat::LogSink,
                            plat::StoreObserver,
                            plat::AudioObserver,
                            plat::AdsObserver,
                            plat::EngineObserver {
    explicit Impl(Options o)
        : options(std::move(o)),
          images(options.assets, plat::PngFolderImageSource::Decode::OnFirstUse) {
        plat::Backends b;
        b.images = &images;
        b.audio = this;
        b.ads = this;
        b.asset_folder = options.assets;
#ifdef HOG_HAVE_FILE_STORE
        if (!options.store_file.empty())
            b.store_file = std::make_unique<plat::FileStore>(options.store_file);
#endif
        previous_sink = &plat::logSink();
        plat::setLogSink(this);
        engine = std::make_unique<plat::Engine>(options.size, std::move(b));
        scope = std::make_unique<plat::EngineScope>(*engine);
        engine->director().setHostHasView(options.host_has_view);
        engine->store().setObserver(this);
        engine->audio().setObserver(this);
        engine->ads().setObserver(this);
        engine->setObserver(this);
    }

    ~Impl() override {
        // The app object outlives every scene in a real process; here the
        // host ends both, scenes first.
        engine->setObserver(nullptr);
        delete plat::App::instance();
        scope.reset();
        engine.reset();
        plat::setLogSink(previous_sink == this ? nullptr : previous_sink);
    }

    double now() const {
        return plat::toSeconds(host_ticks);
    }

    void emit(json j) {
        if (!trace) return;
        flushLabels();
        writeEvent(std::move(j));
    }
    void writeEvent(json j) {
        json line;
        line["t"] = tidy(now());
        for (auto& [k, v] : j.items()) line[k] = v;
        trace->event(line.dump());
    }

    // Labels get their field names just after they are made, so their events
    // wait for the next event or the end of the frame.
    void flushLabels() {
        if (!trace) {
            pending_labels.clear();
            return;
        }
        auto pending = std::move(pending_labels);
        pending_labels.clear();
        for (auto& p : pending) {
            writeEvent({{"ev", "label"}, {"field", p.label->name()}, {"text", p.text}});
        }
    }

    // AudioBackend
    void playMusic(const std::string&, bool) override {}
    void pauseMusic() override {}
    void resumeMusic() override {}
    void setMusicVolume(float) override {}
    int playEffect(const std::string&, bool, float, float, float) override {
        return ++last_effect;
    }
    void stopEffect(int) override {}
    void setEffectsVolume(float) override {}

    // AdsBackend
    void showBanner(int) override {}
    void showAdmobFullScreen() override {}
    void showChartboostFullScreen() override {}

    // LogSink
    void write(plat::LogPriority priority, const std::string& tag,
               const std::string& text) override {
        logs.push_back({now(), priority, tag, text});
        emit({{"ev", "log"}, {"priority", plat::toString(priority)}, {"tag", tag}, {"text", text}});
    }

    // StoreObserver
    void onStoreRead(const std::string& key, const plat::StoreValue& value) override {
        store_calls.push_back({now(), "read", key, value});
        emit({{"ev", "store"}, {"op", "read"}, {"key", key}, {"value", storeValueJson(value)}});
    }
    void onStoreWrite(const std::string& key, const plat::StoreValue& value) override {
        store_calls.push_back({now(), "write", key, value});
        emit({{"ev", "store"}, {"op", "write"}, {"key", key}, {"value", storeValueJson(value)}});
    }
    void onStoreFlush(bool ok) override {
        store_calls.push_back({now(), "flush", "", ok});
        emit({{"ev", "store"}, {"op", "flush"}, {"ok", ok}});
    }

    // AudioObserver
    void onAudio(const std::string& call, const std::string& file, bool loop, float a, float b,
                 float c, int id) override {
        AudioCall rec;
        rec.t = now();
        rec.call = call;
        rec.file = file;
        rec.loop = loop;
        json j{{"ev", "audio"}, {"call", call}};
        if (call == "playEffect") {
            rec.pitch = a;
            rec.pan = b;
            rec.gain = c;
            rec.id = id;
            j.update({{"file", file},
                      {"loop", loop},
                      {"pitch", tidy(a)},
                      {"pan", tidy(b)},
                      {"gain", tidy(c)},
                      {"id", id}});
        } else if (call == "playMusic") {
            j.update({{"file", file}, {"loop", loop}});
        } else if (call == "stopEffect") {
            rec.id = id;
            j["id"] = id;
        } else if (call == "setMusicVolume" || call == "setEffectsVolume") {
            rec.volume = a;
            j["volume"] = tidy(a);
        }
        audio.push_back(rec);
        emit(std::move(j));
    }

    // AdsObserver
    void onAd(const char* which, int code) override {
        ads.push_back({now(), which, code});
        json j{{"ev", "ads"}, {"request", which}};
        if (std::string(which) == "banner") j["code"] = code;
        emit(std::move(j));
    }

    // EngineObserver
    void onSceneRequested(const plat::Scene& incoming, const plat::Transition&) override {
        requested_scene = &incoming;
        requested_at = now();
    }
    void onSceneChange(const plat::Scene& incoming, const plat::Transition& t) override {
        json j{{"ev", "scene"},
               {"scene", incoming.screenClass()},
               {"transition", plat::toString(t.kind)},
               {"duration", tidy(plat::toSeconds(t.duration))}};
        // When it was asked for: a change made in a frame starts with the next.
        if (requested_scene == &incoming) j["asked"] = tidy(requested_at);
        requested_scene = nullptr;
        emit(std::move(j));
    }
    void onTouch(plat::TouchPhase phase, plat::Vec2 where, bool claimed) override {
        if (phase == plat::TouchPhase::Began) last_claimed = claimed;
        emit({{"ev", "touch"},
              {"phase", phaseName(phase)},
              {"x", tidy(where.x)},
              {"y", tidy(where.y)},
              {"claimed", claimed}});
    }
    void onLabelText(const plat::Label& label) override {
        if (trace) pending_labels.push_back({&label, label.string()});
    }

    Options options;
    plat::PngFolderImageSource images;
    plat::LogSink* previous_sink = nullptr;
    std::unique_ptr<plat::Engine> engine;
    std::unique_ptr<plat::EngineScope> scope;
    plat::Ticks host_ticks = 0;
    int last_effect = 0;
    int next_touch_id = 1;
    int held_touch = 0;
    bool last_claimed = false;
    TraceSink* trace = nullptr;
    const plat::Scene* requested_scene = nullptr;
    double requested_at = 0;
    struct PendingLabel {
        const plat::Label* label;
        std::string text;
    };
    std::vector<PendingLabel> pending_labels;

    std::vector<LogLine> logs;
    std::vector<AudioCall> audio;
    std::vector<AdCall> ads;
    std::vector<StoreCall> store_calls;
};

HeadlessHost::HeadlessHost() : HeadlessHost(Options{}) {}
HeadlessHost::HeadlessHost(Options options) : impl_(std::make_unique<Impl>(std::move(options))) {}
HeadlessHost::~HeadlessHost() = default;

plat::Engine& HeadlessHost::engine() {
    return *impl_->engine;
}
const HeadlessHost::Options& HeadlessHost::options() const {
    return impl_->options;
}

void HeadlessHost::launch() {
    startApp();
    impl_->flushLabels();
}

bool HeadlessHost::launchInto(const std::string& screen_class) {
    auto make = sceneFactory(screen_class);
    if (!make) return false;
    launch();
    engine().director().replaceScene(make());
    step();
    return true;
}

void HeadlessHost::step() {
    auto& director = engine().director();
    const plat::Ticks dt = director.frameInterval();
    impl_->host_ticks += dt;
    if (director.isAnimating()) engine().step(dt);
    impl_->flushLabels();
}

void HeadlessHost::advance(double seconds) {
    const plat::Ticks end = impl_->host_ticks + plat::toTicks(seconds);
    while (impl_->host_ticks < end) step();
}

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

plat::Vec2 HeadlessHost::toScreen(plat::Vec2 design) const {
    const auto size = impl_->options.size;
    return {design.x * size.width / 1024.0f, design.y * size.height / 768.0f};
}

void HeadlessHost::tap(plat::Vec2 design) {
    tapScreen(toScreen(design));
}

void HeadlessHost::tapScreen(plat::Vec2 screen) {
    const int id = impl_->next_touch_id++;
    engine().queueTouch(plat::TouchPhase::Began, id, screen);
    step();
    engine().queueTouch(plat::TouchPhase::Ended, id, screen);
    step();
}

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
    if (auto* app = plat::App::instance()) app->onBackground();
}

void HeadlessHost::foreground() {
    if (auto* app = plat::App::instance()) app->onForeground();
}

plat::Scene* HeadlessHost::scene() {
    return engine().director().runningScene();
}

plat::Screen* HeadlessHost::screen() {
    auto* s = scene();
    if (!s) return nullptr;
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
    return impl_->last_claimed;
}

const std::vector<LogLine>& HeadlessHost::logs() const {
    return impl_->logs;
}

bool HeadlessHost::logged(const std::string& text) const {
    return std::any_of(impl_->logs.begin(), impl_->logs.end(),
                       [&](const LogLine& l) { return l.text == text; });
}

const std::vector<AudioCall>& HeadlessHost::audio() const {
    return impl_->audio;
}

std::vector<AudioCall> HeadlessHost::effectsPlayed(const std::string& file) const {
    std::vector<AudioCall> out;
    for (const auto& a : impl_->audio) {
        if (a.call == "playEffect" && a.file == file) out.push_back(a);
    }
    return out;
}

const std::vector<AdCall>& HeadlessHost::ads() const {
    return impl_->ads;
}
const std::vector<StoreCall>& HeadlessHost::storeCalls() const {
    return impl_->store_calls;
}
plat::Store& HeadlessHost::store() {
    return engine().store();
}

void HeadlessHost::clearRecords() {
    impl_->logs.clear();
    impl_->audio.clear();
    impl_->ads.clear();
    impl_->store_calls.clear();
}

void HeadlessHost::setTraceSink(TraceSink* sink) {
    impl_->pending_labels.clear();
    impl_->trace = sink;
}

namespace {

json dumpNode(plat::Node* node) {
    json j;
    j["field"] = node->name();
    j["kind"] = plat::toString(node->kind());
    if (auto* sprite = dynamic_cast<plat::Sprite*>(node)) {
        j["image"] = sprite->imageFile();
    } else if (auto* label = dynamic_cast<plat::Label*>(node)) {
        j["text"] = label->string();
    } else if (auto* button = dynamic_cast<plat::ImageButton*>(node)) {
        j["image"] = button->imageFile();
    } else if (auto* bar = dynamic_cast<plat::ProgressBar*>(node)) {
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
    if (!kids.empty()) {
        json arr = json::array();
        for (auto* child : kids) arr.push_back(dumpNode(child));
        j["children"] = std::move(arr);
    }
    return j;
}

}  // namespace

std::string HeadlessHost::dumpJson() {
    auto* s = scene();
    if (!s) return "null";
    return dumpNode(s).dump();
}

}  // namespace hog
