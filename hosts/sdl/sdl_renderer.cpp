#include "hosts/sdl/sdl_renderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <string_view>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "hosts/sdl/ttf_fonts.h"
#include "platform/assets.h"
#include "platform/log.h"

namespace hog {

namespace {

constexpr const char* kTag = "sdl";
// Level clocks and scores make new strings all the time; past this many the
// text cache starts again rather than growing for the whole session.
constexpr std::size_t kMaxTextTextures = 512;

Uint8 alphaByte(float alpha) {
    if (!(alpha > 0)) return 0;
    return static_cast<Uint8>(std::lround(std::min(alpha, 1.0f) * 255.0f));
}

}  // namespace

QuadPlacement placeQuad(const plat::Affine& t, float w, float h, float screen_h) {
    QuadPlacement p;
    // In SDL's y-down space, with the content's own y measured down from its
    // top edge, the linear part is [[a, -c], [-b, d]].
    const double m00 = t.a, m10 = -t.b, m01 = -t.c, m11 = t.d;
    const double sx = std::hypot(m00, m10);
    const double det = m00 * m11 - m01 * m10;
    if (sx < 1e-9 || std::fabs(det) < 1e-9 || !(w > 0) || !(h > 0)) {
        p.empty = true;
        return p;
    }
    const double theta = std::atan2(m10, m00);
    const double cs = std::cos(theta), sn = std::sin(theta);
    // Second column against the rotated y axis: its scale (negative: flipped)
    // and what is left over, the shear.
    const double sy = -sn * m01 + cs * m11;
    const double shear = cs * m01 + sn * m11;
    p.sheared = std::fabs(shear) > 1e-4 * std::max(1.0, std::fabs(sy));
    // The content's centre, (w/2, h/2) either way up.
    const plat::Vec2 c = t.apply({w / 2, h / 2});
    const double cx = c.x, cy = screen_h - c.y;
    const double dw = sx * w, dh = std::fabs(sy) * h;
    p.dst = {static_cast<float>(cx - dw / 2), static_cast<float>(cy - dh / 2),
             static_cast<float>(dw), static_cast<float>(dh)};
    p.angle = theta * 180.0 / std::numbers::pi;
    p.flip = sy < 0 ? SDL_FLIP_VERTICAL : SDL_FLIP_NONE;
    return p;
}

SdlRenderer::SdlRenderer(SDL_Renderer* renderer, TtfFonts* fonts)
    : renderer_(renderer), fonts_(fonts) {
    SDL_RendererInfo info;
    software_ = renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.name &&
                std::string_view(info.name) == "software";
}

SdlRenderer::~SdlRenderer() {
    dropTextures();
}

void SdlRenderer::dropTextures() {
    for (auto& [id, image] : images_)
        if (image.texture) SDL_DestroyTexture(image.texture);
    for (auto& [key, text] : texts_)
        if (text.texture) SDL_DestroyTexture(text.texture);
    images_.clear();
    texts_.clear();
}

const SdlRenderer::ImageTexture& SdlRenderer::imageTexture(const plat::Texture& t) {
    if (auto it = images_.find(t.id); it != images_.end()) {
        it->second.last_draw = draws_;
        // Decoded again while the texture still held it (named anew the
        // same frame it went unused): the copy is not needed.
        if (it->second.texture && t.cached() && t.holdsPixels()) t.releasePixels();
        return it->second;
    }
    SDL_Texture* tex = nullptr;
    bool opaque = false;
    const plat::Image* img = t.pixels();
    if (img && img->width > 0 && img->height > 0 &&
        img->rgba.size() >= static_cast<std::size_t>(img->width) * img->height * 4) {
        opaque = img->opaque;
        // Streaming with the software renderer: locking one there gives its
        // pixels in place, for blendModulated.
        tex = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32,
                                software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                                img->width, img->height);
        if (tex && SDL_UpdateTexture(tex, nullptr, img->rgba.data(), img->width * 4) != 0) {
            SDL_DestroyTexture(tex);
            tex = nullptr;
        }
        // The texture holds its own copy, and the file can be decoded again.
        if (tex)
            t.releasePixels();
        else
            plat::platformLog(plat::LogPriority::Warn, kTag, "image \"%s\" cannot be drawn: %s",
                              t.name.c_str(), SDL_GetError());
    }
    // A failed texture is remembered too, so it logs once.
    return images_
        .emplace(t.id, ImageTexture{tex, draws_, t.cached() ? &t : nullptr, opaque, software_})
        .first->second;
}

void SdlRenderer::dropUnusedImages() {
    for (auto it = images_.begin(); it != images_.end();) {
        const ImageTexture& img = it->second;
        // Failed ones stay, so that they still log once; what this list drew
        // stays, so that its SDL calls stay valid.
        const bool unused = img.cached ? img.cached->users() == 0 && img.last_draw != draws_
                                       : draws_ - img.last_draw >= kIdleDraws;
        if (img.texture && unused) {
            SDL_DestroyTexture(img.texture);
            it = images_.erase(it);
        } else {
            ++it;
        }
    }
}

const SdlRenderer::TextTexture* SdlRenderer::textTexture(const plat::DrawCommand& c) {
    if (!fonts_) return nullptr;
    TextKey key{c.font, pixelSize(c.point_size), c.text};
    if (auto it = texts_.find(key); it != texts_.end()) return &it->second;
    TTF_Font* font = fonts_->font(c.font, c.point_size);
    if (!font) return nullptr;
    if (texts_.size() >= kMaxTextTextures) {
        for (auto& [k, text] : texts_)
            if (text.texture) SDL_DestroyTexture(text.texture);
        texts_.clear();
    }
    // Drawn white once; the colour comes from the colour mod at each draw.
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = c.text.find('\n') == std::string::npos
                         ? TTF_RenderUTF8_Blended(font, c.text.c_str(), white)
                         : TTF_RenderUTF8_Blended_Wrapped(font, c.text.c_str(), white, 0);
    TextTexture out;
    if (s) {
        out.texture = SDL_CreateTextureFromSurface(renderer_, s);
        out.w = s->w;
        out.h = s->h;
        SDL_FreeSurface(s);
    }
    return &texts_.emplace(std::move(key), out).first->second;
}

void SdlRenderer::draw(const plat::DrawList& list) {
    ++draws_;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    const float screen_h = list.screen.height;
    screen_ = list.screen;
    for (const plat::DrawCommand& c : list.commands) {
        switch (c.kind) {
            case plat::DrawCommand::Kind::Image:
                drawImage(c, screen_h);
                break;
            case plat::DrawCommand::Kind::Text:
                drawText(c, screen_h);
                break;
            case plat::DrawCommand::Kind::Fill:
                drawFill(c, screen_h);
                break;
        }
    }
    dropUnusedImages();
}

void SdlRenderer::copy(SDL_Texture* tex, const SDL_Rect& src, int tex_w, int tex_h,
                       const plat::Affine& t, float w, float h, float screen_h,
                       const plat::DrawCommand& c, bool opaque, bool readable) {
    const QuadPlacement p = placeQuad(t, w, h, screen_h);
    if (p.empty) return;
    const Uint8 alpha = alphaByte(c.alpha);
    // An opaque picture blended at alpha 255 gives its own pixels; a plain
    // copy gives them cheaper. Turned quads keep blending: their edges are
    // resampled.
    const bool copy_only = opaque && alpha == 255 && !c.additive && !p.sheared && p.angle == 0 &&
                           p.flip == SDL_FLIP_NONE;
    SDL_SetTextureBlendMode(tex, c.additive  ? SDL_BLENDMODE_ADD
                                 : copy_only ? SDL_BLENDMODE_NONE
                                             : SDL_BLENDMODE_BLEND);
    const bool modulated = alpha != 255 || c.color.r != 255 || c.color.g != 255 || c.color.b != 255;
    if (readable && modulated && !c.additive && !p.sheared && p.angle == 0 &&
        p.flip == SDL_FLIP_NONE && blendModulated(tex, src, p.dst, c.color, alpha))
        return;
    if (!p.sheared) {
        SDL_SetTextureColorMod(tex, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(tex, alpha);
        SDL_RenderCopyExF(renderer_, tex, &src, &p.dst, p.angle, nullptr,
                          static_cast<SDL_RendererFlip>(p.flip));
        return;
    }
    // Rotation and per-axis scale cannot say this one: two triangles instead,
    // coloured through their vertices.
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    const SDL_Color col{c.color.r, c.color.g, c.color.b, alpha};
    const float u0 = static_cast<float>(src.x) / tex_w,
                u1 = static_cast<float>(src.x + src.w) / tex_w;
    const float v0 = static_cast<float>(src.y) / tex_h,
                v1 = static_cast<float>(src.y + src.h) / tex_h;
    auto vertex = [&](float x, float y, float u, float v) {
        const plat::Vec2 q = t.apply({x, y});
        return SDL_Vertex{{q.x, screen_h - q.y}, col, {u, v}};
    };
    // Content y is up, so its top edge (y = h) holds the first pixel row.
    const SDL_Vertex verts[4] = {vertex(0, h, u0, v0), vertex(w, h, u1, v0), vertex(w, 0, u1, v1),
                                 vertex(0, 0, u0, v1)};
    const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(renderer_, tex, verts, 4, indices, 6);
}

namespace {

// Where a 32-bit format keeps its 8-bit channels; alpha -1 when it has none.
struct Channels {
    int r, g, b, a;
};

// x / 255 for any x up to 255 * 255, without a division.
inline unsigned div255(unsigned x) {
    return (x + 1 + (x >> 8)) >> 8;
}

bool channelsOf(const SDL_PixelFormat* f, Channels& out) {
    if (f->BytesPerPixel != 4 || f->Rloss || f->Gloss || f->Bloss) return false;
    if (f->Amask && f->Aloss) return false;
    out = {f->Rshift, f->Gshift, f->Bshift, f->Amask ? f->Ashift : -1};
    return true;
}

struct Mods {
    unsigned r, g, b, a;
};

// One row of RGBA32 pixels (red in the lowest byte on either byte order)
// onto pixels with channels at these shifts; alpha -1: none, left 0.
template <int R, int G, int B, int A>
void blendPixels(const Uint8* __restrict s, Uint32* __restrict o, int n, Mods m) {
    for (int x = 0; x < n; ++x, s += 4) {
        // At alpha 255 SDL's premultiplying step gives the same values, so
        // it is taken for every pixel.
        const unsigned a = div255(s[3] * m.a), keep = 255 - a;
        const unsigned r = div255(div255(s[0] * m.r) * a), g = div255(div255(s[1] * m.g) * a),
                       b = div255(div255(s[2] * m.b) * a);
        const Uint32 d = o[x];
        Uint32 v = (r + div255(keep * ((d >> R) & 0xff))) << R |
                   (g + div255(keep * ((d >> G) & 0xff))) << G |
                   (b + div255(keep * ((d >> B) & 0xff))) << B;
        if constexpr (A >= 0) v |= (a + div255(keep * ((d >> A) & 0xff))) << A;
        o[x] = v;
    }
}

#ifdef __SSE2__
// The same arithmetic on two pixels' channels as 16-bit lanes: every
// product fits, and so does div255's sum.
inline __m128i div255x8(__m128i x) {
    const __m128i one = _mm_set1_epi16(1);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(x, one), _mm_srli_epi16(x, 8)), 8);
}

template <int R, int G, int B, int A>
__m128i blendTwo(__m128i s, __m128i d, __m128i mods) {
    const __m128i t = div255x8(_mm_mullo_epi16(s, mods));
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(t, 0xff), 0xff);
    const __m128i alpha_lanes = _mm_set_epi16(-1, 0, 0, 0, -1, 0, 0, 0);
    const __m128i v255 = _mm_set1_epi16(255);
    // Colour premultiplied; alpha times 255 over 255, itself.
    __m128i p = div255x8(_mm_mullo_epi16(
        t, _mm_or_si128(_mm_andnot_si128(alpha_lanes, a), _mm_and_si128(alpha_lanes, v255))));
    // Into the surface's channel order (lanes by byte position).
    if constexpr (R == 16) p = _mm_shufflehi_epi16(_mm_shufflelo_epi16(p, 0xc6), 0xc6);
    __m128i v = _mm_add_epi16(p, div255x8(_mm_mullo_epi16(_mm_sub_epi16(v255, a), d)));
    if constexpr (A < 0) v = _mm_andnot_si128(alpha_lanes, v);
    return v;
}
#endif

// One row of RGBA32 pixels (red in the lowest byte on either byte order)
// onto pixels with channels at these shifts; alpha -1: none, left 0.
template <int R, int G, int B, int A>
void blendRow(const Uint8* __restrict s, Uint32* __restrict o, int n, Mods m) {
    int x = 0;
#if defined(__SSE2__) && SDL_BYTEORDER == SDL_LIL_ENDIAN
    const __m128i mods =
        _mm_set_epi16(static_cast<short>(m.a), static_cast<short>(m.b), static_cast<short>(m.g),
                      static_cast<short>(m.r), static_cast<short>(m.a), static_cast<short>(m.b),
                      static_cast<short>(m.g), static_cast<short>(m.r));
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= n; x += 4) {
        const __m128i sp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x * 4));
        const __m128i dp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(o + x));
        const __m128i lo =
            blendTwo<R, G, B, A>(_mm_unpacklo_epi8(sp, zero), _mm_unpacklo_epi8(dp, zero), mods);
        const __m128i hi =
            blendTwo<R, G, B, A>(_mm_unpackhi_epi8(sp, zero), _mm_unpackhi_epi8(dp, zero), mods);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o + x), _mm_packus_epi16(lo, hi));
    }
#endif
    blendPixels<R, G, B, A>(s + x * 4, o + x, n - x, m);
}

}  // namespace

// SDL's software renderer, for a picture with colour or alpha modulation,
// takes its generic per-pixel blitter. This is that blitter's arithmetic
// (straight alpha, each step divided by 255 and truncated), for unscaled
// pictures onto the renderer's own surface; the rest goes to SDL.
bool SdlRenderer::blendModulated(SDL_Texture* tex, const SDL_Rect& src, const SDL_FRect& dst,
                                 const plat::Color3& color, Uint8 alpha) {
    if (!software_ || SDL_GetRenderTarget(renderer_) || SDL_RenderIsClipEnabled(renderer_))
        return false;
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    if (sx != 1 || sy != 1) return false;
    SDL_Surface* surface = target_;
    if (!surface) {
        SDL_Window* window = SDL_RenderGetWindow(renderer_);
        surface = window ? SDL_GetWindowSurface(window) : nullptr;
    }
    Uint32 format = 0;
    int access = 0;
    if (!surface || SDL_MUSTLOCK(surface) ||
        SDL_QueryTexture(tex, &format, &access, nullptr, nullptr) != 0 ||
        format != SDL_PIXELFORMAT_RGBA32 || access != SDL_TEXTUREACCESS_STREAMING)
        return false;
    Channels out;
    if (!channelsOf(surface->format, out)) return false;
    // SDL truncates the destination to whole pixels; only the unscaled
    // blit is ours.
    SDL_Rect d{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
               static_cast<int>(dst.h)};
    if (d.w != src.w || d.h != src.h) return false;
    SDL_Rect viewport;
    SDL_RenderGetViewport(renderer_, &viewport);
    d.x += viewport.x;
    d.y += viewport.y;
    // SDL clips to the viewport on the surface, then moves the source along.
    const SDL_Rect whole{0, 0, surface->w, surface->h};
    SDL_Rect clip;
    if (!SDL_IntersectRect(&viewport, &whole, &clip)) return true;
    SDL_Rect shown;
    if (!SDL_IntersectRect(&d, &clip, &shown)) return true;
    const int src_x = src.x + (shown.x - d.x), src_y = src.y + (shown.y - d.y);
    const Mods m{color.r, color.g, color.b, alpha};
    auto row = blendRow<16, 8, 0, -1>;
    if (out.r == 16 && out.g == 8 && out.b == 0 && out.a == 24)
        row = blendRow<16, 8, 0, 24>;
    else if (out.r == 0 && out.g == 8 && out.b == 16 && out.a == 24)
        row = blendRow<0, 8, 16, 24>;
    else if (!(out.r == 16 && out.g == 8 && out.b == 0 && out.a < 0))
        return false;
    SDL_RenderFlush(renderer_);
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(tex, nullptr, &pixels, &pitch) != 0) return false;
    for (int y = 0; y < shown.h; ++y)
        row(static_cast<const Uint8*>(pixels) + (src_y + y) * pitch + src_x * 4,
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                      (shown.y + y) * surface->pitch) +
                shown.x,
            shown.w, m);
    SDL_UnlockTexture(tex);
    return true;
}

namespace {

bool offScreen(const plat::Affine& t, float w, float h, plat::Size screen) {
    const plat::Vec2 corners[4] = {t.apply({0, 0}), t.apply({w, 0}), t.apply({0, h}),
                                   t.apply({w, h})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const plat::Vec2& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    // A pixel's margin for SDL's own rounding.
    return x1 < -1 || y1 < -1 || x0 > screen.width + 1 || y0 > screen.height + 1;
}

}  // namespace

void SdlRenderer::drawImage(const plat::DrawCommand& c, float screen_h) {
    if (!c.texture || !c.texture->ok || alphaByte(c.alpha) == 0) return;
    const int tw = c.texture->width, th = c.texture->height;
    SDL_Rect src;
    src.x = std::clamp(static_cast<int>(std::lround(c.src_x)), 0, tw);
    src.y = std::clamp(static_cast<int>(std::lround(c.src_y)), 0, th);
    src.w = std::clamp(static_cast<int>(std::lround(c.src_w)), 0, tw - src.x);
    src.h = std::clamp(static_cast<int>(std::lround(c.src_h)), 0, th - src.y);
    if (src.w <= 0 || src.h <= 0) return;
    // SDL would clip it all away; skipped, it needs no texture (nor waits for
    // its decoding), as with the thumbnails waiting beside the screen.
    if (offScreen(c.transform, c.width, c.height, screen_)) return;
    const ImageTexture& img = imageTexture(*c.texture);
    SDL_Texture* tex = img.texture;
    if (!tex) return;
    copy(tex, src, tw, th, c.transform, c.width, c.height, screen_h, c, img.opaque, img.readable);
}

void SdlRenderer::drawText(const plat::DrawCommand& c, float screen_h) {
    if (c.text.empty() || alphaByte(c.alpha) == 0) return;
    const TextTexture* text = textTexture(c);
    if (!text || !text->texture) return;
    // Centred on the label's box, so that a box measured by other metrics
    // (the headless host's) still shows the text where the label stands.
    plat::Affine centre;
    centre.tx = (c.width - static_cast<float>(text->w)) / 2;
    centre.ty = (c.height - static_cast<float>(text->h)) / 2;
    const SDL_Rect src{0, 0, text->w, text->h};
    copy(text->texture, src, text->w, text->h, centre.then(c.transform),
         static_cast<float>(text->w), static_cast<float>(text->h), screen_h, c, false, false);
}

void SdlRenderer::drawFill(const plat::DrawCommand& c, float screen_h) {
    const Uint8 alpha = alphaByte(c.alpha);
    if (alpha == 0) return;
    const plat::Vec2 corners[4] = {c.transform.apply({0, 0}), c.transform.apply({c.width, 0}),
                                   c.transform.apply({0, c.height}),
                                   c.transform.apply({c.width, c.height})};
    float x0 = corners[0].x, x1 = x0, y0 = corners[0].y, y1 = y0;
    for (const auto& p : corners) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    const SDL_FRect r{x0, screen_h - y1, x1 - x0, y1 - y0};
    SDL_SetRenderDrawBlendMode(renderer_, c.additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer_, c.color.r, c.color.g, c.color.b, alpha);
    SDL_RenderFillRectF(renderer_, &r);
}

}  // namespace hog
