#include "platform/touch.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/log.h"
#include "platform/node.h"
#include "platform/screen.h"

namespace plat {

namespace {

// A node's place in the drawing order of the tree under `root`, as the path
// from the root: each step is a child's (2 z, arrival); the node itself ends
// the path with (-1, 0), between its children below 0 and the rest. Greater
// keys are drawn later. False when the node is not under `root`.
using OrderKey = std::vector<std::pair<std::int64_t, std::uint64_t>>;

bool orderKey(const Node* node, const Node* root, OrderKey& key) {
    key.clear();
    key.push_back({-1, 0});
    const Node* n = node;
    for (; n && n != root; n = n->parent())
        key.push_back({2 * std::int64_t{n->zOrder()}, n->arrival()});
    if (!n) return false;
    std::reverse(key.begin(), key.end());
    return true;
}

bool inside(const Node* node, const Node* ancestor) {
    for (const Node* n = node; n; n = n->parent()) {
        if (n == ancestor) return true;
    }
    return false;
}

}  // namespace

TouchDispatcher::TouchDispatcher() = default;
TouchDispatcher::~TouchDispatcher() = default;

TouchListener* TouchDispatcher::add(Node* node, std::unique_ptr<TouchListener> listener) {
    if (!node || !listener) {
        platformLog(LogPriority::Warn, "touch", "touch listener without a node or handlers");
        return nullptr;
    }
    listener->node_ = node;
    listener->removed_ = false;
    TouchListener* raw = listener.get();
    // Appending never moves the listeners themselves; a dispatch in progress
    // works on its own list and does not see the new one.
    entries_.push_back({std::move(listener)});
    ++entries_version_;
    return raw;
}

void TouchDispatcher::remove(TouchListener* listener) {
    for (Entry& e : entries_) {
        if (e.listener.get() == listener) e.listener->removed_ = true;
    }
    compact();
}

void TouchDispatcher::removeFor(const Node* node) {
    for (Entry& e : entries_) {
        if (e.listener->node_ == node) e.listener->removed_ = true;
    }
    compact();
}

void TouchDispatcher::removeAllOf(const Screen* screen) {
    if (!screen) return;
    for (Entry& e : entries_) {
        // Only live listeners are asked: a removed one's node may be gone.
        if (!e.listener->removed_ && inside(e.listener->node_, screen)) e.listener->removed_ = true;
    }
    compact();
}

std::size_t TouchDispatcher::countFor(const Node* node) const {
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(),
        [&](const Entry& e) { return !e.listener->removed_ && e.listener->node_ == node; }));
}

std::size_t TouchDispatcher::size() const {
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [](const Entry& e) { return !e.listener->removed_; }));
}

void TouchDispatcher::clearClaims() {
    claims_.clear();
}

void TouchDispatcher::compact() {
    // Handlers may remove listeners (their own among them) while a touch is
    // delivered; they are only marked until the delivery is over.
    if (dispatching_ > 0) return;
    claims_.erase(std::remove_if(claims_.begin(), claims_.end(),
                                 [](const Claim& c) { return c.listener->removed_; }),
                  claims_.end());
    const std::size_t before = entries_.size();
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.listener->removed_; }),
                   entries_.end());
    // The cached order holds pointers to the listeners just destroyed.
    if (entries_.size() != before) ++entries_version_;
}

void TouchDispatcher::rebuildOrder(const Node* scene) {
    struct Ranked {
        TouchListener* listener;
        OrderKey key;
    };
    std::vector<Ranked> ranked;
    OrderKey key;
    for (const Entry& e : entries_) {
        TouchListener* l = e.listener.get();
        if (l->removed_ || !orderKey(l->node_, scene, key)) continue;
        ranked.push_back({l, key});
    }
    // Stable: listeners of one node keep the order of adding.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked& a, const Ranked& b) { return a.key > b.key; });
    order_.clear();
    for (const Ranked& r : ranked) order_.push_back(r.listener);
    order_scene_ = scene;
    order_graph_ = Node::graphVersion();
    order_entries_ = entries_version_;
}

bool TouchDispatcher::dispatch(Node* scene, TouchPhase phase, Touch& touch) {
    if (!scene) return false;
    ++dispatching_;
    bool result = false;
    if (phase == TouchPhase::Began) {
        // A new touch with the id of one never ended starts afresh.
        std::erase_if(claims_, [&](const Claim& c) { return c.touch_id == touch.id; });

        // What is drawn on top is asked first; the order holds until the tree
        // or the listeners change.
        if (order_scene_ != scene || order_graph_ != Node::graphVersion() ||
            order_entries_ != entries_version_)
            rebuildOrder(scene);
        const std::vector<TouchListener*> candidates = order_;
        for (TouchListener* l : candidates) {
            if (l->removed_ || !l->onTouchBegan) continue;
            if (!l->onTouchBegan(&touch, nullptr)) continue;
            if (!l->removed_) claims_.push_back({touch.id, l});
            result = true;
            if (l->swallow_touches) break;
        }
    } else {
        std::vector<TouchListener*> claimers;
        for (const Claim& c : claims_) {
            if (c.touch_id == touch.id) claimers.push_back(c.listener);
        }
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
            std::erase_if(claims_, [&](const Claim& c) { return c.touch_id == touch.id; });
        for (TouchListener* l : claimers) {
            if (l->removed_ || !inside(l->node_, scene)) continue;
            auto& handler = phase == TouchPhase::Moved   ? l->onTouchMoved
                            : phase == TouchPhase::Ended ? l->onTouchEnded
                                                         : l->onTouchCancelled;
            if (handler) handler(&touch, nullptr);
            result = true;
        }
    }
    --dispatching_;
    compact();
    return result;
}

}  // namespace plat
