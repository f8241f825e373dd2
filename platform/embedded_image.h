// Images embedded in text files, as particle editors store them: base64 of
// gzip or zlib data holding a PNG or a TIFF.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"

namespace plat {

// Inflated data beyond this is refused, so a tiny file cannot expand into
// gigabytes.
inline constexpr std::size_t kMaxInflatedSize = 16u << 20;

// Whitespace is skipped; anything else outside the alphabet fails.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text);

// Inflates gzip or zlib data; fails on a bad or truncated stream or when the
// output would exceed `limit`.
bool inflateData(const std::uint8_t* data, std::size_t size, std::size_t limit,
                 std::vector<std::uint8_t>& out, std::string& error);

// A TIFF as image editors write it, through libtiff: any of its codecs
// (none, LZW, PackBits, deflate and more), strips or tiles, 8 or 16 bits,
// grey or colour, with or without alpha; the first image of the file.
bool decodeTiff(const std::uint8_t* data, std::size_t size, Image& out, std::string& error);

// Base64, then inflate when compressed, then decode by the image's magic bytes.
bool decodeEmbeddedImage(std::string_view base64, Image& out, std::string& error);

}  // namespace plat
