/*
 * Ties scenes and screen layers to the running engine, which is looked up afresh on each call.
 * Both take their size from the director; a layer also registers its touch handlers with the touch
 * dispatcher and its timed calls with the scheduler, passing itself as the target by which they
 * are found and removed again. With no engine, `init` fails, listening and scheduling log a
 * warning, and the other calls do nothing or answer false.
 */
#include "platform/screen.h"

#include <cxxabi.h>

#include <cstdlib>
#include <typeinfo>

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/scheduler.h"
#include "platform/touch.h"

namespace plat {

namespace {
constexpr const char* kTag = "screen";
bool g_fail_next_init = false;
}  // namespace

Scene::Scene() {
    setAnchor({0, 0});
    if (Engine* e = currentEngine()) setContentSize(e->director().visibleSize());
}

std::unique_ptr<Scene> Scene::create() {
    return std::unique_ptr<Scene>(new Scene());
}

std::string Scene::screenClass() const {
    for (Node* child : children()) {
        if (child->kind() == NodeKind::Screen) return static_cast<Screen*>(child)->className();
    }
    return "";
}

Screen::Screen() {
    setAnchor({0, 0});
}

Screen::~Screen() = default;

bool Screen::init() {
    // One-shot: the flag is cleared as it is used, so the build after the failed one works again.
    if (g_fail_next_init) {
        g_fail_next_init = false;
        return false;
    }
    Engine* e = currentEngine();
    if (!e) return false;
    setContentSize(e->director().visibleSize());
    return true;
}

void Screen::onEnter() {}

bool Screen::onTouchBegan(Touch*, Event*) {
    return false;
}
void Screen::onTouchMoved(Touch*, Event*) {}
void Screen::onTouchEnded(Touch*, Event*) {}

std::string Screen::className() const {
    const char* mangled = typeid(*this).name();
    int status = 0;
    // The demangler allocates its result with malloc, hence the `free` below, which also accepts
    // the null of a failed call. The copy into `out` has to come first.
    char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string out = (status == 0 && readable) ? readable : mangled;
    std::free(readable);
    return out;
}

TouchListener* Screen::listenForTouches() {
    Engine* e = currentEngine();
    if (!e) {
        platformLog(LogPriority::Warn, kTag, "listenForTouches: no engine runs");
        return nullptr;
    }
    auto l = std::make_unique<TouchListener>();
    l->swallow_touches = true;
    l->onTouchBegan = [this](Touch* t, Event* ev) { return onTouchBegan(t, ev); };
    l->onTouchMoved = [this](Touch* t, Event* ev) { onTouchMoved(t, ev); };
    l->onTouchEnded = [this](Touch* t, Event* ev) { onTouchEnded(t, ev); };
    // A cancelled touch ends like a lifted one, so a screen that began tracking a touch gets its
    // closing call either way.
    l->onTouchCancelled = [this](Touch* t, Event* ev) { onTouchEnded(t, ev); };
    return e->touches().add(this, std::move(l));
}

void Screen::removeAllListeners() {
    if (Engine* e = currentEngine()) e->touches().removeAllOf(this);
}

void Screen::failNextInitForTesting() {
    g_fail_next_init = true;
}

void Screen::scheduleImpl(const ScheduleKey& key, std::function<void(float)> fn, Ticks ticks,
                          bool repeat) {
    Engine* e = currentEngine();
    if (!e) {
        platformLog(LogPriority::Warn, kTag, "schedule: no engine runs");
        return;
    }
    e->scheduler().schedule(this, key, std::move(fn), ticks, repeat);
}

void Screen::unscheduleImpl(const ScheduleKey& key) {
    if (Engine* e = currentEngine()) e->scheduler().unschedule(this, key);
}

bool Screen::isScheduledImpl(const ScheduleKey& key) const {
    Engine* e = currentEngine();
    return e && e->scheduler().isScheduled(this, key);
}

}  // namespace plat
