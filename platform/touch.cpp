#include "platform/touch.h"

#include <algorithm>
#include <unordered_map>

#include "platform/log.h"
#include "platform/node.h"
#include "platform/screen.h"

namespace plat {

namespace {

// Every node of the tree in drawing order: children below 0 first, then the
// node, then the rest, as they are drawn.
void drawingOrder(Node* node, std::unordered_map<const Node*, std::size_t>& order) {
    std::vector<Node*> kids = node->children();
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i) drawingOrder(kids[i], order);
    order.emplace(node, order.size());
    for (; i < kids.size(); ++i) drawingOrder(kids[i], order);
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
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(),
                                  [](const Entry& e) { return e.listener->removed_; }),
                   entries_.end());
}

bool TouchDispatcher::dispatch(Node* scene, TouchPhase phase, Touch& touch) {
    if (!scene) return false;
    ++dispatching_;
    bool result = false;
    if (phase == TouchPhase::Began) {
        // A new touch with the id of one never ended starts afresh.
        std::erase_if(claims_, [&](const Claim& c) { return c.touch_id == touch.id; });

        std::unordered_map<const Node*, std::size_t> order;
        drawingOrder(scene, order);
        struct Candidate {
            TouchListener* listener;
            std::size_t rank;
            std::size_t added;
        };
        std::vector<Candidate> candidates;
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            TouchListener* l = entries_[i].listener.get();
            if (l->removed_) continue;
            auto it = order.find(l->node_);
            if (it == order.end()) continue;
            candidates.push_back({l, it->second, i});
        }
        // What is drawn on top is asked first.
        std::sort(candidates.begin(), candidates.end(), [](const Candidate& a, const Candidate& b) {
            return a.rank != b.rank ? a.rank > b.rank : a.added < b.added;
        });
        for (const Candidate& c : candidates) {
            if (c.listener->removed_ || !c.listener->onTouchBegan) continue;
            if (!c.listener->onTouchBegan(&touch, nullptr)) continue;
            if (!c.listener->removed_) claims_.push_back({touch.id, c.listener});
            result = true;
            if (c.listener->swallow_touches) break;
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
