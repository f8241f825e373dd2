/*
 * Stands between the renderer and SDL. Each entry point defined here adds an entry to the current
 * list, if one is set, and then forwards its arguments to SDL's own function, found once through
 * dlsym. Replay uses those same looked-up functions directly, so replayed calls are neither
 * recorded again nor slowed by the wrappers. The current list is one unguarded global, so
 * capturing and rendering belong on one thread.
 */
#include "draw/sdl_capture.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace bench {
namespace {

// The list being recorded into, owned by the caller; null means no capture is running.
std::vector<SdlCall>* g_out = nullptr;

// RTLD_NEXT looks past this executable to the next definition of the name, which is SDL's. Taking
// the function's address in the usual way would give the wrapper below, and forwarding would call
// itself forever. SDL must therefore be a shared library.
template <class F>
F real(const char* name) {
    void* p = dlsym(RTLD_NEXT, name);
    if (!p) {
        std::fprintf(stderr, "sdl_capture: no %s in SDL\n", name);
        std::abort();
    }
    return reinterpret_cast<F>(p);
}

// Each string must name the same function as the type beside it, because the cast in real() checks
// nothing.
struct Real {
    decltype(&::SDL_SetRenderDrawBlendMode) drawBlend =
        real<decltype(drawBlend)>("SDL_SetRenderDrawBlendMode");
    decltype(&::SDL_SetRenderDrawColor) drawColor =
        real<decltype(drawColor)>("SDL_SetRenderDrawColor");
    decltype(&::SDL_RenderClear) clear = real<decltype(clear)>("SDL_RenderClear");
    decltype(&::SDL_SetTextureBlendMode) texBlend =
        real<decltype(texBlend)>("SDL_SetTextureBlendMode");
    decltype(&::SDL_SetTextureColorMod) texColor =
        real<decltype(texColor)>("SDL_SetTextureColorMod");
    decltype(&::SDL_SetTextureAlphaMod) texAlpha =
        real<decltype(texAlpha)>("SDL_SetTextureAlphaMod");
    decltype(&::SDL_RenderCopyExF) copyEx = real<decltype(copyEx)>("SDL_RenderCopyExF");
    decltype(&::SDL_RenderGeometry) geometry = real<decltype(geometry)>("SDL_RenderGeometry");
    decltype(&::SDL_RenderFillRectF) fillRect = real<decltype(fillRect)>("SDL_RenderFillRectF");
};

// Filled on first use and then kept, so the lookups are not repeated for each call. A missing
// function aborts at that point.
const Real& sdl() {
    static const Real r;
    return r;
}

// Returns null when nothing is being recorded, which is what the wrappers test. The pointer is
// good only until the next record, since growing the vector can move its elements.
SdlCall* record(SdlCall::Kind kind) {
    if (!g_out) return nullptr;
    g_out->push_back(SdlCall{kind});
    return &g_out->back();
}

}  // namespace

// Stopping leaves the recorded list untouched; only a new start clears it.
void captureInto(std::vector<SdlCall>* out) {
    if (out) out->clear();
    g_out = out;
}

// The entries keep pointers to the original renderer and textures, which must still exist.
void replay(const std::vector<SdlCall>& calls) {
    const Real& s = sdl();
    for (const SdlCall& c : calls) {
        switch (c.kind) {
            case SdlCall::Kind::DrawBlend:
                s.drawBlend(c.renderer, c.blend);
                break;
            case SdlCall::Kind::DrawColor:
                s.drawColor(c.renderer, c.r, c.g, c.b, c.a);
                break;
            case SdlCall::Kind::Clear:
                s.clear(c.renderer);
                break;
            case SdlCall::Kind::TexBlend:
                s.texBlend(c.texture, c.blend);
                break;
            case SdlCall::Kind::TexColor:
                s.texColor(c.texture, c.r, c.g, c.b);
                break;
            case SdlCall::Kind::TexAlpha:
                s.texAlpha(c.texture, c.a);
                break;
            case SdlCall::Kind::CopyEx:
                // A null source means the whole texture, so has_src keeps that case apart from an
                // actual rectangle. The null centre makes SDL rotate about the middle of the
                // destination.
                s.copyEx(c.renderer, c.texture, c.has_src ? &c.src : nullptr, &c.dst, c.angle,
                         nullptr, c.flip);
                break;
            case SdlCall::Kind::Geometry:
                s.geometry(c.renderer, c.texture, c.vertices.data(),
                           static_cast<int>(c.vertices.size()), c.indices.data(),
                           static_cast<int>(c.indices.size()));
                break;
            case SdlCall::Kind::FillRect:
                s.fillRect(c.renderer, &c.dst);
                break;
        }
    }
}

}  // namespace bench

using bench::record;
using bench::sdl;
using Kind = bench::SdlCall::Kind;

// The SDL entry points the renderer calls, caught here.
extern "C" {

int SDL_SetRenderDrawBlendMode(SDL_Renderer* renderer, SDL_BlendMode mode) {
    if (auto* c = record(Kind::DrawBlend)) c->renderer = renderer, c->blend = mode;
    return sdl().drawBlend(renderer, mode);
}

int SDL_SetRenderDrawColor(SDL_Renderer* renderer, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
    if (auto* c = record(Kind::DrawColor))
        c->renderer = renderer, c->r = r, c->g = g, c->b = b, c->a = a;
    return sdl().drawColor(renderer, r, g, b, a);
}

int SDL_RenderClear(SDL_Renderer* renderer) {
    if (auto* c = record(Kind::Clear)) c->renderer = renderer;
    return sdl().clear(renderer);
}

int SDL_SetTextureBlendMode(SDL_Texture* texture, SDL_BlendMode mode) {
    if (auto* c = record(Kind::TexBlend)) c->texture = texture, c->blend = mode;
    return sdl().texBlend(texture, mode);
}

int SDL_SetTextureColorMod(SDL_Texture* texture, Uint8 r, Uint8 g, Uint8 b) {
    if (auto* c = record(Kind::TexColor)) c->texture = texture, c->r = r, c->g = g, c->b = b;
    return sdl().texColor(texture, r, g, b);
}

int SDL_SetTextureAlphaMod(SDL_Texture* texture, Uint8 alpha) {
    if (auto* c = record(Kind::TexAlpha)) c->texture = texture, c->a = alpha;
    return sdl().texAlpha(texture, alpha);
}

int SDL_RenderCopyExF(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Rect* src,
                      const SDL_FRect* dst, const double angle, const SDL_FPoint* center,
                      const SDL_RendererFlip flip) {
    if (auto* c = record(Kind::CopyEx)) {
        c->renderer = renderer;
        c->texture = texture;
        // The rectangles are copied by value because the caller's own may be gone by the time of
        // the replay.
        if (src) c->src = *src, c->has_src = true;
        if (dst) c->dst = *dst;
        c->angle = angle;
        c->flip = flip;
        if (center) std::fprintf(stderr, "sdl_capture: a centre of rotation is not replayed\n");
    }
    return sdl().copyEx(renderer, texture, src, dst, angle, center, flip);
}

int SDL_RenderGeometry(SDL_Renderer* renderer, SDL_Texture* texture, const SDL_Vertex* vertices,
                       int num_vertices, const int* indices, int num_indices) {
    if (auto* c = record(Kind::Geometry)) {
        c->renderer = renderer;
        c->texture = texture;
        // Copies the arrays for later replay; the vertex and index counts are then taken from the
        // vectors' sizes.
        c->vertices.assign(vertices, vertices + num_vertices);
        if (indices) c->indices.assign(indices, indices + num_indices);
    }
    return sdl().geometry(renderer, texture, vertices, num_vertices, indices, num_indices);
}

int SDL_RenderFillRectF(SDL_Renderer* renderer, const SDL_FRect* rect) {
    if (auto* c = record(Kind::FillRect)) c->renderer = renderer, c->dst = *rect;
    return sdl().fillRect(renderer, rect);
}

}  // extern "C"
