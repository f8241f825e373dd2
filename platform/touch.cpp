#include "platform/touch.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/log.h"
#include "platform/node.h"
#include "platform/screen.h"

namespace plat {

namespace {

// Steps from `root` down to `node`, or -1 when the node is not under it.
int depthUnder(const Node* node, const Node* root) {
    int d = 0;
    for (const Node* n = node; n; n = n->parent(), ++d) {
        if (n == root) return d;
    }
    return -1;
}

const Node* up(const Node* n, int steps) {
    for (; steps > 0; --steps) n = n->parent();
    return n;
}

// Whether `a` is drawn after `b` in the tree they share (depths given). A
// child below z 0 is drawn before its parent, the others after it; siblings
// by z, then by order of adding. Walks the two paths, no keys to build.
bool drawnAfter(const Node* a, int da, const Node* b, int db) {
    if (a == b) return false;
    if (da > db) {
        const Node* below = up(a, da - db - 1);
        if (below->parent() == b) return below->zOrder() >= 0;
        a = below->parent();
    } else if (db > da) {
        const Node* below = up(b, db - da - 1);
        if (below->parent() == a) return below->zOrder() < 0;
        b = below->parent();
    }
    while (a->parent() != b->parent()) {
        a = a->parent();
        b = b->parent();
    }
    if (a->zOrder() != b->zOrder()) return a->zOrder() > b->zOrder();
    return a->arrival() > b->arrival();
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

void TouchDispatcher::markRemoved(TouchListener* l) {
    if (l->removed_) return;
    l->removed_ = true;
    ++removed_count_;
}

void TouchDispatcher::remove(TouchListener* listener) {
    for (Entry& e : entries_) {
        if (e.listener.get() == listener) markRemoved(e.listener.get());
    }
    compact();
}

void TouchDispatcher::removeFor(const Node* node) {
    for (Entry& e : entries_) {
        if (e.listener->node_ == node) markRemoved(e.listener.get());
    }
    compact();
}

void TouchDispatcher::removeAllOf(const Screen* screen) {
    if (!screen) return;
    for (Entry& e : entries_) {
        // Only live listeners are asked: a removed one's node may be gone.
        if (!e.listener->removed_ && inside(e.listener->node_, screen))
            markRemoved(e.listener.get());
    }
    compact();
}

std::size_t TouchDispatcher::countFor(const Node* node) const {
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(),
        [&](const Entry& e) { return !e.listener->removed_ && e.listener->node_ == node; }));
}

std::size_t TouchDispatcher::size() const {
    return entries_.size() - removed_count_;
}

void TouchDispatcher::clearClaims() {
    claims_.clear();
}

void TouchDispatcher::compact() {
    // Handlers may remove listeners (their own among them) while a touch is
    // delivered; they are only marked until the delivery is over.
    if (dispatching_ > 0 || removed_count_ == 0) return;
    std::erase_if(claims_, [](const Claim& c) { return c.listener->removed_; });
    std::erase_if(entries_, [](const Entry& e) { return e.listener->removed_; });
    removed_count_ = 0;
    // The cached order holds pointers to the listeners just destroyed.
    ++entries_version_;
}

bool TouchDispatcher::orderStale(const Node* scene) const {
    return order_scene_ != scene || order_entries_ != entries_version_ ||
           (order_has_outsiders_ && order_graph_ != Node::graphVersion());
}

void TouchDispatcher::rankInto(const Node* scene, std::vector<Ranked>& out) const {
    out.clear();
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        TouchListener* l = entries_[i].listener.get();
        if (l->removed_) continue;
        out.push_back({l, i, depthUnder(l->node_, scene)});
    }
    // Outsiders are left out; the rest top first.
    std::erase_if(out, [](const Ranked& r) { return r.depth < 0; });
    std::sort(out.begin(), out.end(), [](const Ranked& a, const Ranked& b) {
        if (a.listener->node_ == b.listener->node_) return a.index < b.index;
        return drawnAfter(a.listener->node_, a.depth, b.listener->node_, b.depth);
    });
}

bool TouchDispatcher::dispatch(Node* scene, TouchPhase phase, Touch& touch) {
    if (!scene) return false;
    ++dispatching_;
    bool result = false;
    if (phase == TouchPhase::Began) {
        // A new touch with the id of one never ended starts afresh.
        std::erase_if(claims_, [&](const Claim& c) { return c.touch_id == touch.id; });

        // What is drawn on top is asked first; the order holds until the
        // listeners change or a node with one joins the tree. A touch
        // dispatched from inside a handler ranks on its own, since the outer
        // one is still walking order_.
        std::vector<Ranked> nested;
        const std::vector<Ranked>* order = &order_;
        if (orderStale(scene)) {
            if (dispatching_ == 1) {
                const std::size_t live = entries_.size() - removed_count_;
                rankInto(scene, order_);
                order_scene_ = scene;
                order_graph_ = Node::graphVersion();
                order_entries_ = entries_version_;
                order_has_outsiders_ = order_.size() != live;
            } else {
                rankInto(scene, nested);
                order = &nested;
            }
        }
        // Listeners added by a handler land in entries_, not here; removed
        // ones stay allocated until the delivery is over.
        for (const Ranked& r : *order) {
            TouchListener* l = r.listener;
            if (l->removed_ || !l->onTouchBegan) continue;
            if (!l->onTouchBegan(&touch, nullptr)) continue;
            if (!l->removed_) claims_.push_back({touch.id, l});
            result = true;
            if (l->swallow_touches) break;
        }
    } else {
        // Handlers may change the claims: those of this touch are taken
        // first, into a few slots on the stack (more only with many
        // listeners that do not swallow).
        constexpr std::size_t kSlots = 8;
        TouchListener* slots[kSlots];
        std::vector<TouchListener*> more;
        std::size_t count = 0;
        for (const Claim& c : claims_) {
            if (c.touch_id != touch.id) continue;
            if (count < kSlots)
                slots[count] = c.listener;
            else
                more.push_back(c.listener);
            ++count;
        }
        if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
            std::erase_if(claims_, [&](const Claim& c) { return c.touch_id == touch.id; });
        for (std::size_t i = 0; i < count; ++i) {
            TouchListener* l = i < kSlots ? slots[i] : more[i - kSlots];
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
