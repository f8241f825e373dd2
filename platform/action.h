// Actions animate a node over whole ticks. An action reads its start values
// when it starts (when run, or when a sequence reaches it), and `step`
// returns the ticks it did not use so that sequences chain exactly.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/geometry.h"
#include "platform/time.h"

namespace plat {

class Node;

class Action {
public:
    virtual ~Action() = default;
    virtual void start(Node* target);
    // Advances by `dt`; returns the part of `dt` left over once it finished.
    virtual Ticks step(Ticks dt) = 0;
    virtual bool isDone() const = 0;
    // A fresh, unstarted copy (repeat-forever restarts its inner action).
    virtual std::unique_ptr<Action> clone() const = 0;
    // 0 for instant actions, -1 for endless ones.
    virtual Ticks duration() const = 0;
    Node* target() const { return target_; }
    // What the next step reads first, if known: fetched ahead by the manager.
    const void* hot() const { return hot_; }
    // Never done (repeats): the manager need not ask after each step.
    bool endless() const { return endless_; }

protected:
    Node* target_ = nullptr;
    const void* hot_ = nullptr;
    bool endless_ = false;
};

using ActionPtr = std::unique_ptr<Action>;

// An action of fixed duration driven by a progress 0..1 (eases reshape it).
class IntervalAction : public Action {
public:
    explicit IntervalAction(Ticks duration) : duration_(duration) {}
    void start(Node* target) override;
    Ticks step(Ticks dt) override;
    // A zero-duration action is done only after its first step has run it.
    bool isDone() const override { return !first_ && elapsed_ >= duration_; }
    Ticks duration() const override { return duration_; }
    virtual void update(float t) = 0;

private:
    Ticks duration_;
    Ticks elapsed_ = 0;
    bool first_ = true;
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
// they were run.
class ActionManager {
public:
    ActionManager();
    ~ActionManager();
    // Starts the action now. Its time counts from the start of the current
    // frame: the next update steps it by a whole frame. One added during an
    // update is first stepped in the next frame's update.
    Action* add(Node* target, ActionPtr action);
    void removeAllFor(const Node* target);
    std::size_t countFor(const Node* target) const;
    std::size_t size() const;
    // `is_active(node)` tells whether the node's scene runs now.
    void update(Ticks dt, const std::function<bool(const Node*)>& is_active);

private:
    struct Entry {
        Node* target;
        ActionPtr action;
        // Rises with every add; compaction is stable, so entries stay sorted.
        std::uint64_t seq;
        bool dead;
    };
    std::vector<Entry> entries_;
    // The live entries' seqs of each target, so that removing or counting one
    // node's actions (every node does on destruction) needs no sweep.
    std::unordered_map<const Node*, std::vector<std::uint64_t>> by_target_;
    std::uint64_t next_seq_ = 0;
    std::size_t dead_ = 0;
    bool updating_ = false;
    std::size_t indexOf(std::uint64_t seq) const;
    void forget(const Node* target, std::uint64_t seq);
    void compactIfWorth();
    void prefetchFor(std::size_t i, std::size_t n) const;
};

}  // namespace plat
