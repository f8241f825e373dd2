// Encodes RGBA pixels as PNG bytes in memory, for tests that need real image
// files of a known size and content.
#pragma once

#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <vector>

namespace testsupport {

// `rgba` holds w * h * 4 bytes, top row first; empty on failure.
inline std::vector<std::uint8_t> encodePng(int w, int h, const std::vector<std::uint8_t>& rgba) {
    png_image img{};
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(w);
    img.height = static_cast<png_uint_32>(h);
    img.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, rgba.data(), 0, nullptr)) return {};
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, rgba.data(), 0, nullptr)) return {};
    out.resize(size);
    return out;
}

// A one-pixel PNG whose header declares w x h: tiny on disk, huge if
// believed. Its header reads whole; its pixel data does not match it.
inline std::vector<std::uint8_t> pngDeclaring(std::uint32_t w, std::uint32_t h) {
    auto bytes = encodePng(1, 1, {1, 2, 3, 255});
    // IHDR's width and height follow the signature, the chunk's length and
    // type; its CRC covers the type and the data.
    for (int i = 0; i < 4; ++i) {
        bytes[16 + i] = static_cast<std::uint8_t>(w >> (24 - 8 * i));
        bytes[20 + i] = static_cast<std::uint8_t>(h >> (24 - 8 * i));
    }
    const auto crc = static_cast<std::uint32_t>(crc32(0, bytes.data() + 12, 17));
    for (int i = 0; i < 4; ++i) bytes[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return bytes;
}

}  // namespace testsupport
