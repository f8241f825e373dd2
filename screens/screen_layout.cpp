/*
 * Turns design coordinates into nodes placed on the screen. measure() fills in the visible size
 * and the two scales that all the builders read, so it has to run before them. The scaled...
 * builders return a node the caller still owns; the add... ones move it into the screen and return
 * a raw pointer to keep.
 */
#include "screens/screen_layout.h"

#include <utility>

#include "platform/director.h"
#include "platform/engine.h"

// An area of 1280 x 720 gives 1.25 and 0.9375, so the design point (512, 384) lands on its centre,
// (640, 360).
void ScreenLayout::measure() {
    visible_size = plat::engine().director().visibleSize();
    scale_x = visible_size.width / 1024;
    scale_y = visible_size.height / 768;
}

std::unique_ptr<plat::Label> ScreenLayout::scaledLabel(const char* text, float font_size,
                                                       plat::Vec2 design_point,
                                                       const char* field) const {
    auto label = plat::Label::create(text, kFont, font_size);
    label->setPosition(design(design_point));
    label->setScale(scale_x, scale_y);
    label->setName(field);
    return label;
}

std::unique_ptr<plat::Sprite> ScreenLayout::scaledSprite(const std::string& image,
                                                         const std::string& field) const {
    auto sprite = plat::Sprite::create(image);
    sprite->setName(field);
    sprite->setScale(scale_x, scale_y);
    return sprite;
}

plat::Sprite* ScreenLayout::addSprite(const std::string& image, plat::Vec2 design_point,
                                      const std::string& field, int z) const {
    auto sprite = scaledSprite(image, field);
    sprite->setPosition(design(design_point));
    return screen_.addChild(std::move(sprite), z);
}

plat::Sprite* ScreenLayout::addBackdrop(const std::string& image, const std::string& field) const {
    auto sprite = scaledSprite(image, field);
    // Uses half the visible size directly, so a backdrop needs no design point.
    sprite->setPosition(centre());
    return screen_.addChild(std::move(sprite));
}

plat::ImageButton* ScreenLayout::addButton(const char* image, plat::ImageButton::Callback callback,
                                           plat::Vec2 design_point, int z,
                                           const char* field) const {
    auto item = plat::ImageButton::create(image, image, std::move(callback));
    // The scale goes on the button and the position on the menu around it; giving both to one node
    // would change how they combine.
    item->setScale(scale_x, scale_y);
    item->setName(field);
    // Taken before the move below, which leaves `item` empty.
    plat::ImageButton* raw = item.get();
    auto menu = plat::Menu::create(std::move(item));
    menu->setPosition(design(design_point));
    screen_.addChild(std::move(menu), z);
    return raw;
}

plat::TouchListener* ScreenLayout::listenForTaps() const {
    plat::TouchListener* listener = screen_.listenForTouches();
    // Clears whatever cancel handler the screen's listener came with; the test covers a null
    // listener, which is passed on to the caller.
    if (listener) listener->onTouchCancelled = nullptr;
    return listener;
}
