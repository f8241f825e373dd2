// Image buttons. Each button lives alone in a one-item menu, whose touch
// listener presses it: on release inside it, whenever it is visible and not
// scaled to 0, whatever its opacity.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/node.h"

namespace plat {

class TouchListener;

class ImageButton : public Node {
public:
    using Callback = std::function<void(Node* sender)>;

    static std::unique_ptr<ImageButton> create(const std::string& normal_image,
                                               const std::string& pressed_image, Callback cb);
    NodeKind kind() const override { return NodeKind::MenuItem; }

    const std::string& imageFile() const { return normal_image_; }
    bool isPressed() const { return pressed_; }
    // Whether a touch at this screen point would press it now.
    bool accepts(Vec2 world) const;
    void activate();

    void draw(DrawList& out, const Affine& world, float alpha) const override;

private:
    friend class Menu;
    std::string normal_image_;
    std::string pressed_image_;
    TextureUse normal_;
    TextureUse pressed_tex_;
    Callback callback_;
    bool pressed_ = false;
};

// Holds one button and registers its own touch listener (scene-graph
// priority) when created. Placed at (0, 0) by default, so the button's
// position is a screen position.
class Menu : public Node {
public:
    static std::unique_ptr<Menu> create(std::unique_ptr<ImageButton> item);
    ~Menu() override;
    NodeKind kind() const override { return NodeKind::Menu; }

    ImageButton* item() const { return item_; }
    // Null once the listener was removed (remove all listeners).
    TouchListener* listener() const;

private:
    ImageButton* item_ = nullptr;
    TouchListener* listener_ = nullptr;
    ImageButton* tracking_ = nullptr;
};

// Binds a screen's member function as a button callback.
template <class T>
ImageButton::Callback bind(T* self, void (T::*method)(Node*)) {
    return [self, method](Node* sender) { (self->*method)(sender); };
}

}  // namespace plat
