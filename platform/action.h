// Actions animate a node over whole ticks. An action reads its start values
// when it starts (when run, or when a sequence reaches it), and `step`
// returns the ticks it did not use so that sequences chain exactly.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "platform/geometry.h"
#include "platform/time.h"

namespace plat {

class Node;
class Action;
class ActionManager;

using ActionPtr = std::unique_ptr<Action>;

// One plain step of an action's program: move, scale, jump, fade, rotate,
// delay, show, hide, or the end of a repeated stretch. Plain data, so that a
// whole action is one flat array however it was composed.
struct ActionStep {
    enum class Kind : std::uint8_t {
        MoveTo,
        MoveBy,
        ScaleTo,
        JumpTo,
        FadeTo,
        RotateTo,
        Delay,
        Show,
        Hide,
        Loop  // back to `loop_to`: the end of a repeatForever
    };
    Kind kind;
    // Eases folded in (an index into the curves, 0 for none): `outer` reshapes
    // the progress first, then `curve`, as an ease of an ease does.
    std::uint8_t curve = 0;
    std::uint8_t outer = 0;
    // The first step of a repeated stretch.
    bool opens_loop = false;
    std::int32_t jumps = 0;
    float height = 0;
    std::uint32_t loop_to = 0;
    Ticks duration = 0;
    Vec2 to{};  // move and jump: target or delta; scale: x, y; fade, rotate: x
};

// An action: a program of plain steps run one after another, each reading its
// start values when reached, whatever leftover ticks one step leaves going to
// the next. Sequences, repeats and eases only shape the program, so there is
// one kind of action and no virtual call per step.
class Action final {
public:
    explicit Action(std::vector<ActionStep> program);
    // Starts from the first step on `target` (reading its start values).
    void start(Node* target);
    // Advances by `dt`; returns the part of `dt` left over once it finished.
    Ticks step(Ticks dt);
    bool isDone() const { return index_ >= program_.size(); }
    // A fresh, unstarted copy.
    ActionPtr clone() const;
    // 0 for instant actions, -1 for endless ones.
    Ticks duration() const;
    Node* target() const { return target_; }
    const std::vector<ActionStep>& program() const { return program_; }

private:
    friend class ActionManager;
    friend struct ActionOps;
    Ticks advance(Ticks dt);
    void enter(std::size_t i);
    void stepStage(Ticks& dt);

    std::vector<ActionStep> program_;
    Node* target_ = nullptr;
    // The current step, copied: a frame reads the action's own bytes only
    // (the manager walks them in order), not its program.
    ActionStep cur_{ActionStep::Kind::Delay};
    // The current step's state: ticks used, start values, not stepped yet.
    Ticks elapsed_ = 0;
    Vec2 from_{};
    std::uint64_t seq_ = 0;  // the manager's order of running
    std::uint32_t index_ = 0;
    bool first_ = true;
    // The current step's kind and curve as one code: a frame takes one
    // branch on it.
    std::uint8_t op_ = 0;
    bool endless_ = false;  // holds a repeat: never done
    bool dead_ = false;     // the manager's: removed, awaiting the sweep
};

// Easing curves: pure functions of 0..1, 0 -> 0 and 1 -> 1.
namespace ease {
float backIn(float t);
float backInOut(float t);
float bounceOut(float t);
float bounceInOut(float t);
}  // namespace ease

ActionPtr moveTo(double seconds, Vec2 target);
ActionPtr moveBy(double seconds, Vec2 delta);
ActionPtr scaleTo(double seconds, float s);
ActionPtr scaleTo(double seconds, float sx, float sy);
ActionPtr jumpTo(double seconds, Vec2 target, float height, int jumps);
ActionPtr fadeIn(double seconds);
ActionPtr fadeOut(double seconds);
ActionPtr rotateTo(double seconds, float degrees);
ActionPtr delayTime(double seconds);
ActionPtr show();
ActionPtr hide();
ActionPtr sequence(std::vector<ActionPtr> steps);
ActionPtr repeatForever(ActionPtr inner);
// Eases wrap an interval action (moveTo, scaleTo...).
ActionPtr easeBackIn(ActionPtr inner);
ActionPtr easeBackInOut(ActionPtr inner);
ActionPtr easeBounceOut(ActionPtr inner);
ActionPtr easeBounceInOut(ActionPtr inner);

template <class... A>
ActionPtr sequence(ActionPtr first, A... rest) {
    std::vector<ActionPtr> steps;
    steps.push_back(std::move(first));
    (steps.push_back(std::move(rest)), ...);
    return sequence(std::move(steps));
}

// Runs the actions of every node whose scene runs, side by side, in the order
// they were run. Actions are held by value, in one array.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    // Starts the action now (one started on `target` already goes on from
    // where it is). Its time counts from the start of the current frame: the
    // next update steps it by a whole frame. One added during an update is
    // first stepped in the next frame's update.
    void add(Node* target, ActionPtr action);
    void removeAllFor(const Node* target);
    std::size_t countFor(const Node* target) const;
    std::size_t size() const;
    // `is_active(node)` tells whether the node's scene runs now, which may
    // depend only on the node's root: it is asked once for each run of
    // entries of one node, or of nodes under one parent.
    template <class F>
    void update(Ticks dt, F&& is_active) {
        using Fn = std::remove_reference_t<F>;
        updateWith(
            dt, [](const void* f, const Node* n) { return (*static_cast<const Fn*>(f))(n); },
            &is_active);
    }

private:
    using ActiveFn = bool (*)(const void*, const Node*);
    void updateWith(Ticks dt, ActiveFn is_active, const void* ctx);

    std::vector<Action> entries_;
    // The live entries' seqs of each target, so that removing or counting one
    // node's actions (every node does on destruction) needs no sweep.
    std::unordered_map<const Node*, std::vector<std::uint64_t>> by_target_;
    std::uint64_t next_seq_ = 0;
    std::size_t dead_ = 0;
    bool updating_ = false;
    std::size_t indexOf(std::uint64_t seq) const;
    void forget(const Node* target, std::uint64_t seq);
    void compactIfWorth();
};

}  // namespace plat
