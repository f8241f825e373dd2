/*
 * Turns base64 text into an Image: the text becomes bytes, the bytes are inflated if they open
 * like gzip or zlib, and the first bytes of the result choose the PNG or the TIFF decoder. A stage
 * that fails ends the call with false and a reason in the error string. TIFF data goes through
 * libtiff, which reads it by way of the callbacks here; they share one MemoryTiff that holds the
 * read position and the first error message.
 */
#include "platform/embedded_image.h"

#include <tiffio.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace plat {

namespace {

constexpr std::array<std::int8_t, 256> makeBase64Table() {
    std::array<std::int8_t, 256> t{};
    // Zero is the value of 'A', so characters outside the alphabet need a mark of their own; '='
    // gets it too.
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
    // The size test comes first because equal reads as many bytes as the magic has.
    return d.size() >= magic.size() && std::equal(magic.begin(), magic.end(), d.begin());
}

// A guess from the first two bytes. 0x78 0x9c passes: the low four bits are 8, the high four are
// 7, and 0x789c is 30876, or 31 * 996. The PNG and TIFF signatures fail, as their first bytes end
// in 9 or 0xd, so a plain image is not sent to inflate.
bool looksCompressed(const std::vector<std::uint8_t>& d) {
    if (startsWith(d, {0x1f, 0x8b})) return true;
    // A zlib header: deflate method and a check value divisible by 31.
    return d.size() >= 2 && (d[0] & 0x0f) == 8 && (d[0] >> 4) <= 7 &&
           ((d[0] << 8) | d[1]) % 31 == 0;
}

constexpr const char* kTiffName = "embedded texture";

// libtiff reading from memory: the embedded bytes, never written.
struct MemoryTiff {
    const std::uint8_t* data;
    std::uint64_t size;
    std::uint64_t pos = 0;
    std::string error;  // libtiff's first complaint
};

tmsize_t tiffRead(thandle_t h, void* buf, tmsize_t n) {
    auto* m = static_cast<MemoryTiff*>(h);
    // A seek may leave the position past the end; returning here keeps the subtraction below from
    // wrapping to a huge count.
    if (n <= 0 || m->pos >= m->size) return 0;
    const std::uint64_t take =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(n), m->size - m->pos);
    std::memcpy(buf, m->data + m->pos, take);
    m->pos += take;
    return static_cast<tmsize_t>(take);
}

tmsize_t tiffWrite(thandle_t, void*, tmsize_t) {
    return -1;
}

toff_t tiffSeek(thandle_t h, toff_t off, int whence) {
    auto* m = static_cast<MemoryTiff*>(h);
    // toff_t is unsigned: a negative offset from the current or last byte
    // arrives wrapped, and wraps back here.
    const std::uint64_t base = whence == SEEK_CUR ? m->pos : whence == SEEK_END ? m->size : 0;
    // With pos 100, an offset of -8 arrives as 2^64 - 8, and the sum wraps to 92.
    const std::uint64_t to = base + off;
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END)
        return static_cast<toff_t>(-1);
    m->pos = to;
    return to;
}

int tiffClose(thandle_t) {
    // The bytes belong to decodeTiff's caller, so there is nothing to release.
    return 0;
}

toff_t tiffSize(thandle_t h) {
    return static_cast<MemoryTiff*>(h)->size;
}

int tiffMap(thandle_t, void**, toff_t*) {
    // Zero tells libtiff that no mapping exists, so it goes through tiffRead.
    return 0;
}

void tiffUnmap(thandle_t, void*, toff_t) {}

int tiffComplaint(TIFF*, void* user, const char* module, const char* fmt, va_list ap) {
    auto* m = static_cast<MemoryTiff*>(user);
    // Only the first message is kept, since later ones tend to be consequences of it. decodeTiff
    // also takes a non-empty error as a sign that the read failed.
    if (m->error.empty()) {
        char text[256];
        std::vsnprintf(text, sizeof text, fmt, ap);
        // The module is often just the name given at the open.
        const bool named = module && *module && std::strcmp(module, kTiffName) != 0;
        m->error = named ? std::string(module) + ": " + text : std::string(text);
    }
    return 1;  // handled: nothing reaches stderr
}

int tiffIgnore(TIFF*, void*, const char*, const char*, va_list) {
    return 1;
}

// Closes the handle and the options on every way out.
struct TiffHandle {
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    TIFF* tif = nullptr;
    ~TiffHandle() {
        // The handle is null when the open failed or was never reached.
        if (tif) TIFFClose(tif);
        TIFFOpenOptionsFree(options);
    }
};

}  // namespace

// Blank text gives an empty vector, not a failure. Padding may be missing, but once a '=' is seen
// only spaces and more '=' may follow.
std::optional<std::vector<std::uint8_t>> decodeBase64(std::string_view text) {
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3);
    std::uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char c : text) {
        if (isSpace(c)) continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        // char may be signed, so without the cast a byte above 127 would index before the table.
        int v = kBase64[static_cast<unsigned char>(c)];
        if (v < 0 || padding) return std::nullopt;
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        // For "TQ", 19 and 16 make 1232 in twelve bits; shifting out four gives 77, the byte 'M',
        // and four bits stay behind. Masking them keeps acc within twelve bits however long the
        // text is.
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

// Replaces the contents of out, which may hold partial output after a failure. Bytes after the end
// of the compressed stream are ignored.
bool inflateData(const std::uint8_t* data, std::size_t size, std::size_t limit,
                 std::vector<std::uint8_t>& out, std::string& error) {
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
            // avail_in is only a uInt, so larger input is handed over in slices.
            std::size_t n = std::min<std::size_t>(size - fed, UINT_MAX);
            zs.next_in = const_cast<Bytef*>(data + fed);
            zs.avail_in = static_cast<uInt>(n);
            fed += n;
        }
        zs.next_out = chunk.data();
        zs.avail_out = static_cast<uInt>(chunk.size());
        rc = inflate(&zs, Z_NO_FLUSH);
        std::size_t produced = chunk.size() - zs.avail_out;
        // Checked before the chunk is appended, so out never grows past the limit.
        if (out.size() + produced > limit) {
            inflateEnd(&zs);
            error = "embedded image inflates beyond " + std::to_string(limit) + " bytes";
            return false;
        }
        out.insert(out.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(produced));
        if (rc == Z_STREAM_END) break;
        // Z_BUF_ERROR means that no progress was possible. With all input used up, another call
        // could not help, so the stream must have been cut short; empty input ends here as well.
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
    // Messages outside a handle (the codecs' registration, say) would go to
    // stderr; the per-handle ones below say what went wrong instead.
    static std::once_flag quiet;
    // These two handlers are global to the process, so other users of libtiff in it are silenced
    // too.
    std::call_once(quiet, [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
    });
    if (!data || size < 8) {
        error = "malformed embedded TIFF";
        return false;
    }
    // Declared before the handle so that it is destroyed after it: closing the TIFF may still call
    // back into this object.
    MemoryTiff mem{data, size, 0, {}};
    TiffHandle h;
    if (!h.options) {
        error = "embedded TIFF cannot be decoded: out of memory";
        return false;
    }
    TIFFOpenOptionsSetErrorHandlerExtR(h.options, tiffComplaint, &mem);
    TIFFOpenOptionsSetWarningHandlerExtR(h.options, tiffIgnore, nullptr);
    // No one buffer of a texture within the limits needs more.
    TIFFOpenOptionsSetMaxSingleMemAlloc(h.options, static_cast<tmsize_t>(4 * kMaxInflatedSize));
    // "m": read through the procedures, never a mapping.
    h.tif = TIFFClientOpenExt(kTiffName, "rm", &mem, tiffRead, tiffWrite, tiffSeek, tiffClose,
                              tiffSize, tiffMap, tiffUnmap, h.options);
    const auto failed = [&](const char* what) {
        error = what;
        if (!mem.error.empty()) error += ": " + mem.error;
        return false;
    };
    if (!h.tif) return failed("malformed embedded TIFF");
    std::uint32_t width = 0, height = 0;
    if (!TIFFGetField(h.tif, TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(h.tif, TIFFTAG_IMAGELENGTH, &height))
        return failed("malformed embedded TIFF");
    // Refused before anything is allocated for the pixels.
    constexpr std::uint64_t kMaxPixels = kMaxInflatedSize / 4;
    if (width == 0 || height == 0 || width > static_cast<std::uint32_t>(kMaxImageSide) ||
        height > static_cast<std::uint32_t>(kMaxImageSide) ||
        static_cast<std::uint64_t>(width) * height > kMaxPixels) {
        error = "embedded TIFF has a bad size (" + std::to_string(width) + " x " +
                std::to_string(height) + ")";
        return false;
    }
    // libtiff's RGBA reading premultiplies unassociated alpha; textures hold
    // straight alpha, so such alpha is passed through as it is, and only
    // alpha stored premultiplied is divided out below.
    bool premultiplied = false;
    std::uint16_t extra_count = 0;
    std::uint16_t* extra = nullptr;
    if (TIFFGetField(h.tif, TIFFTAG_EXTRASAMPLES, &extra_count, &extra) && extra_count > 0) {
        if (extra[0] == EXTRASAMPLE_ASSOCALPHA) {
            premultiplied = true;
        } else if (extra[0] == EXTRASAMPLE_UNASSALPHA) {
            // Copied because extra points into libtiff's own storage, which setting the field
            // replaces. The tag changes only in memory, and premultiplied stays false because the
            // colours were straight all along.
            std::vector<std::uint16_t> as(extra, extra + extra_count);
            as[0] = EXTRASAMPLE_ASSOCALPHA;
            TIFFSetField(h.tif, TIFFTAG_EXTRASAMPLES, extra_count, as.data());
        }
    }
    char why[1024] = "";
    if (!TIFFRGBAImageOK(h.tif, why)) {
        error = std::string("unsupported embedded texture format (TIFF: ") + why + ")";
        return false;
    }
    std::vector<std::uint32_t> raster(static_cast<std::size_t>(width) * height);
    // The zero lets libtiff carry on after a bad strip or tile and still report success, so a
    // recorded message counts as failure too. Rows are asked for top first, as the default is
    // bottom first.
    if (!TIFFReadRGBAImageOriented(h.tif, width, height, raster.data(), ORIENTATION_TOPLEFT, 0) ||
        !mem.error.empty())
        return failed("embedded TIFF cannot be decoded");
    Image img;
    img.width = static_cast<int>(width);
    img.height = static_cast<int>(height);
    img.rgba.resize(raster.size() * 4);
    std::uint8_t* dst = img.rgba.data();
    for (std::uint32_t p : raster) {
        const std::uint32_t a = TIFFGetA(p);
        const std::uint32_t rgb[3] = {TIFFGetR(p), TIFFGetG(p), TIFFGetB(p)};
        for (std::uint32_t v : rgb) {
            // With alpha 128, a stored 64 becomes 64 * 255 / 128 = 127. A colour above its alpha
            // would pass 255 and is capped; at alpha 0 there is nothing to divide by, so the value
            // is kept.
            if (premultiplied && a != 0) v = std::min<std::uint32_t>(255, v * 255 / a);
            *dst++ = static_cast<std::uint8_t>(v);
        }
        *dst++ = static_cast<std::uint8_t>(a);
    }
    // Assigned only now, so a failed decode leaves the caller's image untouched.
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
    // Text of nothing but spaces or padding decodes without error, so it is caught here.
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
    // The two byte orders of TIFF: "II" stores 42 low byte first, "MM" high byte first.
    if (startsWith(bytes, {'I', 'I', 42, 0}) || startsWith(bytes, {'M', 'M', 0, 42})) {
        return decodeTiff(bytes.data(), bytes.size(), out, error);
    }
    error = "unsupported embedded texture format";
    return false;
}

}  // namespace plat
