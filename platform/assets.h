// Assets by name from the host's asset folder. The texture cache decodes a
// name once; a missing or unreadable image logs one line naming the file and
// yields an empty texture (size 0), never a crash.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace plat {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4, top row first
};

class ImageSource {
public:
    virtual ~ImageSource() = default;
    // False when the file is missing or cannot be decoded.
    virtual bool load(const std::string& name, Image& out) = 0;
};

// Loads nothing: every image is missing.
class NullImageSource : public ImageSource {
public:
    bool load(const std::string&, Image&) override { return false; }
};

// Reads the asset folder; decodes PNG with libpng.
class PngFolderImageSource : public ImageSource {
public:
    explicit PngFolderImageSource(std::string folder) : folder_(std::move(folder)) {}
    bool load(const std::string& name, Image& out) override;
    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
};

// Larger sides are refused as damage rather than allocated.
inline constexpr int kMaxImageSide = 8192;

// Decodes PNG bytes; false on anything that is not a whole PNG.
bool decodePng(const std::uint8_t* data, std::size_t size, Image& out);

struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    bool ok = false;
    std::uint32_t id = 0;  // stable per name within one engine
    std::shared_ptr<const Image> image;
};

class TextureCache {
public:
    explicit TextureCache(ImageSource* source) : source_(source) {}
    const Texture* get(const std::string& name);
    std::size_t size() const { return textures_.size(); }

private:
    ImageSource* source_;
    std::map<std::string, std::unique_ptr<Texture>> textures_;
};

class FontMetrics {
public:
    virtual ~FontMetrics() = default;
    virtual Size measure(const std::string& font_file, float point_size,
                         const std::string& text) = 0;
};

// Without a font: about half the point size per character, one line height
// per line. Good enough for layout where no font can be opened.
class ApproxFontMetrics : public FontMetrics {
public:
    Size measure(const std::string& font_file, float point_size, const std::string& text) override;
};

}  // namespace plat
