// Shared pieces of the SDL host's tests: a log that records, a software
// surface to render on, images of solid colours and a scratch folder.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets.h"
#include "platform/log.h"

namespace sdltest {

struct LogRecord : plat::LogSink {
    LogRecord() : previous(&plat::logSink()) { plat::setLogSink(this); }
    ~LogRecord() override { plat::setLogSink(previous == this ? nullptr : previous); }
    void write(plat::LogPriority, const std::string& tag, const std::string& text) override {
        lines.push_back(tag + ": " + text);
    }
    int count(const std::string& needle) const {
        int n = 0;
        for (const auto& l : lines) n += l.find(needle) != std::string::npos;
        return n;
    }
    plat::LogSink* previous;
    std::vector<std::string> lines;
};

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A software renderer on an RGBA surface; pixels are read with y down.
struct Surface {
    Surface(int w, int h) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = surface ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    }
    ~Surface() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    Rgba at(int x, int y) const {
        const auto* p =
            static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch + x * 4;
        return {p[0], p[1], p[2], p[3]};
    }
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
};

// An image whose rows are given top first, one colour per row band.
inline std::shared_ptr<plat::Image> bands(int w, int h, const std::vector<Rgba>& rows) {
    auto img = std::make_shared<plat::Image>();
    img->width = w;
    img->height = h;
    img->rgba.resize(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        const Rgba c =
            rows[static_cast<std::size_t>(y) * rows.size() / static_cast<std::size_t>(h)];
        for (int x = 0; x < w; ++x) {
            auto* p = &img->rgba[static_cast<std::size_t>((y * w + x) * 4)];
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    }
    return img;
}

inline std::string assetDir() {
    return std::string(HOG_BINARY_DIR) + "/assets";
}

// A fresh folder in the build tree, named for the test: not in /tmp, where
// another checkout's run of the same test would share it.
inline std::filesystem::path scratch(const std::string& name) {
    auto dir = std::filesystem::path(HOG_BINARY_DIR) / "tests/scratch" / ("sdl_" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace sdltest
