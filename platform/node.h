// The scene graph. A node owns its children; everything else (screens, actions,
// schedules, listeners) refers to nodes through plain observer pointers, and a
// node's destructor takes its actions, schedules and listeners with it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/geometry.h"

namespace plat {

class Action;
class DrawList;
class Scene;
class Screen;
struct Texture;

enum class NodeKind { Node, Scene, Screen, Sprite, Label, Menu, MenuItem, ProgressBar, Particles };

const char* toString(NodeKind kind);

class alignas(64) Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    virtual NodeKind kind() const { return NodeKind::Node; }

    // Drawing order: by `z`, then by order of adding. Returns the child, which
    // stays owned by this node.
    template <class T>
    T* addChild(std::unique_ptr<T> child, int z = 0) {
        T* raw = child.get();
        adopt(std::move(child), z);
        return raw;
    }
    Node* parent() const { return parent_; }
    // Children in drawing order.
    std::vector<Node*> children() const;
    // The same without a copy; addChild on this node invalidates it.
    const std::vector<Node*>& childrenView() const { return child_nodes_; }
    std::size_t childCount() const { return children_.size(); }
    int zOrder() const { return z_; }

    // The name of the screen field that holds the node; used by dumps, traces
    // and tests to find it. Arrays use "field[i]".
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }
    // Depth-first search of this node's subtree (itself included).
    Node* findByName(const std::string& name);

    // Setters are inline: actions call them for every node every frame.
    Vec2 position() const { return position_; }
    void setPosition(Vec2 p) {
        position_ = p;
        invalidateTransform();
    }
    void setPosition(float x, float y) { setPosition(Vec2{x, y}); }

    void setScale(float s) { setScale(s, s); }
    void setScale(float sx, float sy) {
        scale_x_ = sx;
        scale_y_ = sy;
        invalidateTransform();
    }
    void setScaleX(float sx) { setScale(sx, scale_y_); }
    void setScaleY(float sy) { setScale(scale_x_, sy); }
    float scaleX() const { return scale_x_; }
    float scaleY() const { return scale_y_; }

    // Degrees, clockwise on screen.
    void setRotation(float degrees) {
        rotation_ = degrees;
        invalidateTransform();
    }
    float rotation() const { return rotation_; }

    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // Visible itself and every ancestor visible.
    bool isVisibleOnScreen() const;

    void setOpacity(std::uint8_t o) { opacity_ = o; }
    std::uint8_t opacity() const { return opacity_; }
    void setColor(Color3 c) { color_ = c; }
    Color3 color() const { return color_; }

    // Normalised anchor: (0.5, 0.5) for drawable nodes, (0, 0) for scenes,
    // screens and menus.
    Vec2 anchor() const { return anchor_; }
    void setAnchor(Vec2 a);
    Size contentSize() const { return content_size_; }

    // Axis-aligned box of the content rectangle in the parent's space.
    Rect boundingBox() const;
    Affine nodeToParent() const;
    Affine nodeToWorld() const;
    // The world transform as drawing computes it (this node's, then its
    // parent's drawn world), cached until this node or an ancestor changes.
    // `parent` is the node it is drawn under (null for the root of a
    // drawing) and must have been refreshed first.
    const Affine& refreshDrawnWorld(const Node* parent) const {
        if (drawnWorldFresh(parent)) return drawn_world_;
        return recomputeDrawnWorld(parent);
    }
    // Drawing's bookkeeping. Quiet: nothing in this subtree changed since
    // drawing last walked it, its world is fresh under `parent`, and no node
    // in it draws anything, so the walk can pass it by: a clean subtree costs
    // a flag. Drawing marks a subtree clean once every node in it was walked.
    bool quietUnder(const Node* parent) const {
        return !subtree_stale_ && !subtree_draws_ && drawnWorldFresh(parent);
    }
    bool subtreeStale() const { return subtree_stale_; }
    void setSubtreeClean() const { subtree_stale_ = false; }
    // Bumped by every change to any node's children or z anywhere; touch
    // dispatch keys its listener order on it.
    static std::uint64_t graphVersion();
    // Position among its siblings: by z, then by order of adding.
    std::uint64_t arrival() const { return arrival_; }
    // A screen point (origin bottom left, y up) in this node's own space.
    Vec2 convertToNodeSpace(Vec2 world) const;

    // Starts the action at once (it reads its start values now); it runs
    // while the node's scene runs.
    void runAction(std::unique_ptr<Action> action);
    void stopAllActions();
    std::size_t runningActionCount() const;

    // The scene and the screen this node belongs to (itself included), or null.
    Scene* scene();
    const Scene* scene() const;
    Screen* screen();

    // Called once per frame for nodes whose scene runs (particles simulate here).
    virtual void update(std::int64_t /*ticks*/) {}
    // Appends this node's own drawing (not its children's).
    virtual void draw(DrawList& /*out*/, const Affine& /*world*/, float /*alpha*/) const {}

protected:
    void setContentSize(Size s) {
        content_size_ = s;
        invalidateTransform();
    }
    // Appends the whole of `tex` over this node's content rectangle, with its
    // colour and opacity; nothing for a missing texture.
    void drawImage(DrawList& out, const Texture* tex, const Affine& world, float alpha) const;

private:
    void adopt(std::unique_ptr<Node> child, int z);
    void invalidateTransform() {
        local_dirty_ = true;
        drawn_stamp_ = 0;
        if (!subtree_stale_) markSubtreeStale();
    }
    // This node and its ancestors up to the first already marked.
    void markSubtreeStale();
    bool drawnWorldFresh(const Node* parent) const {
        return drawn_stamp_ != 0 && drawn_parent_stamp_ == (parent ? parent->drawn_stamp_ : 0);
    }

    const Affine& recomputeDrawnWorld(const Node* parent) const;

    // What actions write and drawing checks of every node shares the first
    // cache line (with the vtable pointer).
    Node* parent_ = nullptr;
    // The drawn world's stamp (unique across nodes, 0 when stale) and the
    // stamp of the parent it was computed under.
    mutable std::uint64_t drawn_stamp_ = 0;
    mutable std::uint64_t drawn_parent_stamp_ = ~std::uint64_t{0};
    Vec2 position_;
    float scale_x_ = 1;
    float scale_y_ = 1;
    float rotation_ = 0;
    int z_ = 0;
    std::uint8_t opacity_ = 255;
    bool visible_ = true;
    mutable bool local_dirty_ = true;
    // Something in this subtree changed since drawing last walked all of it.
    mutable bool subtree_stale_ = true;
    // Something in this subtree draws (any node of a kind other than Node).
    bool subtree_draws_ = false;

    std::vector<Node*> child_nodes_;  // children_'s nodes, same order

    struct Child {
        std::unique_ptr<Node> node;
        int z;
        std::uint64_t arrival;
    };
    std::vector<Child> children_;
    std::uint64_t next_arrival_ = 0;
    std::uint64_t arrival_ = 0;
    std::string name_;
    Color3 color_;
    Vec2 anchor_{0.5f, 0.5f};
    Size content_size_;

    // nodeToParent until a setter changes it; the world transform drawing
    // computed.
    mutable Affine local_;
    mutable Affine drawn_world_;
};

// An image from the asset folder; its pixel size is its content size.
class Sprite : public Node {
public:
    static std::unique_ptr<Sprite> create(const std::string& image_file);
    NodeKind kind() const override { return NodeKind::Sprite; }

    void setImage(const std::string& image_file);
    const std::string& imageFile() const { return image_file_; }
    const Texture* texture() const { return texture_.get(); }

    void draw(DrawList& out, const Affine& world, float alpha) const override;

private:
    std::string image_file_;
    TextureUse texture_;
};

// Text in a TrueType font; white unless coloured. Its size is measured from
// the font, one line per '\n', aligned left and top.
class Label : public Node {
public:
    static std::unique_ptr<Label> create(const std::string& text, const std::string& font_file,
                                         float point_size);
    NodeKind kind() const override { return NodeKind::Label; }

    void setString(const std::string& text);
    const std::string& string() const { return text_; }
    const std::string& fontFile() const { return font_file_; }
    float pointSize() const { return point_size_; }

    void draw(DrawList& out, const Affine& world, float alpha) const override;

private:
    void measure();

    std::string text_;
    std::string font_file_;
    float point_size_ = 0;
};

// A bar that reveals part of a sprite's image, for loading bars.
class ProgressBar : public Node {
public:
    enum class Type { Bar };
    static std::unique_ptr<ProgressBar> create(std::unique_ptr<Sprite> sprite);
    NodeKind kind() const override { return NodeKind::ProgressBar; }

    void setType(Type t) { type_ = t; }
    // The point the bar grows from, in normalised content coordinates.
    void setMidpoint(Vec2 m) { midpoint_ = m; }
    // (1, 0) grows along x only and keeps the full height.
    void setBarChangeRate(Vec2 r) { change_rate_ = r; }
    void setPercentage(float p);
    float percentage() const { return percentage_; }
    const Sprite* sprite() const { return sprite_.get(); }

    void draw(DrawList& out, const Affine& world, float alpha) const override;

private:
    std::unique_ptr<Sprite> sprite_;
    Type type_ = Type::Bar;
    Vec2 midpoint_{0, 0};
    Vec2 change_rate_{1, 0};
    float percentage_ = 0;
};

}  // namespace plat
