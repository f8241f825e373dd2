/*
 * Implements the scene graph: ordered child ownership, cached transforms, and the draw commands of
 * sprites, labels and progress bars. Transform setters compute nothing; they mark the local matrix
 * dirty, zero the drawn stamp and flag the ancestors, and the matrix is rebuilt when next asked
 * for. Drawing must refresh a parent before its children, since a child learns that its parent
 * moved by comparing stamps. The stamp counter and graph version are globals shared by all nodes,
 * with no locking. Sprites and labels take their size from the current engine and have none
 * without it.
 */
#include "platform/node.h"

#include <algorithm>
#include <cmath>

#include "platform/action.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/scheduler.h"
#include "platform/screen.h"
#include "platform/touch.h"

namespace plat {

namespace {
constexpr const char* kTag = "node";
constexpr float kPi = 3.14159265358979323846f;

// Takes the extremes of all four corners, because rotation or a negative scale can make any of
// them the lowest or leftmost. A 100x40 rectangle turned by 90 degrees gives a box 40 wide and 100
// high.
Rect boxOf(const Affine& t, Size s) {
    Vec2 corners[4] = {t.apply({0, 0}), t.apply({s.width, 0}), t.apply({0, s.height}),
                       t.apply({s.width, s.height})};
    float minx = corners[0].x, maxx = corners[0].x, miny = corners[0].y, maxy = corners[0].y;
    for (const Vec2& c : corners) {
        minx = std::min(minx, c.x);
        maxx = std::max(maxx, c.x);
        miny = std::min(miny, c.y);
        maxy = std::max(maxy, c.y);
    }
    return {{minx, miny}, {maxx - minx, maxy - miny}};
}

// Stamps for drawn world transforms, unique across nodes; 0 means "stale".
std::uint64_t g_drawn_stamp = 0;
std::uint64_t g_graph_version = 0;

// Opacity multiplies down the tree: 51 is 0.2, which under an inherited 0.5 gives 0.1.
float alphaOf(std::uint8_t opacity, float inherited) {
    return static_cast<float>(opacity) / 255.0f * inherited;
}
}  // namespace

const char* toString(NodeKind kind) {
    switch (kind) {
        case NodeKind::Node:
            return "Node";
        case NodeKind::Scene:
            return "Scene";
        case NodeKind::Screen:
            return "Screen";
        case NodeKind::Sprite:
            return "Sprite";
        case NodeKind::Label:
            return "Label";
        case NodeKind::Menu:
            return "Menu";
        case NodeKind::MenuItem:
            return "MenuItem";
        case NodeKind::ProgressBar:
            return "ProgressBar";
        case NodeKind::Particles:
            return "Particles";
    }
    return "?";
}

Node::Node() = default;

Node::~Node() {
    // A listener order keyed on the old version could still count this node, so its end changes
    // the version too.
    ++g_graph_version;
    // Nodes made and dropped with no engine installed have nothing registered.
    if (Engine* e = currentEngine()) {
        e->actions().removeAllFor(this);
        e->scheduler().unscheduleAll(this);
        e->touches().removeFor(this);
    }
}

void Node::adopt(std::unique_ptr<Node> child, int z) {
    if (!child) {
        platformLog(LogPriority::Warn, kTag, "addChild: no node to add to \"%s\"", name_.c_str());
        return;
    }
    ++g_graph_version;
    child->parent_ = this;
    child->z_ = z;
    child->arrival_ = next_arrival_;
    // A node that is already stale, as a new one is, stops this call from climbing, so the new
    // parent's chain is marked separately.
    child->invalidateTransform();
    // Its subtree is new to drawing; and whether anything under us draws.
    markSubtreeStale();
    // kind() is virtual and would still answer Node inside Node's constructor, so the flag is
    // raised on adoption. The climb may stop at the first flagged ancestor because those above it
    // were flagged with it. Nothing lowers the flag again.
    if (child->subtree_draws_ || child->kind() != NodeKind::Node) {
        child->subtree_draws_ = true;
        for (Node* n = this; n && !n->subtree_draws_; n = n->parent_) n->subtree_draws_ = true;
    }
    // Kept sorted: by z, then by arrival, so equal z keeps the order of adding.
    auto at = std::upper_bound(children_.begin(), children_.end(), z,
                               [](int zz, const Child& c) { return zz < c.z; });
    // This insert comes first: it needs child.get() before the move below and `at` before
    // children_ changes. With z values 0, 0, 5 a new 0 goes to index 2 in both vectors.
    child_nodes_.insert(child_nodes_.begin() + (at - children_.begin()), child.get());
    children_.insert(at, Child{std::move(child), z, next_arrival_++});
}

std::vector<Node*> Node::children() const {
    return child_nodes_;
}

std::uint64_t Node::graphVersion() {
    return g_graph_version;
}

Node* Node::findByName(const std::string& name) {
    if (name_ == name) return this;
    for (Child& c : children_) {
        if (Node* found = c.node->findByName(name)) return found;
    }
    return nullptr;
}

void Node::markSubtreeStale() {
    // Stopping at the first marked node relies on a marked node having marked ancestors. If a
    // parent were set clean while a child stayed stale, later changes in that child would not
    // reach the parent.
    for (Node* n = this; n && !n->subtree_stale_; n = n->parent_) n->subtree_stale_ = true;
}

bool Node::isVisibleOnScreen() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

void Node::setAnchor(Vec2 a) {
    anchor_ = a;
    invalidateTransform();
}

Affine Node::nodeToParent() const {
    if (!local_dirty_) return local_;
    // Clockwise on screen with y up.
    float rad = rotation_ * kPi / 180.0f;
    float cs = std::cos(rad), sn = std::sin(rad);
    Affine t;
    // The columns are the images of the content axes: at 90 degrees and scale 1, the x axis (1, 0)
    // maps to (0, -1), pointing down.
    t.a = cs * scale_x_;
    t.b = -sn * scale_x_;
    t.c = sn * scale_y_;
    t.d = cs * scale_y_;
    float ax = anchor_.x * content_size_.width;
    float ay = anchor_.y * content_size_.height;
    // Chooses the translation that lands the anchor point on position_. For a 100x40 node at (300,
    // 200) with anchor (0.5, 0.5) and scale 2, the anchor is (50, 20) in content units, so tx is
    // 300 - 100 = 200 and ty is 200 - 40 = 160.
    t.tx = position_.x - (t.a * ax + t.c * ay);
    t.ty = position_.y - (t.b * ax + t.d * ay);
    local_ = t;
    local_dirty_ = false;
    return t;
}

// The new stamp is what makes the children stale. If a child was computed under parent stamp 3 and
// the parent is now stamped 9, the child's stored 3 no longer matches and it recomputes in turn. A
// null parent counts as stamp 0.
const Affine& Node::recomputeDrawnWorld(const Node* parent) const {
    drawn_world_ = nodeToParent().then(parent ? parent->drawn_world_ : Affine{});
    drawn_parent_stamp_ = parent ? parent->drawn_stamp_ : 0;
    drawn_stamp_ = ++g_drawn_stamp;
    return drawn_world_;
}

// Climbs the parents instead of reading drawn_world_, which is only as recent as the last drawing,
// so a hit test sees positions set since then.
Affine Node::nodeToWorld() const {
    Affine t = nodeToParent();
    for (const Node* p = parent_; p; p = p->parent_) t = t.then(p->nodeToParent());
    return t;
}

Rect Node::boundingBox() const {
    return boxOf(nodeToParent(), content_size_);
}

Vec2 Node::convertToNodeSpace(Vec2 world) const {
    return nodeToWorld().inverse().apply(world);
}

void Node::runAction(std::unique_ptr<Action> action) {
    if (!action) {
        platformLog(LogPriority::Warn, kTag, "runAction: no action for \"%s\"", name_.c_str());
        return;
    }
    Engine* e = currentEngine();
    if (!e) {
        platformLog(LogPriority::Warn, kTag, "runAction: no engine runs");
        return;
    }
    // The action manager takes ownership here; on the early returns above the action is destroyed
    // with the parameter.
    e->actions().add(this, std::move(action));
}

void Node::stopAllActions() {
    if (Engine* e = currentEngine()) e->actions().removeAllFor(this);
}

std::size_t Node::runningActionCount() const {
    Engine* e = currentEngine();
    return e ? e->actions().countFor(this) : 0;
}

Scene* Node::scene() {
    Node* n = this;
    while (n->parent_) n = n->parent_;
    // The cast rests on kind() alone, so a class that reports Scene must derive from Scene. A tree
    // not yet attached to a scene gives null.
    return n->kind() == NodeKind::Scene ? static_cast<Scene*>(n) : nullptr;
}

const Scene* Node::scene() const {
    return const_cast<Node*>(this)->scene();
}

Screen* Node::screen() {
    for (Node* n = this; n; n = n->parent_) {
        if (n->kind() == NodeKind::Screen) return static_cast<Screen*>(n);
    }
    return nullptr;
}

// Sprite

std::unique_ptr<Sprite> Sprite::create(const std::string& image_file) {
    std::unique_ptr<Sprite> s(new Sprite());
    s->setImage(image_file);
    return s;
}

void Sprite::setImage(const std::string& image_file) {
    // Stored before the engine check, so imageFile() reports the requested name even when no
    // texture could be fetched.
    image_file_ = image_file;
    Engine* e = currentEngine();
    if (!e) {
        platformLog(LogPriority::Warn, kTag, "image \"%s\" needs a running engine",
                    image_file.c_str());
        texture_ = TextureUse();
        setContentSize({});
        return;
    }
    texture_ = TextureUse(e->textures().get(image_file));
    const Texture* t = texture_.get();
    setContentSize({static_cast<float>(t->width), static_cast<float>(t->height)});
}

void Node::drawImage(DrawList& out, const Texture* tex, const Affine& world, float alpha) const {
    if (!tex || !tex->ok) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Image;
    c.texture = tex;
    // The source rectangle is in texture pixels, while width and height below are in content units
    // and are scaled by the transform.
    c.src_w = static_cast<float>(tex->width);
    c.src_h = static_cast<float>(tex->height);
    c.transform = world;
    c.width = contentSize().width;
    c.height = contentSize().height;
    c.color = color();
    c.alpha = alphaOf(opacity(), alpha);
    out.commands.push_back(std::move(c));
}

void Sprite::draw(DrawList& out, const Affine& world, float alpha) const {
    drawImage(out, texture_.get(), world, alpha);
}

// Label

std::unique_ptr<Label> Label::create(const std::string& text, const std::string& font_file,
                                     float point_size) {
    std::unique_ptr<Label> l(new Label());
    l->text_ = text;
    l->font_file_ = font_file;
    l->point_size_ = point_size;
    l->measure();
    return l;
}

void Label::setString(const std::string& text) {
    text_ = text;
    measure();
}

void Label::measure() {
    Engine* e = currentEngine();
    if (!e) {
        setContentSize({});
        return;
    }
    setContentSize(e->fonts().measure(font_file_, point_size_, text_));
    // Told last, so the observer can read the new text together with its new size.
    if (e->observer()) e->observer()->onLabelText(*this);
}

void Label::draw(DrawList& out, const Affine& world, float alpha) const {
    if (text_.empty()) return;
    DrawCommand c;
    c.kind = DrawCommand::Kind::Text;
    c.transform = world;
    c.width = contentSize().width;
    c.height = contentSize().height;
    c.color = color();
    c.alpha = alphaOf(opacity(), alpha);
    c.text = text_;
    c.font = font_file_;
    c.point_size = point_size_;
    out.commands.push_back(std::move(c));
}

// ProgressBar

std::unique_ptr<ProgressBar> ProgressBar::create(std::unique_ptr<Sprite> sprite) {
    std::unique_ptr<ProgressBar> bar(new ProgressBar());
    if (!sprite) platformLog(LogPriority::Warn, kTag, "progress bar without a sprite");
    if (sprite) bar->setContentSize(sprite->contentSize());
    // The sprite is not added as a child: it supplies the texture and, once here, the size.
    // Colour, opacity and transform come from the bar itself.
    bar->sprite_ = std::move(sprite);
    return bar;
}

void ProgressBar::setPercentage(float p) {
    if (!(p >= 0)) p = 0;  // NaN too
    percentage_ = std::min(p, 100.0f);
}

void ProgressBar::draw(DrawList& out, const Affine& world, float alpha) const {
    const Texture* tex = sprite_ ? sprite_->texture() : nullptr;
    if (!tex || !tex->ok || percentage_ <= 0) return;
    auto unit = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    float p = percentage_ / 100.0f;
    // Along an axis with change rate r the revealed share is (1 - r) + r * p,
    // placed so that the midpoint stays where it is.
    float rx = unit(change_rate_.x), ry = unit(change_rate_.y);
    float mx = unit(midpoint_.x), my = unit(midpoint_.y);
    // With a 200x20 image, rate (1, 0) and 25 percent, share_x is 0.25 and share_y stays 1. A
    // midpoint x of 0 shows pixels 0 to 50; a midpoint x of 0.5 gives lo_x = 0.5 * 0.75 = 0.375
    // and shows 75 to 125.
    float share_x = (1 - rx) + rx * p, share_y = (1 - ry) + ry * p;
    float lo_x = mx * (1 - share_x), lo_y = my * (1 - share_y);
    float w = static_cast<float>(tex->width), h = static_cast<float>(tex->height);

    DrawCommand c;
    c.kind = DrawCommand::Kind::Image;
    c.texture = tex;
    c.src_x = lo_x * w;
    // Pixel rows count from the top; content y goes up.
    c.src_y = (1 - (lo_y + share_y)) * h;
    c.src_w = share_x * w;
    c.src_h = share_y * h;
    Affine offset;
    offset.tx = lo_x * contentSize().width;
    offset.ty = lo_y * contentSize().height;
    // The offset is in content units and is applied before the world transform, so the revealed
    // part follows the bar's rotation and scale.
    c.transform = offset.then(world);
    c.width = share_x * contentSize().width;
    c.height = share_y * contentSize().height;
    c.color = color();
    c.alpha = alphaOf(opacity(), alpha);
    out.commands.push_back(std::move(c));
}

}  // namespace plat
