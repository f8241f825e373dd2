#include "platform/action.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <utility>

#include "platform/log.h"
#include "platform/node.h"

namespace plat {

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

constexpr const char* kTag = "action";

float lerp(float a, float b, float t) {
    return a + (b - a) * t;
}

Vec2 lerp(Vec2 a, Vec2 b, float t) {
    return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)};
}

using Kind = ActionStep::Kind;

// The curves an ease folds into a step, by index (0: none).
enum : std::uint8_t { kLinear, kBackIn, kBackInOut, kBounceOut, kBounceInOut };

[[gnu::always_inline]] inline float shape(std::uint8_t curve, float t) {
    switch (curve) {
        case kBackIn:
            return ease::backIn(t);
        case kBackInOut:
            return ease::backInOut(t);
        case kBounceOut:
            return ease::bounceOut(t);
        case kBounceInOut:
            return ease::bounceInOut(t);
        default:
            return t;
    }
}

inline bool instant(Kind k) {
    return k == Kind::Show || k == Kind::Hide;
}

ActionPtr single(ActionStep s) {
    return std::make_unique<Action>(std::vector<ActionStep>{s});
}

ActionPtr interval(Kind kind, double seconds, Vec2 to) {
    ActionStep s{kind};
    s.duration = toTicks(seconds);
    s.to = to;
    return single(s);
}

ActionPtr makeEase(ActionPtr inner, std::uint8_t curve) {
    if (!inner) return inner;
    // An ease reshapes the progress of one step of fixed duration.
    std::vector<ActionStep> program = inner->program();
    if (program.size() != 1 || instant(program[0].kind) || program[0].kind == Kind::Loop) {
        platformLog(LogPriority::Error, kTag,
                    "ease of an action that is not one step of fixed duration: left uneased");
        return inner;
    }
    ActionStep& s = program[0];
    if (s.curve == kLinear) {
        s.curve = curve;
    } else if (s.outer == kLinear) {
        s.outer = curve;
    } else {
        platformLog(LogPriority::Error, kTag,
                    "more than two eases on one step: the outer left out");
    }
    return std::make_unique<Action>(std::move(program));
}

}  // namespace

// What a step does to its node, by kind and curve: one table of the
// combinations, so that a frame takes one indirect branch per action.
struct ActionOps {
    using Fn = void (*)(Action&, float);
    static constexpr int kCurves = 5;
    static constexpr int kKinds = static_cast<int>(Kind::Loop) + 1;

    template <Kind K, std::uint8_t C>
    static void apply(Action& a, float raw) {
        // C is a constant here: the switch in shape() folds away.
        const float t = shape(C, raw);
        const ActionStep& s = a.cur_;
        Node* n = a.target_;
        if constexpr (K == Kind::MoveTo) {
            n->setPosition(lerp(a.from_, s.to, t));
        } else if constexpr (K == Kind::MoveBy) {
            n->setPosition(a.from_ + s.to * t);
        } else if constexpr (K == Kind::ScaleTo) {
            n->setScale(lerp(a.from_.x, s.to.x, t), lerp(a.from_.y, s.to.y, t));
        } else if constexpr (K == Kind::JumpTo) {
            // Hops along the straight line to the target; the hop height is
            // added on top, so a position set by someone else mid-jump is
            // overwritten at the next step.
            Vec2 p = lerp(a.from_, s.to, t);
            if (s.jumps > 0) {
                float frac = std::fmod(t * static_cast<float>(s.jumps), 1.0f);
                p.y += s.height * 4 * frac * (1 - frac);
            }
            n->setPosition(p);
        } else if constexpr (K == Kind::FadeTo) {
            float o = std::round(lerp(a.from_.x, s.to.x, t));
            n->setOpacity(static_cast<std::uint8_t>(std::clamp(o, 0.0f, 255.0f)));
        } else if constexpr (K == Kind::RotateTo) {
            // Straight from the start angle to the target: a node already at
            // the target turns nothing, which a repeated swing between two
            // angles relies on.
            n->setRotation(lerp(a.from_.x, s.to.x, t));
        }
    }

    static std::uint8_t code(const ActionStep& s) {
        return static_cast<std::uint8_t>(static_cast<int>(s.kind) * kCurves + s.curve);
    }
};

namespace {
template <int... I>
constexpr std::array<ActionOps::Fn, sizeof...(I)> opTable(std::integer_sequence<int, I...>) {
    return {&ActionOps::apply<static_cast<Kind>(I / ActionOps::kCurves),
                              static_cast<std::uint8_t>(I % ActionOps::kCurves)>...};
}
constexpr auto kOps =
    opTable(std::make_integer_sequence<int, ActionOps::kKinds * ActionOps::kCurves>{});
}  // namespace

Action::Action(std::vector<ActionStep> program) : program_(std::move(program)) {
    for (const ActionStep& s : program_) endless_ |= s.kind == Kind::Loop;
}

ActionPtr Action::clone() const {
    return std::make_unique<Action>(program_);
}

Ticks Action::duration() const {
    if (endless_) return -1;
    Ticks total = 0;
    for (const ActionStep& s : program_) total += s.duration;
    return total;
}

void Action::start(Node* target) {
    target_ = target;
    index_ = 0;
    if (!program_.empty()) enter(0);
}

// Reaching a step: it reads its start values now. Once a step, not once a
// frame: kept out of the frame's loop.
[[gnu::noinline]] void Action::enter(std::size_t i) {
    cur_ = program_[i];
    op_ = ActionOps::code(cur_);
    elapsed_ = 0;
    first_ = true;
    switch (cur_.kind) {
        case Kind::MoveTo:
        case Kind::MoveBy:
        case Kind::JumpTo:
            from_ = target_->position();
            break;
        case Kind::ScaleTo:
            from_ = {target_->scaleX(), target_->scaleY()};
            break;
        case Kind::FadeTo:
            from_.x = static_cast<float>(target_->opacity());
            break;
        case Kind::RotateTo:
            from_.x = target_->rotation();
            break;
        case Kind::Delay:
        case Kind::Show:
        case Kind::Hide:
        case Kind::Loop:
            break;
    }
}

// Steps the current step by `dt`, leaving in `dt` what it did not use. A
// zero-duration step is done only after its first step has run it.
[[gnu::always_inline]] inline void Action::stepStage(Ticks& dt) {
    const ActionStep& s = cur_;
    if (instant(s.kind)) {
        if (first_) target_->setVisible(s.kind == Kind::Show);
        first_ = false;
        return;
    }
    if (!first_ && elapsed_ >= s.duration) return;
    first_ = false;
    Ticks used = std::clamp<Ticks>(s.duration - elapsed_, 0, std::max<Ticks>(dt, 0));
    elapsed_ += used;
    dt -= used;
    float t =
        s.duration > 0 ? static_cast<float>(static_cast<double>(elapsed_) / s.duration) : 1.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    if (s.outer != kLinear) t = shape(s.outer, t);
    kOps[op_](*this, t);
}

// Whatever one step leaves over goes to the next, and an instant step that
// follows runs at once, even when nothing is left over. At the end of a
// repeated stretch it starts again in place (each step reading its start
// values afresh) with the ticks the last cycle left over, so the cycle never
// drifts; a cycle that used no time runs once a frame, not forever.
[[gnu::always_inline]] inline Ticks Action::advance(Ticks dt) {
    const std::size_t n = program_.size();
    // What the repeat now running was given in this call: the whole of `dt`
    // unless it is reached or restarts on the way.
    Ticks cycle_dt = dt;
    while (index_ < n) {
        if (cur_.kind == Kind::Loop) {
            index_ = cur_.loop_to;
            enter(index_);
            if (dt == cycle_dt) return 0;
            cycle_dt = dt;
            continue;
        }
        stepStage(dt);
        const bool done = instant(cur_.kind) ? !first_ : !first_ && elapsed_ >= cur_.duration;
        if (!done) return 0;
        if (++index_ < n) {
            enter(index_);
            if (cur_.opens_loop) cycle_dt = dt;
        }
    }
    return dt;
}

Ticks Action::step(Ticks dt) {
    return advance(dt);
}

ActionPtr moveTo(double seconds, Vec2 target) {
    return interval(Kind::MoveTo, seconds, target);
}
ActionPtr moveBy(double seconds, Vec2 delta) {
    return interval(Kind::MoveBy, seconds, delta);
}
ActionPtr scaleTo(double seconds, float s) {
    return scaleTo(seconds, s, s);
}
ActionPtr scaleTo(double seconds, float sx, float sy) {
    return interval(Kind::ScaleTo, seconds, {sx, sy});
}
ActionPtr jumpTo(double seconds, Vec2 target, float height, int jumps) {
    ActionStep s{Kind::JumpTo};
    s.duration = toTicks(seconds);
    s.to = target;
    s.height = height;
    s.jumps = jumps;
    return single(s);
}
ActionPtr fadeIn(double seconds) {
    return interval(Kind::FadeTo, seconds, {255, 0});
}
ActionPtr fadeOut(double seconds) {
    return interval(Kind::FadeTo, seconds, {0, 0});
}
ActionPtr rotateTo(double seconds, float degrees) {
    return interval(Kind::RotateTo, seconds, {degrees, 0});
}
ActionPtr delayTime(double seconds) {
    return interval(Kind::Delay, seconds, {});
}
ActionPtr show() {
    return single(ActionStep{Kind::Show});
}
ActionPtr hide() {
    return single(ActionStep{Kind::Hide});
}
// The steps' programs one after another; a repeat's jump back moves with it.
ActionPtr sequence(std::vector<ActionPtr> steps) {
    std::vector<ActionStep> program;
    for (const ActionPtr& a : steps) {
        if (!a) continue;
        const auto at = static_cast<std::uint32_t>(program.size());
        for (ActionStep s : a->program()) {
            if (s.kind == Kind::Loop) s.loop_to += at;
            program.push_back(s);
        }
    }
    return std::make_unique<Action>(std::move(program));
}
// The inner program, then a jump back to its start.
ActionPtr repeatForever(ActionPtr inner) {
    std::vector<ActionStep> program;
    if (inner) program = inner->program();
    program.push_back(ActionStep{Kind::Loop});
    program[0].opens_loop = true;
    return std::make_unique<Action>(std::move(program));
}
ActionPtr easeBackIn(ActionPtr inner) {
    return makeEase(std::move(inner), kBackIn);
}
ActionPtr easeBackInOut(ActionPtr inner) {
    return makeEase(std::move(inner), kBackInOut);
}
ActionPtr easeBounceOut(ActionPtr inner) {
    return makeEase(std::move(inner), kBounceOut);
}
ActionPtr easeBounceInOut(ActionPtr inner) {
    return makeEase(std::move(inner), kBounceInOut);
}

ActionManager::ActionManager() = default;
ActionManager::~ActionManager() = default;

void ActionManager::add(Node* target, ActionPtr action) {
    if (!action) return;
    assert(target && "action run on no node?");
    if (action->target() != target) action->start(target);
    // Appended while updating: it waits for the next frame, since the loop
    // below only walks the entries it found when it began.
    const std::uint64_t seq = next_seq_++;
    action->seq_ = seq;
    action->dead_ = false;
    entries_.push_back(std::move(*action));
    by_target_[target].push_back(seq);
}

std::size_t ActionManager::indexOf(std::uint64_t seq) const {
    auto it = std::lower_bound(entries_.begin(), entries_.end(), seq,
                               [](const Action& e, std::uint64_t s) { return e.seq_ < s; });
    assert(it != entries_.end() && it->seq_ == seq);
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
        entries_[indexOf(seq)].dead_ = true;
        ++dead_;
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

void ActionManager::updateWith(Ticks dt, ActiveFn is_active, const void* ctx) {
    updating_ = true;
    // Indices, not references: an entry may be added (moving the array) or
    // killed while we walk.
    const std::size_t n = entries_.size();
    // Entries of one node, or of siblings, usually sit side by side: ask once
    // for the run of them (a parentless node is its own root).
    const Node* asked = nullptr;
    const Node* asked_parent = nullptr;
    bool active = false;
    // Past a few thousand entries the nodes leave the caches: fetch the node
    // of an entry some way ahead, and its program where a step ends (the
    // entries themselves stream in order).
    constexpr std::size_t kAhead = 16;
    const bool fetch = n > 2048;
    for (std::size_t i = 0; i < n; ++i) {
        if (fetch && i + kAhead < n) {
            const Action& ahead = entries_[i + kAhead];
            __builtin_prefetch(ahead.target_, 1);
            // A step about to end: the next one is read from the program.
            if (ahead.elapsed_ + dt >= ahead.cur_.duration)
                __builtin_prefetch(ahead.program_.data() + ahead.index_ + 1);
        }
        if (entries_[i].dead_) continue;
        Node* target = entries_[i].target_;
        if (target != asked && (!asked_parent || target->parent() != asked_parent)) {
            asked = target;
            asked_parent = target->parent();
            active = is_active(ctx, target);
            // The test may have killed entries (this one too) or moved the
            // array by adding.
            if (entries_[i].dead_) continue;
        }
        if (!active) continue;
        Action& a = entries_[i];
        a.advance(dt);
        if (!a.endless_ && a.isDone()) {
            a.dead_ = true;
            ++dead_;
            forget(a.target_, a.seq_);
        }
    }
    updating_ = false;
    compactIfWorth();
}

// Dead entries are skipped by the walk; sweeping them out only once they are
// a good share of all keeps removals one by one (a scene torn down) linear.
void ActionManager::compactIfWorth() {
    if (dead_ == 0 || dead_ * 2 < entries_.size()) return;
    std::erase_if(entries_, [](const Action& e) { return e.dead_; });
    dead_ = 0;
}

}  // namespace plat
