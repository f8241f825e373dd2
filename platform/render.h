// What one frame draws, as a flat list of commands in drawing order. The
// platform builds it; a host's renderer replays it (the SDL host draws it,
// the headless host may ignore it or render it into a screenshot).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace plat {

struct Texture;

struct DrawCommand {
    enum class Kind { Image, Text, Fill };
    Kind kind = Kind::Image;
    const Texture* texture = nullptr;
    // The part of the image drawn, in pixels from its top left (Image).
    float src_x = 0, src_y = 0, src_w = 0, src_h = 0;
    // Maps the content rectangle (0,0)-(width,height), y up, to the screen.
    Affine transform;
    float width = 0;
    float height = 0;
    Color3 color;
    float alpha = 1;        // 0..1, opacity and transition fades combined
    bool additive = false;  // additive blending (particles)
    std::string text;       // Text
    std::string font;       // Text
    float point_size = 0;   // Text
};

class DrawList {
public:
    std::vector<DrawCommand> commands;
    Size screen;
    void clear() { commands.clear(); }
};

}  // namespace plat
