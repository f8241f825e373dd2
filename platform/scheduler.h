// Schedules of screen methods, in whole ticks. A repeating schedule fires one
// full interval after it is made and never drifts; one-shot requests for a
// method already pending add nothing. Time counts only while the target's
// scene runs.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "platform/screen.h"
#include "platform/time.h"

namespace plat {

class Scheduler {
public:
    // A repeat of interval 0 runs once a frame. Rescheduling a repeat to an
    // interval shorter than the time it has already counted gives one call
    // at once rather than a burst.
    void schedule(Node* target, const ScheduleKey& key, std::function<void(float)> fn,
                  Ticks interval, bool repeat);
    void unschedule(const Node* target, const ScheduleKey& key);
    void unscheduleAll(const Node* target);
    bool isScheduled(const Node* target, const ScheduleKey& key) const;
    std::size_t size() const;

    // Fires what falls due within `dt`, in time order; a call scheduled with
    // delay 0 from inside a callback runs in the same update, after it.
    void update(Ticks dt, const std::function<bool(const Node*)>& is_active);

private:
    struct Entry {
        Node* target;
        ScheduleKey key;
        std::function<void(float)> fn;
        Ticks interval;
        Ticks elapsed;  // ticks counted towards the next call
        bool repeat;
        bool dead;
        std::uint64_t seq;
        // Made during an update by a call that itself ran at its moment of
        // making: it waits for the next update, so such chains cannot spin.
        bool deferred = false;
    };
    std::vector<Entry> entries_;
    std::uint64_t next_seq_ = 0;
    // While updating: ticks into the frame of the call being made.
    bool updating_ = false;
    Ticks cursor_ = 0;
    bool firing_instant_ = false;
    // Live entries per target: most nodes schedule nothing, and every node
    // unschedules all on destruction.
    std::unordered_map<const Node*, std::size_t> live_;
    // Kept between updates so a frame allocates nothing.
    std::vector<signed char> active_;
    std::vector<bool> ran_this_frame_;
    void kill(Entry& e);
    void compact();
};

}  // namespace plat
