// One-by-one touch dispatch at scene-graph priority: the listener of the node
// drawn on top is asked first; a listener that claims a touch swallows it and
// alone receives its moves and end.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/geometry.h"

namespace plat {

class Event;
class Node;
class Screen;

struct Touch {
    int id = 0;
    Vec2 location;  // screen point, origin bottom left, y up
    Vec2 start_location;
    Vec2 previous_location;
    Vec2 getLocation() const { return location; }
};

enum class TouchPhase { Began, Moved, Ended, Cancelled };

class TouchListener {
public:
    std::function<bool(Touch*, Event*)> onTouchBegan;
    std::function<void(Touch*, Event*)> onTouchMoved;
    std::function<void(Touch*, Event*)> onTouchEnded;
    std::function<void(Touch*, Event*)> onTouchCancelled;
    bool swallow_touches = true;

    Node* node() const { return node_; }

private:
    friend class TouchDispatcher;
    Node* node_ = nullptr;
    bool removed_ = false;
};

class TouchDispatcher {
public:
    TouchDispatcher();
    ~TouchDispatcher();
    TouchListener* add(Node* node, std::unique_ptr<TouchListener> listener);
    void remove(TouchListener* listener);
    // Listeners of `node` itself (its destructor calls this).
    void removeFor(const Node* node);
    // Listeners of `screen` and of every node inside it.
    void removeAllOf(const Screen* screen);
    std::size_t countFor(const Node* node) const;
    std::size_t size() const;

    // Delivers a touch to the listeners of `scene`'s nodes. Returns whether a
    // listener claimed it (for Began) or it was delivered (later phases).
    bool dispatch(Node* scene, TouchPhase phase, Touch& touch);
    // Forgets claims of touches in flight (scene changes).
    void clearClaims();

private:
    struct Entry {
        std::unique_ptr<TouchListener> listener;
    };
    std::vector<Entry> entries_;
    struct Claim {
        int touch_id;
        TouchListener* listener;
    };
    std::vector<Claim> claims_;
    int dispatching_ = 0;
    // Listeners marked removed and not yet swept out.
    std::size_t removed_count_ = 0;
    void markRemoved(TouchListener* l);
    void compact();

    // Began's listeners, top first, for the scene and versions below. Built
    // in place: a dispatch allocates nothing once the buffers have grown.
    struct Ranked {
        TouchListener* listener;
        std::size_t index;  // in entries_: listeners of one node keep the order of adding
        int depth;          // steps below the scene
    };
    bool orderStale(const Node* scene) const;
    void rankInto(const Node* scene, std::vector<Ranked>& out) const;
    std::vector<Ranked> order_;
    const Node* order_scene_ = nullptr;
    std::uint64_t order_graph_ = 0;
    std::uint64_t order_entries_ = 0;
    std::uint64_t entries_version_ = 1;
    // Some live listener's node was outside the scene: attaching it would
    // change the order. Otherwise a node's path never changes once it is in
    // the tree, so new nodes (a label a tap adds) leave the order as it is.
    bool order_has_outsiders_ = false;
};

}  // namespace plat
