// How every screen lays itself out: the 1024 x 768 design space scaled per
// axis to the visible area, design points, sprites and image buttons at the
// screen's scale, and the screen's touch listener. Written once here, so the
// screens and the level's parts place their nodes the same way.
#pragma once

#include <memory>
#include <string>

#include "platform/menu.h"
#include "platform/node.h"
#include "platform/screen.h"
#include "platform/touch.h"

class ScreenLayout {
public:
    explicit ScreenLayout(plat::Screen& screen) : screen_(screen) {}

    // Reads the visible area; the build routine calls it before placing anything.
    void measure();

    plat::Size visible_size{};
    float scale_x = 0;
    float scale_y = 0;

    // The factor where a node is scaled uniformly.
    float meanScale() const { return (scale_x + scale_y) / 2; }
    plat::Vec2 design(float x, float y) const { return {x * scale_x, y * scale_y}; }
    plat::Vec2 design(plat::Vec2 p) const { return design(p.x, p.y); }
    plat::Vec2 centre() const { return {visible_size.width / 2, visible_size.height / 2}; }

    // A label at the screen's per-axis scale and a design point, not yet added.
    std::unique_ptr<plat::Label> scaledLabel(const char* text, float font_size,
                                             plat::Vec2 design_point, const char* field) const;
    // A sprite at the screen's per-axis scale, named for the field that keeps
    // it, not yet added.
    std::unique_ptr<plat::Sprite> scaledSprite(const std::string& image,
                                               const std::string& field) const;
    // The same, placed at a design point and added to the screen.
    plat::Sprite* addSprite(const std::string& image, plat::Vec2 design_point,
                            const std::string& field, int z = 0) const;
    // A full-screen picture, centred, added without a drawing order.
    plat::Sprite* addBackdrop(const std::string& image, const std::string& field) const;
    // An image button (the same image pressed) alone in its menu, which
    // stands at a design point and listens from the moment it is added.
    plat::ImageButton* addButton(const char* image, plat::ImageButton::Callback callback,
                                 plat::Vec2 design_point, int z, const char* field) const;

    // The screen's touch listener. Only began, moved and ended are bound: a
    // cancelled touch is no tap end.
    plat::TouchListener* listenForTaps() const;

    // The screen the nodes go to, for the parts that add their own.
    plat::Screen& screen() const { return screen_; }

    // The name of element i of an array field: "field[i]".
    static std::string indexed(const char* field, int i) {
        return std::string(field) + "[" + std::to_string(i) + "]";
    }

    static constexpr const char* kFont = "fonts/arial.ttf";

private:
    plat::Screen& screen_;
};
