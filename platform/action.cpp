#include "platform/action.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "platform/node.h"

namespace plat {

void Action::start(Node* target) {
    target_ = target;
}

void IntervalAction::start(Node* target) {
    Action::start(target);
    elapsed_ = 0;
    first_ = true;
}

Ticks IntervalAction::step(Ticks dt) {
    if (isDone()) return dt;
    first_ = false;
    Ticks used = std::clamp<Ticks>(duration_ - elapsed_, 0, std::max<Ticks>(dt, 0));
    elapsed_ += used;
    float t = duration_ > 0 ? static_cast<float>(static_cast<double>(elapsed_) / duration_) : 1.0f;
    update(std::clamp(t, 0.0f, 1.0f));
    return dt - used;
}

namespace ease {

namespace {
constexpr float kBack = 1.70158f;
}

float backIn(float t) {
    return t * t * ((kBack + 1) * t - kBack);
}

float backInOut(float t) {
    constexpr float s = kBack * 1.525f;
    float u = t * 2;
    if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
    u -= 2;
    return 0.5f * (u * u * ((s + 1) * u + s) + 2);
}

float bounceOut(float t) {
    constexpr float k = 7.5625f;
    if (t < 1 / 2.75f) return k * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return k * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return k * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return k * t * t + 0.984375f;
}

float bounceInOut(float t) {
    if (t < 0.5f) return (1 - bounceOut(1 - t * 2)) * 0.5f;
    return bounceOut(t * 2 - 1) * 0.5f + 0.5f;
}

}  // namespace ease

namespace {

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

using Curve = float (*)(float);

// What a plain step (move, scale, fade, rotate, jump, delay, show, hide) is,
// by value: the single actions and flat sequences of them share this code.
struct Stage {
    enum class Kind : std::uint8_t {
        MoveTo,
        MoveBy,
        ScaleTo,
        JumpTo,
        FadeTo,
        RotateTo,
        Delay,
        Show,
        Hide
    };
    Kind kind;
    // Intervals: not stepped since started. Show/hide: not done yet.
    bool first = true;
    std::int32_t jumps = 0;
    Curve curve = nullptr;  // an ease folded in
    Ticks duration = 0;
    Ticks elapsed = 0;
    Vec2 to{};    // move and jump: target or delta; scale: x, y; fade, rotate: x
    Vec2 from{};  // read at start
    float height = 0;

    bool instant() const { return kind == Kind::Show || kind == Kind::Hide; }

    void start(Node* target) {
        elapsed = 0;
        first = true;
        switch (kind) {
            case Kind::MoveTo:
            case Kind::MoveBy:
            case Kind::JumpTo:
                from = target->position();
                break;
            case Kind::ScaleTo:
                from = {target->scaleX(), target->scaleY()};
                break;
            case Kind::FadeTo:
                from.x = static_cast<float>(target->opacity());
                break;
            case Kind::RotateTo:
                from.x = target->rotation();
                break;
            case Kind::Delay:
            case Kind::Show:
            case Kind::Hide:
                break;
        }
    }

    // A zero-duration interval is done only after its first step has run it.
    bool done() const { return instant() ? !first : !first && elapsed >= duration; }

    Ticks step(Node* target, Ticks dt) {
        if (instant()) {
            if (first) target->setVisible(kind == Kind::Show);
            first = false;
            return dt;
        }
        if (done()) return dt;
        first = false;
        Ticks used = std::clamp<Ticks>(duration - elapsed, 0, std::max<Ticks>(dt, 0));
        elapsed += used;
        float t = duration > 0 ? static_cast<float>(static_cast<double>(elapsed) / duration) : 1.0f;
        t = std::clamp(t, 0.0f, 1.0f);
        apply(target, curve ? curve(t) : t);
        return dt - used;
    }

    void apply(Node* target, float t) const {
        switch (kind) {
            case Kind::MoveTo:
                target->setPosition(lerp(from, to, t));
                break;
            case Kind::MoveBy:
                target->setPosition(from + to * t);
                break;
            case Kind::ScaleTo:
                target->setScale(lerp(from.x, to.x, t), lerp(from.y, to.y, t));
                break;
            // Hops along the straight line to the target; the hop height is
            // added on top, so a position set by someone else mid-jump is
            // overwritten at the next step.
            case Kind::JumpTo: {
                Vec2 p = lerp(from, to, t);
                if (jumps > 0) {
                    float frac = std::fmod(t * static_cast<float>(jumps), 1.0f);
                    p.y += height * 4 * frac * (1 - frac);
                }
                target->setPosition(p);
                break;
            }
            case Kind::FadeTo: {
                float o = std::round(lerp(from.x, to.x, t));
                target->setOpacity(static_cast<std::uint8_t>(std::clamp(o, 0.0f, 255.0f)));
                break;
            }
            // Straight from the start angle to the target: a node already at
            // the target turns nothing, which the title's repeated swing
            // relies on.
            case Kind::RotateTo:
                target->setRotation(lerp(from.x, to.x, t));
                break;
            case Kind::Delay:
            case Kind::Show:
            case Kind::Hide:
                break;
        }
    }
};

// A single interval step (eased or not) as an action.
class StageAction final : public IntervalAction {
public:
    explicit StageAction(const Stage& s) : IntervalAction(s.duration), s_(s) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        s_.start(target);
    }
    void update(float t) override { s_.apply(target_, s_.curve ? s_.curve(t) : t); }
    ActionPtr clone() const override { return std::make_unique<StageAction>(s_); }
    Stage& stage() { return s_; }

private:
    Stage s_;
};

class SetVisible final : public Action {
public:
    explicit SetVisible(const Stage& s) : s_(s) {}
    void start(Node* target) override {
        Action::start(target);
        s_.start(target);
    }
    Ticks step(Ticks dt) override { return s_.step(target_, dt); }
    bool isDone() const override { return s_.done(); }
    ActionPtr clone() const override { return std::make_unique<SetVisible>(s_); }
    Ticks duration() const override { return 0; }
    const Stage& stage() const { return s_; }

private:
    Stage s_;
};

class Sequence : public Action {
public:
    explicit Sequence(std::vector<ActionPtr> steps) : steps_(std::move(steps)) {}
    void start(Node* target) override {
        Action::start(target);
        index_ = 0;
        if (!steps_.empty()) steps_[0]->start(target);
    }
    // Whatever one step leaves over goes to the next, and an instant step that
    // follows runs at once, even when nothing is left over.
    Ticks step(Ticks dt) override {
        while (index_ < steps_.size()) {
            dt = steps_[index_]->step(dt);
            if (!steps_[index_]->isDone()) return 0;
            if (++index_ < steps_.size()) steps_[index_]->start(target_);
        }
        return dt;
    }
    bool isDone() const override { return index_ >= steps_.size(); }
    ActionPtr clone() const override {
        std::vector<ActionPtr> copies;
        copies.reserve(steps_.size());
        for (const auto& s : steps_) copies.push_back(s->clone());
        return std::make_unique<Sequence>(std::move(copies));
    }
    Ticks duration() const override {
        Ticks total = 0;
        for (const auto& s : steps_) {
            if (s->duration() < 0) return -1;
            total += s->duration();
        }
        return total;
    }

private:
    std::vector<ActionPtr> steps_;
    std::size_t index_ = 0;
};

// Plain steps by value, one after another: a flat sequence and a flat repeat
// share them.
struct Stages {
    std::vector<Stage> stages;
    std::size_t index = 0;

    void restart(Node* target) {
        index = 0;
        if (!stages.empty()) stages[0].start(target);
    }
    bool done() const { return index >= stages.size(); }
    // The same rules as Sequence::step.
    Ticks step(Node* target, Ticks dt) {
        const std::size_t n = stages.size();
        while (index < n) {
            Stage& s = stages[index];
            dt = s.step(target, dt);
            if (!s.done()) return 0;
            if (++index < n) stages[index].start(target);
        }
        return dt;
    }
    const void* current() const { return stages.data() + std::min(index, stages.size()); }
    Ticks duration() const {
        Ticks total = 0;
        for (const Stage& s : stages) total += s.duration;
        return total;
    }
};

// A sequence of plain steps held by value in one array: the same rules as
// Sequence without a heap object and virtual calls per step.
class FlatSequence final : public Action {
public:
    explicit FlatSequence(std::vector<Stage> stages) : s_{std::move(stages)} {}
    void start(Node* target) override {
        Action::start(target);
        s_.restart(target);
        hot_ = s_.current();
    }
    Ticks step(Ticks dt) override {
        Ticks left = s_.step(target_, dt);
        hot_ = s_.current();
        return left;
    }
    bool isDone() const override { return s_.done(); }
    ActionPtr clone() const override { return std::make_unique<FlatSequence>(s_.stages); }
    Ticks duration() const override { return s_.duration(); }
    std::vector<Stage> release() { return std::move(s_.stages); }

private:
    Stages s_;
};

// Each cycle starts with the ticks the last one left over, so the cycle never
// drifts. A cycle that used no time runs once a frame, not forever. The inner
// action restarts in place: start() resets all of its state and reads its
// start values afresh, as a fresh copy's first start would.
template <class Inner>
Ticks repeatStep(Inner&& inner, Ticks dt) {
    for (;;) {
        Ticks left = inner.step(dt);
        if (!inner.done()) return 0;
        inner.restart();
        if (left == dt && left > 0) return 0;
        if (left == 0 && dt == 0) return 0;
        dt = left;
    }
}

class RepeatForever : public Action {
public:
    explicit RepeatForever(ActionPtr inner) : current_(std::move(inner)) { endless_ = true; }
    void start(Node* target) override {
        Action::start(target);
        current_->start(target);
    }
    Ticks step(Ticks dt) override {
        struct Inner {
            RepeatForever& r;
            Ticks step(Ticks d) { return r.current_->step(d); }
            bool done() const { return r.current_->isDone(); }
            void restart() { r.current_->start(r.target_); }
        };
        return repeatStep(Inner{*this}, dt);
    }
    bool isDone() const override { return false; }
    ActionPtr clone() const override { return std::make_unique<RepeatForever>(current_->clone()); }
    Ticks duration() const override { return -1; }

private:
    ActionPtr current_;
};

// A repeat of a flat sequence, its steps held in the repeat itself.
class RepeatFlat final : public Action {
public:
    explicit RepeatFlat(std::vector<Stage> stages) : s_{std::move(stages)} { endless_ = true; }
    void start(Node* target) override {
        Action::start(target);
        s_.restart(target);
        hot_ = s_.current();
    }
    Ticks step(Ticks dt) override {
        struct Inner {
            RepeatFlat& r;
            Ticks step(Ticks d) { return r.s_.step(r.target_, d); }
            bool done() const { return r.s_.done(); }
            void restart() { r.s_.restart(r.target_); }
        };
        Ticks left = repeatStep(Inner{*this}, dt);
        hot_ = s_.current();
        return left;
    }
    bool isDone() const override { return false; }
    ActionPtr clone() const override { return std::make_unique<RepeatFlat>(s_.stages); }
    Ticks duration() const override { return -1; }

private:
    Stages s_;
};

class Ease : public IntervalAction {
public:
    Ease(std::unique_ptr<IntervalAction> inner, Curve curve)
        : IntervalAction(inner->duration()), inner_(std::move(inner)), curve_(curve) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        inner_->start(target);
    }
    void update(float t) override { inner_->update(curve_(t)); }
    ActionPtr clone() const override {
        ActionPtr copy = inner_->clone();
        return std::make_unique<Ease>(
            std::unique_ptr<IntervalAction>(static_cast<IntervalAction*>(copy.release())), curve_);
    }

private:
    std::unique_ptr<IntervalAction> inner_;
    Curve curve_;
};

ActionPtr makeEase(ActionPtr inner, Curve curve) {
    // An ease over a plain step is that step with the curve applied to its
    // progress, which is all Ease does.
    if (auto* plain = dynamic_cast<StageAction*>(inner.get()); plain && !plain->stage().curve) {
        plain->stage().curve = curve;
        return inner;
    }
    auto* interval = dynamic_cast<IntervalAction*>(inner.get());
    if (!interval) {
        std::fprintf(stderr, "ease of an action without a fixed duration (a sequence?)\n");
        std::abort();
    }
    inner.release();
    return std::make_unique<Ease>(std::unique_ptr<IntervalAction>(interval), curve);
}

ActionPtr interval(Stage::Kind kind, double seconds, Vec2 to) {
    Stage s{kind};
    s.duration = toTicks(seconds);
    s.to = to;
    return std::make_unique<StageAction>(s);
}

}  // namespace

ActionPtr moveTo(double seconds, Vec2 target) {
    return interval(Stage::Kind::MoveTo, seconds, target);
}
ActionPtr moveBy(double seconds, Vec2 delta) {
    return interval(Stage::Kind::MoveBy, seconds, delta);
}
ActionPtr scaleTo(double seconds, float s) {
    return scaleTo(seconds, s, s);
}
ActionPtr scaleTo(double seconds, float sx, float sy) {
    return interval(Stage::Kind::ScaleTo, seconds, {sx, sy});
}
ActionPtr jumpTo(double seconds, Vec2 target, float height, int jumps) {
    Stage s{Stage::Kind::JumpTo};
    s.duration = toTicks(seconds);
    s.to = target;
    s.height = height;
    s.jumps = jumps;
    return std::make_unique<StageAction>(s);
}
ActionPtr fadeIn(double seconds) {
    return interval(Stage::Kind::FadeTo, seconds, {255, 0});
}
ActionPtr fadeOut(double seconds) {
    return interval(Stage::Kind::FadeTo, seconds, {0, 0});
}
ActionPtr rotateTo(double seconds, float degrees) {
    return interval(Stage::Kind::RotateTo, seconds, {degrees, 0});
}
ActionPtr delayTime(double seconds) {
    return interval(Stage::Kind::Delay, seconds, {});
}
ActionPtr show() {
    return std::make_unique<SetVisible>(Stage{Stage::Kind::Show});
}
ActionPtr hide() {
    return std::make_unique<SetVisible>(Stage{Stage::Kind::Hide});
}
ActionPtr sequence(std::vector<ActionPtr> steps) {
    // Plain steps only (the common case): held by value.
    std::vector<Stage> stages;
    stages.reserve(steps.size());
    for (const auto& s : steps) {
        if (auto* plain = dynamic_cast<StageAction*>(s.get()))
            stages.push_back(plain->stage());
        else if (auto* vis = dynamic_cast<SetVisible*>(s.get()))
            stages.push_back(vis->stage());
        else
            return std::make_unique<Sequence>(std::move(steps));
    }
    return std::make_unique<FlatSequence>(std::move(stages));
}
ActionPtr repeatForever(ActionPtr inner) {
    if (auto* flat = dynamic_cast<FlatSequence*>(inner.get()))
        return std::make_unique<RepeatFlat>(flat->release());
    return std::make_unique<RepeatForever>(std::move(inner));
}
ActionPtr easeBackIn(ActionPtr inner) {
    return makeEase(std::move(inner), ease::backIn);
}
ActionPtr easeBackInOut(ActionPtr inner) {
    return makeEase(std::move(inner), ease::backInOut);
}
ActionPtr easeBounceOut(ActionPtr inner) {
    return makeEase(std::move(inner), ease::bounceOut);
}
ActionPtr easeBounceInOut(ActionPtr inner) {
    return makeEase(std::move(inner), ease::bounceInOut);
}

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

Action* ActionManager::add(Node* target, ActionPtr action) {
    if (!action) return nullptr;
    assert(target && "action run on no node?");
    Action* raw = action.get();
    raw->start(target);
    // Appended while updating: it waits for the next frame, since the loop
    // below only walks the entries it found when it began.
    const std::uint64_t seq = next_seq_++;
    entries_.push_back({target, std::move(action), seq, false});
    by_target_[target].push_back(seq);
    return raw;
}

std::size_t ActionManager::indexOf(std::uint64_t seq) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), seq,
                               [](const Entry& e, std::uint64_t s) { return e.seq < s; });
    assert(it != entries_.end() && it->seq == seq);
    return static_cast<std::size_t>(it - entries_.begin());
}

void ActionManager::forget(const Node* target, std::uint64_t seq) {
    auto it = by_target_.find(target);
    if (it == by_target_.end()) return;
    std::erase(it->second, seq);
    if (it->second.empty()) by_target_.erase(it);
}

void ActionManager::removeAllFor(const Node* target) {
    auto it = by_target_.find(target);
    if (it == by_target_.end()) return;
    for (std::uint64_t seq : it->second) {
        Entry& e = entries_[indexOf(seq)];
        e.dead = true;
        ++dead_;
        // Outside an update no action is being stepped: free it now.
        if (!updating_) e.action.reset();
    }
    by_target_.erase(it);
    if (!updating_) compactIfWorth();
}

std::size_t ActionManager::countFor(const Node* target) const {
    auto it = by_target_.find(target);
    return it == by_target_.end() ? 0 : it->second.size();
}

std::size_t ActionManager::size() const {
    return entries_.size() - dead_;
}

// Each entry's step chases the action, its current step and the node: with
// many entries those are cache misses one after another. Fetching them some
// entries ahead (the action first, then what it says it reads) overlaps them.
void ActionManager::prefetchFor(std::size_t i, std::size_t n) const {
    constexpr std::size_t kAhead = 8;
    if (i + 2 * kAhead < n) {
        const Entry& far = entries_[i + 2 * kAhead];
        const char* action = reinterpret_cast<const char*>(far.action.get());
        __builtin_prefetch(action);
        __builtin_prefetch(action + 56);
        // The node's head (its parent link) and, about halfway in, the
        // fields the steps read and write.
        const char* node = reinterpret_cast<const char*>(far.target);
        __builtin_prefetch(node);
        __builtin_prefetch(node + sizeof(Node) / 2);
        __builtin_prefetch(node + sizeof(Node) / 2 + 24);
    }
    if (i + kAhead < n) {
        const Entry& near = entries_[i + kAhead];
        if (near.action && near.action->hot()) {
            // A step may straddle two lines.
            const char* hot = static_cast<const char*>(near.action->hot());
            __builtin_prefetch(hot);
            __builtin_prefetch(hot + 48);
        }
    }
}

void ActionManager::update(Ticks dt, const std::function<bool(const Node*)>& is_active) {
    updating_ = true;
    // Indices, not iterators: an entry may be added or killed while we walk.
    const std::size_t n = entries_.size();
    // A node's actions usually sit side by side: ask once for the run of them.
    const Node* asked = nullptr;
    bool active = false;
    // A few thousand entries and their nodes stay in cache: nothing to fetch.
    const bool fetch = n > 2048;
    for (std::size_t i = 0; i < n; ++i) {
        if (fetch) prefetchFor(i, n);
        Entry& e = entries_[i];
        if (e.dead) continue;
        if (e.target != asked) {
            asked = e.target;
            active = is_active(asked);
            // The test may have killed entries (this one too) or moved the
            // vector by adding.
            if (entries_[i].dead) continue;
        }
        if (!active) continue;
        Action* a = entries_[i].action.get();
        a->step(dt);
        if (!a->endless() && a->isDone()) {
            Entry& done = entries_[i];
            done.dead = true;
            ++dead_;
            forget(done.target, done.seq);
        }
    }
    updating_ = false;
    compactIfWorth();
}

// Dead entries are skipped by the walk; sweeping them out only once they are
// a good share of all keeps removals one by one (a scene torn down) linear.
void ActionManager::compactIfWorth() {
    if (dead_ == 0 || dead_ * 2 < entries_.size()) return;
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
    dead_ = 0;
}

}  // namespace plat
