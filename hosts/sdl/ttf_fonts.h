// Fonts from the asset folder through SDL2_ttf, opened once per file and point
// size. They measure labels for layout (so label boxes are the size the text
// is drawn) and hand the renderer its fonts.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets.h"

typedef struct _TTF_Font TTF_Font;

namespace hog {

class TtfFonts : public plat::FontMetrics {
public:
    explicit TtfFonts(std::string asset_folder);
    ~TtfFonts() override;
    TtfFonts(const TtfFonts&) = delete;
    TtfFonts& operator=(const TtfFonts&) = delete;

    // Null when SDL2_ttf did not start or the file cannot be opened (logged
    // once per file).
    TTF_Font* font(const std::string& file, float point_size);
    // Falls back on the approximate measure where no font opens.
    plat::Size measure(const std::string& font_file, float point_size,
                       const std::string& text) override;

private:
    std::string folder_;
    bool ready_ = false;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;
    // Each file read once; every size of it opens over these bytes, which
    // SDL2_ttf reads from for as long as the font is open.
    std::map<std::string, std::vector<std::uint8_t>> font_bytes_;
    std::set<std::string> missing_;
    plat::ApproxFontMetrics approx_;
};

// The whole-pixel size a point size opens at.
int pixelSize(float point_size);

}  // namespace hog
