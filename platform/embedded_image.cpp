/*
 * Turns base64 text into an RGBA image in stages: decodeEmbeddedImage decodes the text, inflates
 * the bytes if they look compressed, and picks the PNG or TIFF decoder from the leading bytes. A
 * stage that fails returns false with a message in error, and the later ones are not run. The TIFF
 * part reads file offsets through TiffReader, whose reads do no checks themselves, so a range has
 * to pass in() or an equivalent size test first.
 */
#include "platform/embedded_image.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>

namespace plat {

namespace {

// Maps a character code to its six-bit value, or to -1 outside the alphabet: 'B' gives 1, 'a'
// gives 26, '/' gives 63. Indexes go through unsigned char because a plain char may be negative.
constexpr std::array<std::int8_t, 256> makeBase64Table() {
    std::array<std::int8_t, 256> t{};
    for (auto& v : t) v = -1;
    const char* alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (int i = 0; i < 64; ++i)
        t[static_cast<unsigned char>(alphabet[i])] = static_cast<std::int8_t>(i);
    return t;
}

constexpr auto kBase64 = makeBase64Table();

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool startsWith(const std::vector<std::uint8_t>& d, std::initializer_list<std::uint8_t> magic) {
    return d.size() >= magic.size() && std::equal(magic.begin(), magic.end(), d.begin());
}

// For example, 0x78 0x9c passes: the method is 8, and 0x789c is 30876, which is 31 * 996. Plain
// PNG and TIFF data cannot be mistaken for zlib, since their first bytes 0x89, 'I' and 'M' do not
// have 8 in the low four bits.
bool looksCompressed(const std::vector<std::uint8_t>& d) {
    if (startsWith(d, {0x1f, 0x8b})) return true;
    // A zlib header: deflate method and a check value divisible by 31.
    return d.size() >= 2 && (d[0] & 0x0f) == 8 && (d[0] >> 4) <= 7 &&
           ((d[0] << 8) | d[1]) % 31 == 0;
}

// Little or big endian reads with the bounds already checked by the caller.
struct TiffReader {
    const std::uint8_t* data;
    std::size_t size;
    bool big;

    // Compares by subtraction, after making sure offset <= size, so nothing can wrap. With size
    // 100, offset 96 admits a length of 4 but not 5.
    bool in(std::uint64_t offset, std::uint64_t len) const {
        return offset <= size && len <= size - offset;
    }
    std::uint32_t u16(std::size_t at) const {
        return big ? (data[at] << 8) | data[at + 1] : data[at] | (data[at + 1] << 8);
    }
    std::uint32_t u32(std::size_t at) const {
        // Widened to unsigned first: a byte promotes to int, and shifting one of 0x80 or more by
        // 24 would overflow it.
        std::uint32_t b0 = data[at], b1 = data[at + 1], b2 = data[at + 2], b3 = data[at + 3];
        return big ? (b0 << 24) | (b1 << 16) | (b2 << 8) | b3
                   : b0 | (b1 << 8) | (b2 << 16) | (b3 << 24);
    }
};

struct TiffEntry {
    std::uint32_t type = 0;
    std::uint32_t count = 0;
    std::size_t value_at = 0;  // where the values start
};

// Reads entry values of type BYTE, SHORT or LONG; false on anything else.
bool tiffValues(const TiffReader& r, const TiffEntry& e, std::size_t max_count,
                std::vector<std::uint32_t>& out) {
    // Type codes 1, 3 and 4 are BYTE, SHORT and LONG; width 0 marks the rest as unsupported.
    std::size_t width = e.type == 1 ? 1 : e.type == 3 ? 2 : e.type == 4 ? 4 : 0;
    if (width == 0 || e.count == 0 || e.count > max_count) return false;
    std::size_t at = e.value_at;
    // Values that fit in four bytes sit in the entry itself, otherwise the field holds their
    // offset. Two SHORTs are stored in place, three take 6 bytes and are looked up elsewhere.
    if (static_cast<std::uint64_t>(e.count) * width > 4) at = r.u32(e.value_at);
    if (!r.in(at, static_cast<std::uint64_t>(e.count) * width)) return false;
    out.clear();
    for (std::size_t i = 0; i < e.count; ++i) {
        std::size_t p = at + i * width;
        out.push_back(width == 1 ? r.data[p] : width == 2 ? r.u16(p) : r.u32(p));
    }
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        if (isSpace(c)) continue;
        // Padding is noted but not counted, so "TWE" and "TWE=" decode alike. After it, only more
        // '=' or whitespace is accepted.
        if (c == '=') {
            padding = true;
            continue;
        }
        int v = kBase64[static_cast<unsigned char>(c)];
        if (v < 0 || padding) return std::nullopt;
        // Six bits are added per character and a byte is taken off the top once eight are there.
        // For "TWE=" the values 19, 22 and 4 give 77 after the second character, leaving 4 bits,
        // then 97 after the third: the text "Ma".
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>(acc >> bits));
            acc &= (1u << bits) - 1;
        }
    }
    // One stray character carries only six bits: not a whole byte.
    if (bits >= 6) return std::nullopt;
    return out;
}

bool inflateData(const std::uint8_t* data, std::size_t size, std::size_t limit,
                 std::vector<std::uint8_t>& out, std::string& error) {
    // Zeroing leaves the allocator hooks null, which makes zlib use its own defaults.
    z_stream zs{};
    // 15 + 32: accept a zlib or a gzip header.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) {
        error = "cannot start inflating";
        return false;
    }
    out.clear();
    std::array<std::uint8_t, 16384> chunk{};
    std::size_t fed = 0;
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        if (zs.avail_in == 0 && fed < size) {
            // avail_in is a uInt, so input larger than UINT_MAX has to be fed in parts.
            std::size_t n = std::min<std::size_t>(size - fed, UINT_MAX);
            zs.next_in = const_cast<Bytef*>(data + fed);
            zs.avail_in = static_cast<uInt>(n);
            fed += n;
        }
        zs.next_out = chunk.data();
        zs.avail_out = static_cast<uInt>(chunk.size());
        rc = inflate(&zs, Z_NO_FLUSH);
        std::size_t produced = chunk.size() - zs.avail_out;
        // Tested before appending, so out never grows past the limit; output of exactly limit
        // bytes is accepted.
        if (out.size() + produced > limit) {
            inflateEnd(&zs);
            error = "embedded image inflates beyond " + std::to_string(limit) + " bytes";
            return false;
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(produced));
        if (rc == Z_STREAM_END) break;
        // Z_BUF_ERROR only means that no progress was possible. It is final when the input has run
        // out before the stream's end, which is reported as truncation rather than corruption.
        bool starved = rc == Z_BUF_ERROR && zs.avail_in == 0 && fed == size;
        if ((rc != Z_OK && rc != Z_BUF_ERROR) || starved) {
            inflateEnd(&zs);
            error = starved ? "embedded image data is truncated" : "embedded image data is corrupt";
            return false;
        }
    }
    inflateEnd(&zs);
    return true;
}

bool decodeTiff(const std::uint8_t* data, std::size_t size, Image& out, std::string& error) {
    // Set in advance for the returns below that give no message of their own; cleared on success.
    error = "unsupported embedded texture format (TIFF)";
    if (size < 8) return false;
    TiffReader r{data, size, data[0] == 'M'};
    if (r.u16(2) != 42) return false;
    std::size_t ifd = r.u32(4);
    if (!r.in(ifd, 2)) return false;
    std::size_t count = r.u16(ifd);
    // Covers the whole directory at 12 bytes an entry, so the loop can read entry fields,
    // including the four value bytes, without further checks.
    if (!r.in(ifd + 2, count * 12u)) return false;

    // These values stand when a tag is absent; an absent rows_per_strip ends up as one strip
    // holding the whole image.
    std::uint32_t width = 0, height = 0, compression = 1, photometric = 2, spp = 1, planar = 1;
    std::uint32_t rows_per_strip = UINT32_MAX, extra = 0;
    std::vector<std::uint32_t> bits{8}, offsets, byte_counts, v;
    constexpr std::size_t kMaxStrips = 1u << 16;
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t at = ifd + 2 + i * 12;
        std::uint32_t tag = r.u16(at);
        TiffEntry e{r.u16(at + 2), r.u32(at + 4), at + 8};
        // Reads a tag that must hold exactly one value; a count of 0 or 2 makes the file
        // malformed.
        auto one = [&](std::uint32_t& dst) {
            if (!tiffValues(r, e, 1, v)) return false;
            dst = v[0];
            return true;
        };
        bool ok = true;
        switch (tag) {
            case 256:
                ok = one(width);
                break;
            case 257:
                ok = one(height);
                break;
            case 258:
                ok = tiffValues(r, e, 8, bits);
                break;
            case 259:
                ok = one(compression);
                break;
            case 262:
                ok = one(photometric);
                break;
            case 273:
                ok = tiffValues(r, e, kMaxStrips, offsets);
                break;
            case 277:
                ok = one(spp);
                break;
            case 278:
                ok = one(rows_per_strip);
                break;
            case 279:
                ok = tiffValues(r, e, kMaxStrips, byte_counts);
                break;
            case 284:
                ok = one(planar);
                break;
            case 338:
                ok = tiffValues(r, e, 8, v);
                if (ok) extra = v[0];
                break;
            default:
                break;
        }
        if (!ok) {
            error = "malformed embedded TIFF";
            return false;
        }
    }
    if (compression != 1) {
        error = "unsupported embedded texture format (compressed TIFF)";
        return false;
    }
    // Photometric 1 is greyscale, with one or two samples per pixel, and 2 is RGB, with three or
    // four; planar 1 means the samples are interleaved.
    bool layout_ok = spp >= 1 && spp <= 4 && planar == 1 &&
                     (photometric == 1 || photometric == 2) &&
                     (photometric == 1 ? spp <= 2 : spp >= 3) &&
                     std::all_of(bits.begin(), bits.end(), [](std::uint32_t b) { return b == 8; });
    if (!layout_ok) return false;
    // Four output bytes per pixel keep the RGBA result within kMaxInflatedSize: 2048 x 2048 is the
    // largest square accepted. The product is taken in 64 bits so that it cannot wrap.
    constexpr std::uint64_t kMaxPixels = kMaxInflatedSize / 4;
    if (width == 0 || height == 0 || static_cast<std::uint64_t>(width) * height > kMaxPixels) {
        error = "embedded TIFF has a bad size";
        return false;
    }
    // The lower bound prevents a division by zero, the upper one keeps the rounding sum below from
    // wrapping. Height 100 with 32 rows per strip gives 131 / 32 = 4 strips, the last with 4 rows.
    rows_per_strip = std::clamp<std::uint32_t>(rows_per_strip, 1, height);
    std::size_t strips = (height + rows_per_strip - 1) / rows_per_strip;
    if (offsets.size() < strips) {
        error = "malformed embedded TIFF";
        return false;
    }
    const bool has_alpha = spp == 2 || spp == 4;
    // An extra-sample value of 1 means the colours are already multiplied by alpha.
    const bool premultiplied = has_alpha && extra == 1;
    const std::size_t row_bytes = static_cast<std::size_t>(width) * spp;

    Image img;
    img.width = static_cast<int>(width);
    img.height = static_cast<int>(height);
    img.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    for (std::size_t s = 0; s < strips; ++s) {
        std::size_t first = s * rows_per_strip;
        std::size_t rows = std::min<std::size_t>(rows_per_strip, height - first);
        if (!r.in(offsets[s], static_cast<std::uint64_t>(rows) * row_bytes)) {
            error = "embedded TIFF is truncated";
            return false;
        }
        const std::uint8_t* src = data + offsets[s];
        for (std::size_t px = 0; px < rows * width; ++px, src += spp) {
            std::uint8_t* dst = img.rgba.data() + (first * width + px) * 4;
            std::uint8_t a = has_alpha ? src[spp - 1] : 255;
            for (int c = 0; c < 3; ++c) {
                std::uint32_t value = spp <= 2 ? src[0] : src[c];
                // Undoes the multiplication: colour 64 at alpha 128 becomes 127. The cap handles a
                // colour above its alpha, and alpha 0 is skipped to avoid dividing by zero.
                if (premultiplied && a != 0) value = std::min<std::uint32_t>(255, value * 255 / a);
                dst[c] = static_cast<std::uint8_t>(value);
            }
            dst[3] = a;
        }
    }
    // Assigned only here, so a failed decode leaves the caller's image untouched.
    out = std::move(img);
    error.clear();
    return true;
}

bool decodeEmbeddedImage(std::string_view base64, Image& out, std::string& error) {
    auto raw = decodeBase64(base64);
    if (!raw) {
        error = "embedded image is not valid base64";
        return false;
    }
    // Empty or all-whitespace text decodes without an error, so it is caught here.
    if (raw->empty()) {
        error = "embedded image is empty";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    if (looksCompressed(*raw)) {
        if (!inflateData(raw->data(), raw->size(), kMaxInflatedSize, bytes, error)) return false;
    } else {
        bytes = std::move(*raw);
    }
    if (startsWith(bytes, {0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a})) {
        if (!decodePng(bytes.data(), bytes.size(), out)) {
            error = "embedded PNG cannot be decoded";
            return false;
        }
        return true;
    }
    // The number 42 follows the byte-order mark in that same order, hence the two forms.
    if (startsWith(bytes, {'I', 'I', 42, 0}) || startsWith(bytes, {'M', 'M', 0, 42})) {
        return decodeTiff(bytes.data(), bytes.size(), out, error);
    }
    error = "unsupported embedded texture format";
    return false;
}

}  // namespace plat
