#include "platform/assets.h"

#include <png.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/log.h"

namespace plat {

namespace {
constexpr const char* kTag = "assets";
}

bool decodePng(const std::uint8_t* data, std::size_t size, Image& out) {
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) {
        png_image_free(&img);
        return false;
    }
    if (img.width == 0 || img.height == 0 || img.width > kMaxImageSide ||
        img.height > kMaxImageSide) {
        png_image_free(&img);
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(img));
    if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr)) {
        png_image_free(&img);
        return false;
    }
    // libpng reports a short or damaged stream as a warning in some versions.
    if (PNG_IMAGE_FAILED(img)) {
        png_image_free(&img);
        return false;
    }
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.rgba = std::move(pixels);
    png_image_free(&img);
    return true;
}

bool PngFolderImageSource::load(const std::string& name, Image& out) {
    if (name.empty()) return false;
    std::filesystem::path path =
        folder_.empty() ? std::filesystem::path(name) : std::filesystem::path(folder_) / name;
    // A folder of that name would make the stream throw rather than fail.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return false;
    auto size = std::filesystem::file_size(path, ec);
    if (ec || size == 0) return false;
    std::ifstream in(path, std::ios::binary);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        return false;
    return decodePng(bytes.data(), bytes.size(), out);
}

const Texture* TextureCache::get(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) return it->second.get();
    auto tex = std::make_unique<Texture>();
    tex->name = name;
    tex->id = static_cast<std::uint32_t>(textures_.size() + 1);
    auto image = std::make_shared<Image>();
    if (source_ && source_->load(name, *image)) {
        tex->width = image->width;
        tex->height = image->height;
        tex->ok = true;
        tex->image = std::move(image);
    } else {
        // Remembered as empty, so the line is written once per name.
        platformLog(LogPriority::Warn, kTag, "cannot load image \"%s\"", name.c_str());
    }
    const Texture* raw = tex.get();
    textures_.emplace(name, std::move(tex));
    return raw;
}

Size ApproxFontMetrics::measure(const std::string& /*font_file*/, float point_size,
                                const std::string& text) {
    std::size_t lines = 1, widest = 0, current = 0;
    for (unsigned char ch : text) {
        if (ch == '\n') {
            ++lines;
            current = 0;
            continue;
        }
        // Count code points, not the bytes of UTF-8 continuations.
        if ((ch & 0xC0) != 0x80) ++current;
        if (current > widest) widest = current;
    }
    float size = point_size > 0 ? point_size : 0;
    return {static_cast<float>(widest) * size * 0.5f, static_cast<float>(lines) * size};
}

}  // namespace plat
