#include "platform/scheduler.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace plat {

void Scheduler::schedule(Node* target, const ScheduleKey& key, std::function<void(float)> fn,
                         Ticks interval, bool repeat) {
    interval = std::max<Ticks>(interval, 0);
    if (live_.contains(target)) {
        for (auto& e : entries_) {
            if (e.dead || e.target != target || e.key != key) continue;
            // A pending call keeps its moment; a repeat keeps its phase and takes
            // the new interval from its last call on. Time already counted past a
            // shorter interval gives one call, not a burst of them.
            if (repeat) {
                e.interval = interval;
                e.elapsed = std::min(e.elapsed, interval - (updating_ ? cursor_ : 0));
                e.repeat = true;
            }
            return;
        }
    }
    Entry e{target, key, std::move(fn), interval, 0, repeat, false, next_seq_++};
    if (updating_) {
        // Made `cursor_` ticks into the frame: the rest of the frame counts.
        e.elapsed = -cursor_;
        e.deferred = firing_instant_ && !repeat && interval == 0;
    }
    entries_.push_back(std::move(e));
    ++live_[target];
}

void Scheduler::kill(Entry& e) {
    e.dead = true;
    auto it = live_.find(e.target);
    if (it != live_.end() && --it->second == 0) live_.erase(it);
}

void Scheduler::unschedule(const Node* target, const ScheduleKey& key) {
    if (!live_.contains(target)) return;
    for (auto& e : entries_) {
        if (!e.dead && e.target == target && e.key == key) kill(e);
    }
    if (!updating_) compact();
}

void Scheduler::unscheduleAll(const Node* target) {
    if (!live_.contains(target)) return;
    for (auto& e : entries_) {
        if (!e.dead && e.target == target) kill(e);
    }
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const Node* target, const ScheduleKey& key) const {
    if (!live_.contains(target)) return false;
    return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) {
        return !e.dead && e.target == target && e.key == key;
    });
}

std::size_t Scheduler::size() const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

void Scheduler::update(Ticks dt, const std::function<bool(const Node*)>& is_active) {
    assert(!updating_ && "scheduler updated from inside a schedule callback?");
    updating_ = true;
    cursor_ = 0;
    const std::size_t made_before = entries_.size();
    // Per entry, for this update only: -1 not asked yet, else is_active.
    std::vector<signed char>& active = active_;
    // Repeats of interval 0 run once a frame, at its end.
    std::vector<bool>& ran_this_frame = ran_this_frame_;
    active.clear();
    ran_this_frame.clear();

    for (;;) {
        // The earliest call due within the frame; the older schedule first on
        // a tie. Callbacks may append entries, so the size is read each pass.
        std::size_t best = entries_.size();
        Ticks best_due = 0;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            if (active.size() <= i) {
                active.resize(i + 1, -1);
                ran_this_frame.resize(i + 1, false);
            }
            const Entry& e = entries_[i];
            if (e.dead || e.deferred) continue;
            if (active[i] < 0) active[i] = is_active(e.target) ? 1 : 0;
            if (!active[i]) continue;
            Ticks due;
            if (e.repeat && e.interval == 0) {
                if (ran_this_frame[i]) continue;
                due = dt;
            } else {
                due = std::max(e.interval - e.elapsed, cursor_);
            }
            if (due > dt) continue;
            if (best == entries_.size() || due < best_due ||
                (due == best_due && e.seq < entries_[best].seq)) {
                best = i;
                best_due = due;
            }
        }
        if (best == entries_.size()) break;

        cursor_ = best_due;
        Entry& e = entries_[best];
        float seconds = static_cast<float>(toSeconds(e.interval));
        bool instant = false;
        if (!e.repeat) {
            // Dead before the call, so the callback may request it again.
            kill(e);
            instant = best >= made_before && e.interval == 0;
        } else if (e.interval == 0) {
            ran_this_frame[best] = true;
            seconds = static_cast<float>(toSeconds(dt));
        } else {
            e.elapsed -= e.interval;
        }
        // A copy: the callback may add entries and move the vector.
        std::function<void(float)> fn = e.fn;
        firing_instant_ = instant;
        fn(seconds);
        firing_instant_ = false;
    }

    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = entries_[i];
        if (e.dead) continue;
        if (e.deferred) {
            e.deferred = false;
            e.elapsed = 0;
        } else if (i < active.size() && active[i] == 1) {
            e.elapsed += dt;
        } else {
            // Time does not count while the target's scene does not run.
            e.elapsed = std::max<Ticks>(e.elapsed, 0);
        }
    }
    updating_ = false;
    cursor_ = 0;
    compact();
}

void Scheduler::compact() {
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

}  // namespace plat
