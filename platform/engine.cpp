#include "platform/engine.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/log.h"
#include "platform/node.h"
#include "platform/screen.h"

namespace plat {

namespace {
Engine* g_current = nullptr;
App* g_app = nullptr;

// An update may add children: each node's children as they were when its
// turn came are updated, from a stack shared by the whole walk so that a
// frame allocates nothing once it has grown. Leaves push nothing.
void updateTree(Node* node, Ticks dt, std::vector<Node*>& stack) {
    node->update(dt);
    if (node->childCount() == 0) return;
    const std::size_t base = stack.size();
    const std::vector<Node*>& kids = node->childrenView();
    stack.insert(stack.end(), kids.begin(), kids.end());
    const std::size_t end = stack.size();
    for (std::size_t i = base; i < end; ++i) updateTree(stack[i], dt, stack);
    stack.resize(base);
}

// Drawing cannot add children (draw is const), so the list is walked in
// place. Returns whether something under `node` is left stale (hidden nodes
// are not walked), so that a parent is marked clean only when all of it is.
bool drawTree(const Node* node, const Node* parent, float alpha, DrawList& out) {
    if (!node->isVisible()) return node->subtreeStale();
    if (node->quietUnder(parent)) return false;
    const Affine& world = node->refreshDrawnWorld(parent);
    const std::vector<Node*>& kids = node->childrenView();
    bool stale = false;
    std::size_t i = 0;
    for (; i < kids.size() && kids[i]->zOrder() < 0; ++i)
        stale |= drawTree(kids[i], node, alpha, out);
    node->draw(out, world, alpha);
    for (; i < kids.size(); ++i) stale |= drawTree(kids[i], node, alpha, out);
    if (!stale) node->setSubtreeClean();
    return stale;
}

void fillBlack(Size screen, float alpha, DrawList& out) {
    DrawCommand c;
    c.kind = DrawCommand::Kind::Fill;
    c.width = screen.width;
    c.height = screen.height;
    c.color = Color3{0, 0, 0};
    c.alpha = alpha;
    out.commands.push_back(std::move(c));
}
}  // namespace

Engine::Engine(Size visible_size, Backends backends)
    : director_(visible_size),
      store_(std::make_unique<Store>(std::move(backends.store_file))),
      audio_(backends.audio ? backends.audio : &null_audio_),
      ads_(backends.ads ? backends.ads : &null_ads_),
      textures_(backends.images ? backends.images : &null_images_),
      fonts_(backends.fonts ? backends.fonts : &approx_fonts_),
      asset_folder_(std::move(backends.asset_folder)) {
    textures_.setDecodePool(backends.decoder);
}

Engine::~Engine() {
    // Nodes unregister themselves from the current engine as they go, so this
    // one is current while its scenes are destroyed.
    EngineScope scope(*this);
    director_.clear();
}

void Engine::queueTouch(TouchPhase phase, int id, Vec2 screen_point) {
    // An infinite or NaN point passes every bounds test as false and would
    // land somewhere in node space; no host sends one on purpose.
    if (!std::isfinite(screen_point.x) || !std::isfinite(screen_point.y)) {
        platformLog(LogPriority::Warn, "touch", "touch %d at (%g, %g) is not a point, ignored", id,
                    static_cast<double>(screen_point.x), static_cast<double>(screen_point.y));
        return;
    }
    touch_queue_.push_back({phase, id, screen_point});
}

Touch* Engine::liveTouch(int id) {
    for (Touch& t : live_touches_) {
        if (t.id == id) return &t;
    }
    return nullptr;
}

void Engine::deliver(const QueuedTouch& t) {
    Scene* scene = director_.runningScene();
    bool claimed = false;
    auto forget = [this](int id) {
        std::erase_if(live_touches_, [id](const Touch& x) { return x.id == id; });
    };
    if (t.phase == TouchPhase::Began) {
        // A touch that begins during a scene change is dropped whole: its
        // moves and its end go nowhere either.
        if (director_.acceptsTouches()) {
            Touch* touch = liveTouch(t.id);
            if (!touch) touch = &live_touches_.emplace_back();
            *touch = Touch{t.id, t.point, t.point, t.point};
            claimed = touches_.dispatch(scene, TouchPhase::Began, *touch);
        } else {
            forget(t.id);
        }
    } else if (Touch* touch = liveTouch(t.id)) {
        touch->previous_location = touch->location;
        touch->location = t.point;
        if (director_.acceptsTouches()) claimed = touches_.dispatch(scene, t.phase, *touch);
        if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled) forget(t.id);
    }
    if (observer_) observer_->onTouch(t.phase, t.point, claimed);
}

void Engine::step(Ticks dt) {
    director_.applyPendingScene();

    // Handlers may queue further touches; those wait for the next frame.
    touch_batch_.clear();
    touch_batch_.swap(touch_queue_);
    for (const QueuedTouch& t : touch_batch_) deliver(t);

    auto active = [this](const Node* n) { return isActive(n); };
    scheduler_.update(dt, active);
    actions_.update(dt, active);
    for (Scene* s : {director_.outgoingScene(), director_.runningScene()}) {
        if (s && s->isRunning()) updateTree(s, dt, update_stack_);
    }

    director_.advanceTransition(dt);
    now_ += dt;
    ++frames_;
}

void Engine::drawScene(const Scene* scene, float alpha, DrawList& out) const {
    if (scene) drawTree(scene, nullptr, alpha, out);
}

void Engine::render(DrawList& out) const {
    out.clear();
    out.screen = director_.visibleSize();
    const Scene* incoming = director_.runningScene();
    const Scene* outgoing = director_.outgoingScene();
    if (!outgoing) {
        drawScene(incoming, 1, out);
        return;
    }
    float p = director_.transitionProgress();
    if (director_.transition().kind == Transition::Kind::Fade) {
        // Down to black with the old scene, up from black with the new one.
        if (p < 0.5f) {
            drawScene(outgoing, 1, out);
            fillBlack(out.screen, p * 2, out);
        } else {
            drawScene(incoming, 1, out);
            fillBlack(out.screen, (1 - p) * 2, out);
        }
        return;
    }
    drawScene(outgoing, 1, out);
    drawScene(incoming, p, out);
}

bool Engine::isActive(const Node* node) const {
    if (!node) return false;
    // Asked for every action and schedule each frame: the root is compared
    // with the two scenes instead of asking its kind.
    const Node* root = node;
    while (root->parent()) root = root->parent();
    const Scene* running = director_.runningScene();
    const Scene* outgoing = director_.outgoingScene();
    if (root == running) return running->isRunning();
    if (root == outgoing) return outgoing->isRunning();
    return false;
}

Engine& engine() {
    if (!g_current) {
        std::fprintf(stderr, "plat::engine(): no engine installed (missing EngineScope?)\n");
        std::abort();
    }
    return *g_current;
}

Engine* currentEngine() {
    return g_current;
}

EngineScope::EngineScope(Engine& e) : previous_(g_current) {
    g_current = &e;
}
EngineScope::~EngineScope() {
    g_current = previous_;
}

App::App() {
    g_app = this;
}
App::~App() {
    if (g_app == this) g_app = nullptr;
}
App* App::instance() {
    return g_app;
}

}  // namespace plat
