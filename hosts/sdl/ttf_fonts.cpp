/*
 * Opens fonts on demand and measures text with them. A request goes through three stores in turn:
 * open fonts by file and pixel size, files known to fail, and file bytes already read. A failure
 * is remembered for the whole file, so later sizes do not try the disk again. `measure` uses the
 * same fonts that `font` hands out, and so the same rounding of sizes.
 */
#include "hosts/sdl/ttf_fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "platform/log.h"
#include "platform/read_file.h"

namespace hog {

namespace {
constexpr const char* kTag = "sdl";
// Far above any font with the game's few scripts.
constexpr std::size_t kMaxFontFileSize = 32u << 20;
}  // namespace

// The result lies in 1 … 1000: 0.4 gives 1, 24.6 gives 25 and 5000 gives 1000. The cap comes
// before the rounding, so lround never sees a huge value or infinity.
int pixelSize(float point_size) {
    if (!(point_size >= 1)) return 1;  // NaN too
    return static_cast<int>(std::lround(std::min(point_size, 1000.0f)));
}

TtfFonts::TtfFonts(std::string asset_folder) : folder_(std::move(asset_folder)) {
    // TTF_Init counts its callers, so every instance pairs it with TTF_Quit.
    ready_ = TTF_Init() == 0;
    if (!ready_) plat::platformLog(plat::LogPriority::Warn, kTag, "no text: %s", TTF_GetError());
}

// Fonts are closed before TTF_Quit, and `font_bytes_`, which they read from, is destroyed only
// after this body.
TtfFonts::~TtfFonts() {
    for (auto& [key, font] : fonts_) TTF_CloseFont(font);
    if (ready_) TTF_Quit();
}

TTF_Font* TtfFonts::font(const std::string& file, float point_size) {
    if (!ready_ || file.empty()) return nullptr;
    // Keyed by the rounded size, so 23.8 and 24.2 share one font.
    const auto key = std::make_pair(file, pixelSize(point_size));
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    if (missing_.count(file)) return nullptr;
    const std::string path = folder_.empty() ? file : folder_ + "/" + file;
    auto bytes = font_bytes_.find(file);
    if (bytes == font_bytes_.end()) {
        std::vector<std::uint8_t> read;
        std::string error;
        if (!plat::readRegularFile(path, kMaxFontFileSize, read, error)) {
            missing_.insert(file);
            plat::platformLog(plat::LogPriority::Warn, kTag, "font \"%s\" cannot be opened: it %s",
                              path.c_str(), error.c_str());
            return nullptr;
        }
        bytes = font_bytes_.emplace(file, std::move(read)).first;
    }
    SDL_RWops* rw =
        SDL_RWFromConstMem(bytes->second.data(), static_cast<int>(bytes->second.size()));
    // The 1 makes SDL2_ttf close `rw` itself, also when opening fails; the bytes stay with the
    // map.
    TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, key.second) : nullptr;
    if (!f) {
        missing_.insert(file);
        plat::platformLog(plat::LogPriority::Warn, kTag, "font \"%s\" cannot be opened: %s",
                          path.c_str(), TTF_GetError());
        return nullptr;
    }
    fonts_.emplace(key, f);
    return f;
}

// Widest line by the height of the lines together. Empty text counts as one line, and a trailing
// newline adds another. With a font height of 20 and a line skip of 24, three lines are 20 + 2 *
// 24 = 68 high.
plat::Size TtfFonts::measure(const std::string& font_file, float point_size,
                             const std::string& text) {
    TTF_Font* f = font(font_file, point_size);
    if (!f) return approx_.measure(font_file, point_size, text);
    int widest = 0, lines = 0;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        const std::string line = text.substr(start, end == std::string::npos ? end : end - start);
        int w = 0, h = 0;
        if (!line.empty() && TTF_SizeUTF8(f, line.c_str(), &w, &h) == 0)
            widest = std::max(widest, w);
        ++lines;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    const int height = TTF_FontHeight(f) + (lines - 1) * TTF_FontLineSkip(f);
    return {static_cast<float>(widest), static_cast<float>(height)};
}

}  // namespace hog
