#include <gtest/gtest.h>

#include <cmath>

#include "core_fixture.h"
#include "platform/render.h"

using namespace plat;
using coretest::CoreTest;

namespace {

// Returns an owning pointer because addChild takes the node over.
std::unique_ptr<Node> named(const std::string& n) {
    auto node = std::make_unique<Node>();
    node->setName(n);
    return node;
}

// Joins the names in the order children() yields them, so with one-letter names the string reads
// directly as the drawing order.
std::string order(const Node& parent) {
    std::string s;
    for (Node* c : parent.children()) s += c->name();
    return s;
}

// The tolerance absorbs float rounding from the transforms, which exact comparison would report as
// failures.
void expectRect(const Rect& r, float x, float y, float w, float h) {
    EXPECT_NEAR(r.origin.x, x, 1e-3f);
    EXPECT_NEAR(r.origin.y, y, 1e-3f);
    EXPECT_NEAR(r.size.width, w, 1e-3f);
    EXPECT_NEAR(r.size.height, h, 1e-3f);
}

}  // namespace

// Equal z keeps the order of adding; a higher z is drawn above whenever added.
TEST(NodeOrder, ByZThenArrival) {
    Node root;
    root.addChild(named("a"));
    root.addChild(named("T"), 15);
    root.addChild(named("b"));
    root.addChild(named("n"), -1);
    root.addChild(named("c"), 2);
    root.addChild(named("d"));
    root.addChild(named("e"), 2);
    // Sorted by z: n at -1; a, b and d at 0 in the order added; c and e at 2; T at 15.
    EXPECT_EQ(order(root), "nabdceT");
    EXPECT_EQ(root.findByName("e")->zOrder(), 2);
    EXPECT_EQ(root.findByName("e")->parent(), &root);
}

TEST_F(CoreTest, BoundingBoxUsesAnchorAndPerAxisScale) {
    struct Case {
        const char* what;
        Vec2 pos;
        float sx, sy;
        Vec2 anchor;
        // The box is in the parent's space: its origin is pos - anchor * size * scale. For
        // "per-axis scale" that is 200 - 0.5 * 200 = 100 and 100 - 0.5 * 25 = 87.5. A negative
        // scale must still give a positive width, so the flipped box starts at -100 instead of
        // having width -100.
        Rect want;
    };
    // The sprite is 100 x 50.
    const Case cases[] = {
        {"centre anchor", {200, 100}, 1, 1, {0.5f, 0.5f}, {{150, 75}, {100, 50}}},
        {"per-axis scale", {200, 100}, 2, 0.5f, {0.5f, 0.5f}, {{100, 87.5f}, {200, 25}}},
        {"corner anchor", {10, 20}, 1, 3, {0, 0}, {{10, 20}, {100, 150}}},
        {"top-right anchor", {10, 20}, 1, 1, {1, 1}, {{-90, -30}, {100, 50}}},
        {"negative scale flips", {0, 0}, -1, 1, {0, 0}, {{-100, 0}, {100, 50}}},
        {"scale 0 is a point", {5, 5}, 0, 1, {0.5f, 0.5f}, {{5, -20}, {0, 50}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto s = Sprite::create("button.png");
        s->setPosition(c.pos);
        s->setScale(c.sx, c.sy);
        s->setAnchor(c.anchor);
        expectRect(s->boundingBox(), c.want.origin.x, c.want.origin.y, c.want.size.width,
                   c.want.size.height);
    }
}

TEST_F(CoreTest, RotationIsClockwiseAroundTheAnchor) {
    auto s = Sprite::create("button.png");
    s->setPosition(200, 100);
    s->setRotation(90);
    // Turned a quarter clockwise the 100 x 50 box stands 50 x 100 on its centre.
    expectRect(s->boundingBox(), 175, 50, 50, 100);
    // The content's right edge midpoint now points down the screen.
    Vec2 right = s->nodeToParent().apply({100, 25});
    // (100, 25) lies 50 to the right of the anchor point (50, 25). The quarter turn puts it 50
    // below the position (200, 100) instead.
    EXPECT_NEAR(right.x, 200, 1e-3f);
    EXPECT_NEAR(right.y, 50, 1e-3f);
}

TEST_F(CoreTest, ConvertToNodeSpaceUndoesTheWholeChain) {
    auto layer = std::make_unique<Node>();
    layer->setAnchor({0, 0});
    layer->setPosition(100, 50);
    layer->setScale(2, 4);
    auto sprite = Sprite::create("button.png");
    sprite->setPosition(10, 10);
    // The layer owns the sprite from here on; sp stays valid as long as the layer lives.
    Sprite* sp = layer->addChild(std::move(sprite));
    Node* l = layer.get();

    Vec2 local = l->convertToNodeSpace({120, 90});
    // The layer's offset is taken off before its scale is divided out: (120 - 100) / 2 = 10 and
    // (90 - 50) / 4 = 10.
    EXPECT_NEAR(local.x, 10, 1e-4f);
    EXPECT_NEAR(local.y, 10, 1e-4f);

    // The sprite's content origin sits at layer (-40, -15), screen (20, -10).
    Vec2 corner = sp->convertToNodeSpace({20, -10});
    EXPECT_NEAR(corner.x, 0, 1e-4f);
    EXPECT_NEAR(corner.y, 0, 1e-4f);
    // The opposite direction, for the far content corner: (100, 50) is (60, 35) in the layer, then
    // 100 + 2 * 60 = 220 and 50 + 4 * 35 = 190.
    Vec2 back = sp->nodeToWorld().apply({100, 50});
    EXPECT_NEAR(back.x, 220, 1e-4f);
    EXPECT_NEAR(back.y, 190, 1e-4f);

    // A layer scaled to 0 contains no point at all.
    l->setScale(0);
    // A zero scale has no inverse, so the conversion must still return a point that fails the hit
    // test.
    Rect content{{0, 0}, sp->contentSize()};
    EXPECT_FALSE(content.contains(sp->convertToNodeSpace({100, 50})));
}

TEST_F(CoreTest, DefaultAnchors) {
    EXPECT_EQ(Sprite::create("button.png")->anchor(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(Label::create("x", "fonts/arial.ttf", 20)->anchor(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(Scene::create()->anchor(), (Vec2{0, 0}));
    auto menu = Menu::create(ImageButton::create("button.png", "button.png", nullptr));
    // With its anchor and position at zero the menu adds no offset, so an item's position can be
    // given in the coordinates of the menu's parent.
    EXPECT_EQ(menu->anchor(), (Vec2{0, 0}));
    EXPECT_EQ(menu->position(), (Vec2{0, 0}));
    EXPECT_EQ(menu->item()->anchor(), (Vec2{0.5f, 0.5f}));
    EXPECT_EQ(menu->item()->contentSize(), (Size{100, 50}));
}

// A missing image is a size-0 sprite and one log line, however often it is used.
TEST_F(CoreTest, TextureCacheLoadsANameOnceAndMissingFilesLogOnce) {
    auto a = Sprite::create("button.png");
    auto b = Sprite::create("button.png");
    // Compares pointers: both sprites share one texture object.
    EXPECT_EQ(a->texture(), b->texture());
    EXPECT_EQ(images.loads["button.png"], 1);
    EXPECT_EQ(a->contentSize(), (Size{100, 50}));

    auto m1 = Sprite::create("nothere.png");
    auto m2 = Sprite::create("nothere.png");
    // Third use of the missing name. The failed result is cached too, otherwise the load and log
    // counts below would grow.
    m1->setImage("nothere.png");
    EXPECT_EQ(m1->contentSize(), (Size{0, 0}));
    // A missing image still yields a texture object, so callers test its ok flag and not for null.
    EXPECT_FALSE(m2->texture()->ok);
    EXPECT_EQ(images.loads["nothere.png"], 1);
    EXPECT_EQ(log.count("nothere.png"), 1);

    // The swap takes the new image's size.
    a->setImage("bar.png");
    EXPECT_EQ(a->contentSize(), (Size{200, 20}));
    EXPECT_EQ(a->imageFile(), "bar.png");
}

TEST_F(CoreTest, LabelMeasuresItsTextAndTellsTheObserver) {
    struct Obs : EngineObserver {
        std::vector<std::string> texts;
        void onLabelText(const Label& l) override { texts.push_back(l.string()); }
    } obs;
    // Must precede create, which already reports the first text.
    engine.setObserver(&obs);
    auto l = Label::create("abcd", "fonts/arial.ttf", 20);
    EXPECT_EQ(l->contentSize(), (Size{40, 20}));
    l->setString("ab\nabcdef");
    // The measurer gives each character half the font size in width. The longest line has 6
    // characters, 6 * 10 = 60, and two lines of 20 make 40.
    EXPECT_EQ(l->contentSize(), (Size{60, 40}));
    EXPECT_EQ(l->color(), kWhite);
    EXPECT_EQ(obs.texts, (std::vector<std::string>{"abcd", "ab\nabcdef"}));
    // obs is a local while the engine belongs to the fixture, so the engine must let go of it
    // before the test body ends.
    engine.setObserver(nullptr);
}

TEST_F(CoreTest, ProgressBarRevealsFromItsMidpoint) {
    struct Case {
        Vec2 midpoint;
        Vec2 rate;
        float percent;
        // The visible part is percent of 200 wide and starts at midpoint.x * (200 - src_w): for
        // midpoint 1 at 25 percent, 200 - 50 = 150. A rate of 0 in y keeps the full height, and
        // 250 percent is cut to 100.
        float src_x, src_w, src_h, offset_x;
    };
    // bar.png is 200 x 20.
    const Case cases[] = {
        {{0, 1}, {1, 0}, 25, 0, 50, 20, 0},       {{1, 0}, {1, 0}, 25, 150, 50, 20, 150},
        {{0.5f, 0}, {1, 0}, 50, 50, 100, 20, 50}, {{0, 0}, {1, 0}, 100, 0, 200, 20, 0},
        {{0, 0}, {1, 0}, 250, 0, 200, 20, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.percent);
        auto bar = ProgressBar::create(Sprite::create("bar.png"));
        bar->setMidpoint(c.midpoint);
        bar->setBarChangeRate(c.rate);
        bar->setPercentage(c.percent);
        // The size is that of the full bar, whatever part is showing.
        EXPECT_EQ(bar->contentSize(), (Size{200, 20}));
        DrawList out;
        bar->draw(out, Affine{}, 1);
        ASSERT_EQ(out.commands.size(), 1u);
        const DrawCommand& d = out.commands[0];
        EXPECT_FLOAT_EQ(d.src_x, c.src_x);
        EXPECT_FLOAT_EQ(d.src_w, c.src_w);
        EXPECT_FLOAT_EQ(d.src_h, c.src_h);
        EXPECT_FLOAT_EQ(d.width, c.src_w);
        // The offset equals src_x, so the visible pixels stay where they are in the full bar and
        // do not slide to its left edge.
        EXPECT_FLOAT_EQ(d.transform.tx, c.offset_x);
    }
    // A bar whose percentage was not set produces no command at all, not one of width 0.
    auto empty = ProgressBar::create(Sprite::create("bar.png"));
    DrawList out;
    empty->draw(out, Affine{}, 1);
    EXPECT_TRUE(out.commands.empty());
}

// Hidden subtrees are skipped; opacity and colour reach the command.
TEST_F(CoreTest, RenderWalksTheRunningSceneInDrawingOrder) {
    auto scene = Scene::create();
    auto top = Sprite::create("button.png");
    top->setName("top");
    top->setOpacity(51);
    top->setColor(kRed);
    scene->addChild(std::move(top), 5);
    auto group = std::make_unique<Node>();
    group->addChild(Sprite::create("bar.png"));
    // Kept because the scene is moved into the director below. The group has no image and adds no
    // command itself; only its child bar.png does.
    Node* g = scene->addChild(std::move(group));
    scene->addChild(Sprite::create("bg.png"), -1);
    engine.director().runWithScene(std::move(scene));

    DrawList out;
    engine.render(out);
    ASSERT_EQ(out.commands.size(), 3u);
    EXPECT_EQ(out.commands[0].texture->name, "bg.png");
    EXPECT_EQ(out.commands[1].texture->name, "bar.png");
    EXPECT_EQ(out.commands[2].texture->name, "button.png");
    // 51 / 255 = 0.2.
    EXPECT_NEAR(out.commands[2].alpha, 0.2f, 1e-6f);
    EXPECT_EQ(out.commands[2].color, kRed);

    g->setVisible(false);
    // The same list is passed again: render replaces its contents, otherwise five commands would
    // be counted here.
    engine.render(out);
    ASSERT_EQ(out.commands.size(), 2u);
    EXPECT_EQ(out.commands[1].texture->name, "button.png");
}

namespace {
// The world transform of the single sprite a render draws.
Affine drawnWorld(Engine& e) {
    DrawList out;
    e.render(out);
    // ASSERT cannot be used in a function that returns a value, so the empty case is handled in
    // the return.
    EXPECT_EQ(out.commands.size(), 1u);
    return out.commands.empty() ? Affine{} : out.commands[0].transform;
}
}  // namespace

// Transforms are kept between frames; a change to the node, an ancestor, its
// content size, or an ancestor hidden over the change is still seen.
TEST_F(CoreTest, CachedTransformsFollowEveryChange) {
    auto scene = Scene::create();
    Node* group = scene->addChild(std::make_unique<Node>());
    group->setAnchor({0, 0});
    Node* inner = group->addChild(std::make_unique<Node>());
    inner->setAnchor({0, 0});
    Sprite* s = inner->addChild(Sprite::create("button.png"));  // 100 x 50
    s->setAnchor({0, 0});
    engine.director().runWithScene(std::move(scene));

    // This first render fills the cached transforms that the later changes must invalidate.
    EXPECT_FLOAT_EQ(drawnWorld(engine).tx, 0);
    group->setPosition(10, 20);
    Affine w = drawnWorld(engine);
    EXPECT_FLOAT_EQ(w.tx, 10);
    EXPECT_FLOAT_EQ(w.ty, 20);
    EXPECT_FLOAT_EQ(s->nodeToWorld().tx, 10);

    // A parent's move, seen though the sprite itself did not change.
    inner->setPosition(5, 0);
    // The offsets add up: 10 + 5.
    EXPECT_FLOAT_EQ(drawnWorld(engine).tx, 15);
    group->setScale(2);
    w = drawnWorld(engine);
    EXPECT_FLOAT_EQ(w.a, 2);
    // The group's scale applies to inner's offset but not to its own position: 10 + 2 * 5 = 20.
    EXPECT_FLOAT_EQ(w.tx, 20);

    // Changed while hidden: drawn where it is now once shown again.
    group->setVisible(false);
    DrawList out;
    engine.render(out);
    EXPECT_TRUE(out.commands.empty());
    inner->setRotation(90);
    group->setVisible(true);
    w = drawnWorld(engine);
    // A clockwise quarter turn maps the x axis to -y and the y axis to +x, here doubled by the
    // group's scale.
    EXPECT_NEAR(w.b, -2, 1e-5f);
    EXPECT_NEAR(w.c, 2, 1e-5f);

    // The anchor point moves with the content size.
    s->setRotation(0);
    inner->setRotation(0);
    s->setAnchor({0.5f, 0.5f});
    // The centre anchor shifts the sprite by half its width, 50, which the group doubles to 100.
    // The bounding box is in the parent's space, so it shows the plain -50.
    EXPECT_FLOAT_EQ(drawnWorld(engine).tx, 20 - 100);
    EXPECT_FLOAT_EQ(s->boundingBox().origin.x, -50);
    s->setImage("bar.png");
    const float half = s->contentSize().width / 2;
    // bar.png is 200 wide, so half is 100 and tx becomes 20 - 200 = -180. A transform kept from
    // the old image would still give -80.
    EXPECT_FLOAT_EQ(drawnWorld(engine).tx, 20 - 2 * half);
    EXPECT_FLOAT_EQ(s->boundingBox().origin.x, -half);
}

// A node added under a parent drawn before is placed by that parent's world.
TEST_F(CoreTest, NewChildIsDrawnUnderItsParentsCachedWorld) {
    auto scene = Scene::create();
    Node* group = scene->addChild(std::make_unique<Node>());
    group->setAnchor({0, 0});
    group->setPosition(30, 40);
    engine.director().runWithScene(std::move(scene));
    DrawList out;
    // Renders the empty group once so that its world transform is cached before the child exists.
    engine.render(out);
    EXPECT_TRUE(out.commands.empty());

    Sprite* s = group->addChild(Sprite::create("button.png"));
    s->setAnchor({0, 0});
    Affine w = drawnWorld(engine);
    EXPECT_FLOAT_EQ(w.tx, 30);
    EXPECT_FLOAT_EQ(w.ty, 40);
}

// Drawing passes by subtrees of plain nodes that nothing changed: what joins
// such a subtree later (directly, or inside a subtree built apart) is drawn
// where the chain above it puts it, moves made while passed by included.
TEST_F(CoreTest, QuietPlainSubtreesStillPlaceWhatJoinsThem) {
    auto scene = Scene::create();
    Node* top = scene->addChild(std::make_unique<Node>());
    Node* mid = top->addChild(std::make_unique<Node>());
    Node* low = mid->addChild(std::make_unique<Node>());
    for (Node* n : {top, mid, low}) n->setAnchor({0, 0});
    engine.director().runWithScene(std::move(scene));
    DrawList out;
    engine.render(out);
    engine.render(out);
    EXPECT_TRUE(out.commands.empty());

    top->setPosition(100, 0);
    engine.render(out);
    mid->setPosition(0, 10);
    engine.render(out);
    engine.render(out);
    Sprite* s = low->addChild(Sprite::create("button.png"));
    s->setAnchor({0, 0});
    Affine w = drawnWorld(engine);
    EXPECT_FLOAT_EQ(w.tx, 100);
    EXPECT_FLOAT_EQ(w.ty, 10);

    // Built apart, then attached under the quiet chain.
    auto branch = std::make_unique<Node>();
    branch->setAnchor({0, 0});
    branch->setPosition(1, 2);
    Node* holder = branch->addChild(std::make_unique<Node>());
    holder->setAnchor({0, 0});
    holder->addChild(Sprite::create("button.png"))->setAnchor({0, 0});
    s->setVisible(false);
    top->setScale(2);
    engine.render(out);
    EXPECT_TRUE(out.commands.empty());
    low->addChild(std::move(branch));
    w = drawnWorld(engine);
    EXPECT_FLOAT_EQ(w.a, 2);
    EXPECT_FLOAT_EQ(w.tx, 102);
    EXPECT_FLOAT_EQ(w.ty, 24);
}
