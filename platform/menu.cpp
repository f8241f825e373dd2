/*
 * Builds image buttons and the menus that press them. A menu takes one button as its child and
 * registers a listener whose callbacks form a small state machine: a touch that hits the button is
 * tracked, moves update the pressed look, and the end activates the button if the touch is still
 * over it. `tracking_` is the state they share, null while no press is under way. The engine must
 * be installed before either create function runs, or the button stays without textures and the
 * menu without a listener.
 */
#include "platform/menu.h"

#include "platform/engine.h"
#include "platform/log.h"
#include "platform/touch.h"

namespace plat {

namespace {
constexpr const char* kTag = "menu";
}

std::unique_ptr<ImageButton> ImageButton::create(const std::string& normal_image,
                                                 const std::string& pressed_image, Callback cb) {
    std::unique_ptr<ImageButton> b(new ImageButton());
    b->normal_image_ = normal_image;
    b->pressed_image_ = pressed_image;
    b->callback_ = std::move(cb);
    Engine* e = currentEngine();
    if (!e) {
        platformLog(LogPriority::Warn, kTag, "button \"%s\" needs a running engine",
                    normal_image.c_str());
        return b;
    }
    b->normal_ = TextureUse(e->textures().get(normal_image));
    // With no pressed image the button keeps its normal look while held.
    b->pressed_tex_ =
        pressed_image.empty() ? b->normal_ : TextureUse(e->textures().get(pressed_image));
    const Texture* t = b->normal_.get();
    b->setContentSize({static_cast<float>(t->width), static_cast<float>(t->height)});
    return b;
}

bool ImageButton::accepts(Vec2 world) const {
    // Opacity is not asked: a button fading in from 0 takes presses at once.
    if (!isVisibleOnScreen() || scaleX() == 0 || scaleY() == 0) return false;
    // boundingBox() lies in the parent's space and already includes the button's own scale and
    // rotation, so the point is taken to the parent's space, not the button's.
    Vec2 p = parent() ? parent()->convertToNodeSpace(world) : world;
    return boundingBox().contains(p);
}

void ImageButton::activate() {
    // The callback may replace the scene or drop listeners; both are deferred,
    // so this button outlives the call.
    if (callback_) callback_(this);
}

void ImageButton::draw(DrawList& out, const Affine& world, float alpha) const {
    drawImage(out, (pressed_ ? pressed_tex_ : normal_).get(), world, alpha);
}

std::unique_ptr<Menu> Menu::create(std::unique_ptr<ImageButton> item) {
    std::unique_ptr<Menu> m(new Menu());
    m->setAnchor({0, 0});
    m->setPosition(0, 0);
    Engine* e = currentEngine();
    if (e) m->setContentSize(e->director().visibleSize());
    if (!item) {
        platformLog(LogPriority::Warn, kTag, "menu without a button");
        return m;
    }
    m->item_ = m->addChild(std::move(item));
    if (!e) {
        platformLog(LogPriority::Warn, kTag, "menu needs a running engine");
        return m;
    }

    Menu* self = m.get();
    auto l = std::make_unique<TouchListener>();
    l->swallow_touches = true;
    l->onTouchBegan = [self](Touch* t, Event*) {
        // A second touch is turned down while one is tracked. item_ needs no null check, as a menu
        // without a button returned before this point.
        if (self->tracking_ || !self->item_->accepts(t->getLocation())) return false;
        self->tracking_ = self->item_;
        self->tracking_->pressed_ = true;
        return true;
    };
    l->onTouchMoved = [self](Touch* t, Event*) {
        if (self->tracking_) self->tracking_->pressed_ = self->tracking_->accepts(t->getLocation());
    };
    l->onTouchEnded = [self](Touch* t, Event*) {
        ImageButton* b = self->tracking_;
        // Cleared before activate(), so the menu is already idle when the callback runs.
        self->tracking_ = nullptr;
        if (!b) return;
        b->pressed_ = false;
        if (b->accepts(t->getLocation())) b->activate();
    };
    l->onTouchCancelled = [self](Touch*, Event*) {
        if (self->tracking_) self->tracking_->pressed_ = false;
        self->tracking_ = nullptr;
    };
    m->listener_ = e->touches().add(self, std::move(l));
    return m;
}

// The listener goes with the node (Node's destructor).
Menu::~Menu() = default;

// listener_ keeps its old value after the listeners are removed elsewhere, so the registered count
// decides whether the pointer may still be handed out.
TouchListener* Menu::listener() const {
    Engine* e = currentEngine();
    return e && listener_ && e->touches().countFor(this) > 0 ? listener_ : nullptr;
}

}  // namespace plat
