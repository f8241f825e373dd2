// Replays the platform's DrawList with an SDL_Renderer: image quads with
// their transform, source rectangle, colour, opacity and blending; text
// through SDL2_ttf; fills. Textures are made on first use; an image's decoded
// pixels are let go once uploaded, and its texture as soon as no node names
// the picture (pictures not from the cache: when not drawn for a while).
// Opaque pictures at full opacity are copied, not blended: the same pixels.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <unordered_map>

#include "platform/render.h"

namespace hog {

class TtfFonts;

// Where SDL_RenderCopyEx puts a content rectangle (w x h, y up) that `t` maps
// into a screen `screen_h` high: the destination before rotation, the angle
// clockwise about its centre, and the flips. `sheared` when no rotation and
// per-axis scale give `t` (the quad is then drawn as geometry).
struct QuadPlacement {
    SDL_FRect dst{};
    double angle = 0;
    int flip = SDL_FLIP_NONE;
    bool sheared = false;
    bool empty = false;  // scaled to nothing
};
QuadPlacement placeQuad(const plat::Affine& t, float w, float h, float screen_h);

class SdlRenderer {
public:
    // `fonts` may be null: text is then left out.
    SdlRenderer(SDL_Renderer* renderer, TtfFonts* fonts);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    // Clears to black and draws the list; the caller presents.
    void draw(const plat::DrawList& list);
    // Forgets every texture (the renderer lost them, as Android does).
    void dropTextures();
    // For a software renderer made with SDL_CreateSoftwareRenderer: the
    // surface it draws on (a window's is found on its own). Pictures drawn
    // with colour or alpha modulation are then blended into it here: SDL's
    // own loop for those is several times slower, with the same arithmetic.
    void blendInto(SDL_Surface* target) { target_ = target; }
    std::size_t textureCount() const { return images_.size() + texts_.size(); }
    // Draws a picture made in memory (which no cache counts users of) may go
    // undrawn before its texture is let go: about half a minute at 60 Hz.
    static constexpr std::uint64_t kIdleDraws = 1800;

private:
    struct TextTexture {
        SDL_Texture* texture = nullptr;
        int w = 0, h = 0;
    };
    struct ImageTexture {
        SDL_Texture* texture = nullptr;
        std::uint64_t last_draw = 0;
        // The cache's record, which outlives the nodes naming it; else null.
        const plat::Texture* cached = nullptr;
        bool opaque = false;
        bool readable = false;  // streaming, so its pixels can be locked
    };
    const ImageTexture& imageTexture(const plat::Texture& t);
    void dropUnusedImages();
    const TextTexture* textTexture(const plat::DrawCommand& c);
    void drawImage(const plat::DrawCommand& c, float screen_h);
    void drawText(const plat::DrawCommand& c, float screen_h);
    void drawFill(const plat::DrawCommand& c, float screen_h);
    void copy(SDL_Texture* tex, const SDL_Rect& src, int tex_w, int tex_h, const plat::Affine& t,
              float w, float h, float screen_h, const plat::DrawCommand& c, bool opaque,
              bool readable);

    bool blendModulated(SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst,
                        const plat::Color3& color, Uint8 alpha);
    SDL_Renderer* renderer_;
    TtfFonts* fonts_;
    bool software_ = false;
    SDL_Surface* target_ = nullptr;
    std::unordered_map<std::uint32_t, ImageTexture> images_;
    std::uint64_t draws_ = 0;
    plat::Size screen_;  // of the list being drawn
    using TextKey = std::tuple<std::string, int, std::string>;
    std::map<TextKey, TextTexture> texts_;
};

}  // namespace hog
