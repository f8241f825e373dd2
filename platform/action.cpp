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

class MoveTo : public IntervalAction {
public:
    MoveTo(Ticks d, Vec2 to) : IntervalAction(d), to_(to) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        from_ = target->position();
    }
    void update(float t) override { target_->setPosition(lerp(from_, to_, t)); }
    ActionPtr clone() const override { return std::make_unique<MoveTo>(duration(), to_); }

private:
    Vec2 to_;
    Vec2 from_;
};

class MoveBy : public IntervalAction {
public:
    MoveBy(Ticks d, Vec2 delta) : IntervalAction(d), delta_(delta) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        from_ = target->position();
    }
    void update(float t) override { target_->setPosition(from_ + delta_ * t); }
    ActionPtr clone() const override { return std::make_unique<MoveBy>(duration(), delta_); }

private:
    Vec2 delta_;
    Vec2 from_;
};

class ScaleTo : public IntervalAction {
public:
    ScaleTo(Ticks d, float sx, float sy) : IntervalAction(d), to_x_(sx), to_y_(sy) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        from_x_ = target->scaleX();
        from_y_ = target->scaleY();
    }
    void update(float t) override {
        target_->setScale(lerp(from_x_, to_x_, t), lerp(from_y_, to_y_, t));
    }
    ActionPtr clone() const override { return std::make_unique<ScaleTo>(duration(), to_x_, to_y_); }

private:
    float to_x_, to_y_;
    float from_x_ = 1, from_y_ = 1;
};

// Hops along the straight line to the target; the hop height is added on top,
// so a position set by someone else mid-jump is overwritten at the next step.
class JumpTo : public IntervalAction {
public:
    JumpTo(Ticks d, Vec2 to, float height, int jumps)
        : IntervalAction(d), to_(to), height_(height), jumps_(jumps) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        from_ = target->position();
    }
    void update(float t) override {
        Vec2 p = lerp(from_, to_, t);
        if (jumps_ > 0) {
            float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
            p.y += height_ * 4 * frac * (1 - frac);
        }
        target_->setPosition(p);
    }
    ActionPtr clone() const override {
        return std::make_unique<JumpTo>(duration(), to_, height_, jumps_);
    }

private:
    Vec2 to_;
    float height_;
    int jumps_;
    Vec2 from_;
};

class FadeTo : public IntervalAction {
public:
    FadeTo(Ticks d, std::uint8_t to) : IntervalAction(d), to_(to) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        from_ = target->opacity();
    }
    void update(float t) override {
        float o = std::round(lerp(static_cast<float>(from_), static_cast<float>(to_), t));
        target_->setOpacity(static_cast<std::uint8_t>(std::clamp(o, 0.0f, 255.0f)));
    }
    ActionPtr clone() const override { return std::make_unique<FadeTo>(duration(), to_); }

private:
    std::uint8_t to_;
    std::uint8_t from_ = 255;
};

// Straight from the start angle to the target: a node already at the target
// turns nothing, which the title's repeated swing relies on.
class RotateTo : public IntervalAction {
public:
    RotateTo(Ticks d, float to) : IntervalAction(d), to_(to) {}
    void start(Node* target) override {
        IntervalAction::start(target);
        from_ = target->rotation();
    }
    void update(float t) override { target_->setRotation(lerp(from_, to_, t)); }
    ActionPtr clone() const override { return std::make_unique<RotateTo>(duration(), to_); }

private:
    float to_;
    float from_ = 0;
};

class Delay : public IntervalAction {
public:
    using IntervalAction::IntervalAction;
    void update(float) override {}
    ActionPtr clone() const override { return std::make_unique<Delay>(duration()); }
};

class SetVisible : public Action {
public:
    explicit SetVisible(bool visible) : visible_(visible) {}
    void start(Node* target) override {
        Action::start(target);
        done_ = false;
    }
    Ticks step(Ticks dt) override {
        if (!done_) target_->setVisible(visible_);
        done_ = true;
        return dt;
    }
    bool isDone() const override { return done_; }
    ActionPtr clone() const override { return std::make_unique<SetVisible>(visible_); }
    Ticks duration() const override { return 0; }

private:
    bool visible_;
    bool done_ = false;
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

class RepeatForever : public Action {
public:
    explicit RepeatForever(ActionPtr inner) : current_(std::move(inner)) {}
    // Restarted in place each cycle: start() resets all of an action's state
    // and reads its start values afresh, as a clone's first start would.
    void start(Node* target) override {
        Action::start(target);
        current_->start(target);
    }
    // Each cycle starts with the ticks the last one left over, so the cycle
    // never drifts. A cycle that used no time runs once a frame, not forever.
    Ticks step(Ticks dt) override {
        for (;;) {
            Ticks left = current_->step(dt);
            if (!current_->isDone()) return 0;
            current_->start(target_);
            if (left == dt && left > 0) return 0;
            if (left == 0 && dt == 0) return 0;
            dt = left;
        }
    }
    bool isDone() const override { return false; }
    ActionPtr clone() const override { return std::make_unique<RepeatForever>(current_->clone()); }
    Ticks duration() const override { return -1; }

private:
    ActionPtr current_;
};

using Curve = float (*)(float);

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
    auto* interval = dynamic_cast<IntervalAction*>(inner.get());
    if (!interval) {
        std::fprintf(stderr, "ease of an action without a fixed duration (a sequence?)\n");
        std::abort();
    }
    inner.release();
    return std::make_unique<Ease>(std::unique_ptr<IntervalAction>(interval), curve);
}

}  // namespace

ActionPtr moveTo(double seconds, Vec2 target) {
    return std::make_unique<MoveTo>(toTicks(seconds), target);
}
ActionPtr moveBy(double seconds, Vec2 delta) {
    return std::make_unique<MoveBy>(toTicks(seconds), delta);
}
ActionPtr scaleTo(double seconds, float s) {
    return scaleTo(seconds, s, s);
}
ActionPtr scaleTo(double seconds, float sx, float sy) {
    return std::make_unique<ScaleTo>(toTicks(seconds), sx, sy);
}
ActionPtr jumpTo(double seconds, Vec2 target, float height, int jumps) {
    return std::make_unique<JumpTo>(toTicks(seconds), target, height, jumps);
}
ActionPtr fadeIn(double seconds) {
    return std::make_unique<FadeTo>(toTicks(seconds), 255);
}
ActionPtr fadeOut(double seconds) {
    return std::make_unique<FadeTo>(toTicks(seconds), 0);
}
ActionPtr rotateTo(double seconds, float degrees) {
    return std::make_unique<RotateTo>(toTicks(seconds), degrees);
}
ActionPtr delayTime(double seconds) {
    return std::make_unique<Delay>(toTicks(seconds));
}
ActionPtr show() {
    return std::make_unique<SetVisible>(true);
}
ActionPtr hide() {
    return std::make_unique<SetVisible>(false);
}
ActionPtr sequence(std::vector<ActionPtr> steps) {
    return std::make_unique<Sequence>(std::move(steps));
}
ActionPtr repeatForever(ActionPtr inner) {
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

void ActionManager::update(Ticks dt, const std::function<bool(const Node*)>& is_active) {
    updating_ = true;
    // Indices, not iterators: an entry may be added or killed while we walk.
    const std::size_t n = entries_.size();
    // A node's actions usually sit side by side: ask once for the run of them.
    const Node* asked = nullptr;
    bool active = false;
    for (std::size_t i = 0; i < n; ++i) {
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
        if (a->isDone()) {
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
