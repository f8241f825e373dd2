// Pieces shared by the particle tests: property lists written from a table of
// keys, compressed and base64-encoded images, an in-memory image source and
// a log recorder.
#pragma once

#include <tiffio.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/assets.h"
#include "platform/log.h"
#include "tests/support/png_bytes.h"
#include "tests/support/scratch_dir.h"

namespace particles_test {

using Bytes = std::vector<std::uint8_t>;

// Key and the whole value element, in file order; a later entry for the same
// key replaces an earlier one.
using Keys = std::vector<std::pair<std::string, std::string>>;

// std::to_string prints a double with six fixed decimals, so real(0.5) gives <real>0.500000</real>
// and anything below half a millionth comes out as zero.
inline std::string real(double v) {
    return "<real>" + std::to_string(v) + "</real>";
}
inline std::string integer(long v) {
    return "<integer>" + std::to_string(v) + "</integer>";
}
// The text goes in unescaped, so a value holding & or < has to be escaped by the caller.
inline std::string str(const std::string& v) {
    return "<string>" + v + "</string>";
}

// Works on its own copy of the list, so one base can feed many variants. A replaced key keeps its
// position and a new one goes to the end, where later changes can find it: two changes for the
// same new key leave one entry with the last value.
inline Keys with(Keys base, const Keys& changes) {
    for (const auto& [k, v] : changes) {
        bool replaced = false;
        for (auto& entry : base) {
            if (entry.first == k) {
                entry.second = v;
                replaced = true;
            }
        }
        if (!replaced) base.emplace_back(k, v);
    }
    return base;
}

// Drops every entry with this key; a key that is not there leaves the list as it was.
inline Keys without(Keys base, const std::string& key) {
    std::erase_if(base, [&](const auto& e) { return e.first == key; });
    return base;
}

// Values are pasted in as they are, so each must already be a complete element such as real,
// integer or str returns. A key listed twice is written twice.
inline std::string plist(const Keys& keys) {
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
        "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
        "<plist version=\"1.0\">\n<dict>\n";
    for (const auto& [k, v] : keys) s += "\t<key>" + k + "</key>\n\t" + v + "\n";
    return s + "</dict>\n</plist>\n";
}

// A steady gravity emitter with no randomness: 50 particles a second that
// live 2 s and rise at 50 points a second.
inline Keys steadyEmitter() {
    // The rate follows from maxParticles over particleLifespan, 100 / 2 = 50 a second, so changing
    // either one changes it. With gravity and all variances at zero, the speed stays at 50.
    return {
        {"configName", str("steady")},
        {"emitterType", real(0)},
        {"maxParticles", real(100)},
        {"duration", real(-1)},
        {"particleLifespan", real(2)},
        {"particleLifespanVariance", real(0)},
        {"angle", real(90)},
        {"angleVariance", real(0)},
        {"speed", real(50)},
        {"speedVariance", real(0)},
        {"gravityx", real(0)},
        {"gravityy", real(0)},
        {"startParticleSize", real(8)},
        {"startParticleSizeVariance", real(0)},
        {"finishParticleSize", real(4)},
        {"finishParticleSizeVariance", real(0)},
        {"startColorRed", real(1)},
        {"startColorGreen", real(0.5)},
        {"startColorBlue", real(0)},
        {"startColorAlpha", real(1)},
        {"finishColorRed", real(1)},
        {"finishColorGreen", real(0.5)},
        {"finishColorBlue", real(0)},
        {"finishColorAlpha", real(0)},
        {"blendFuncSource", integer(770)},
        {"blendFuncDestination", integer(1)},
        {"textureFileName", str("spark.png")},
        {"yCoordFlipped", integer(1)},
    };
}

inline Bytes compress(const Bytes& in, bool gzip) {
    z_stream zs{};
    // 15 window bits ask zlib for its own header and trailer; adding 16 asks for a gzip wrapper
    // instead.
    deflateInit2(&zs, Z_BEST_COMPRESSION, Z_DEFLATED, gzip ? 15 + 16 : 15, 8, Z_DEFAULT_STRATEGY);
    // The bound is taken after the init call, so it reflects the chosen settings. A buffer of at
    // least that size is what lets the single Z_FINISH call below write the whole stream.
    Bytes out(deflateBound(&zs, static_cast<uLong>(in.size())) + 32);
    // zlib may declare next_in without const, but deflate only reads from it.
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    // Cuts the buffer from the bound down to the bytes really written.
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

inline std::string base64(const Bytes& in) {
    static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    // Written as i + 2 < size rather than i < size - 2, because the unsigned subtraction would
    // wrap for inputs shorter than two bytes.
    for (; i + 2 < in.size(); i += 3) {
        std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8) | in[i + 2];
        // Three bytes form 24 bits, taken as four 6-bit digits from the top: shifts 18, 12, 6 and
        // 0.
        for (int s = 18; s >= 0; s -= 6) out += k[(v >> s) & 63];
    }
    // One byte left over: 0x4D becomes 0x4D0000, digits 19 and 16, giving "TQ==". The top digit
    // needs no mask, as v stays below 2^24.
    if (i + 1 == in.size()) {
        std::uint32_t v = in[i] << 16;
        out += {k[v >> 18], k[(v >> 12) & 63], '=', '='};
    } else if (i + 2 == in.size()) {
        // Two bytes left over: 0x4D 0x61 gives digits 19, 22 and 4, so "TWE=".
        std::uint32_t v = (in[i] << 16) | (in[i + 1] << 8);
        out += {k[v >> 18], k[(v >> 12) & 63], k[(v >> 6) & 63], '='};
    }
    return out;
}

// Pixel (x, y) of the test pattern: distinct in every channel.
inline std::uint8_t patternAt(int x, int y, int channel) {
    // The cast wraps modulo 256: (5, 0) in channel 3 is 200 + 180 + 5 = 385, stored as 129. The
    // four channels of one pixel still differ, being 60 apart, but larger images repeat values
    // between pixels.
    return static_cast<std::uint8_t>(x * 40 + y * 7 + channel * 60 + 5);
}

inline Bytes pngOf(int w, int h) {
    Bytes rgba;
    // Rows are outermost and channels innermost, which yields interleaved RGBA.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) rgba.push_back(patternAt(x, y, c));
    return testsupport::encodePng(w, h, rgba);
}

// An uncompressed TIFF of `spp` 8-bit samples per pixel (3 RGB, 4 RGBA), one
// strip per `rows_per_strip` rows, in either byte order; `compression` is
// only written into the tag; `extra_samples` 1 is premultiplied alpha.
inline Bytes tiffOf(int w, int h, int spp, bool big_endian, int rows_per_strip,
                    std::uint32_t compression = 1, std::uint32_t extra_samples = 2) {
    Bytes out;
    auto u16 = [&](std::uint32_t v) {
        if (big_endian)
            out.insert(out.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
        else
            out.insert(out.end(), {std::uint8_t(v), std::uint8_t(v >> 8)});
    };
    // Only the order of the halves is decided here; u16 orders the bytes within each. 0x01020304
    // becomes 01 02 03 04 in big-endian and 04 03 02 01 in little-endian.
    auto u32 = [&](std::uint32_t v) {
        if (big_endian) {
            u16(v >> 16);
            u16(v & 0xffff);
        } else {
            u16(v & 0xffff);
            u16(v >> 16);
        }
    };
    // Rounds up so a short last strip is counted: 5 rows at 2 per strip give (5 + 1) / 2 = 3. Both
    // h and rows_per_strip must be at least 1, since the first strip's offset and count are read
    // below.
    int strips = (h + rows_per_strip - 1) / rows_per_strip;
    std::size_t row = static_cast<std::size_t>(w) * spp;
    // Header, then pixels, then the strip tables, then the directory.
    out.insert(out.end(), big_endian ? std::initializer_list<std::uint8_t>{'M', 'M'}
                                     : std::initializer_list<std::uint8_t>{'I', 'I'});
    u16(42);
    // The directory's position is unknown until everything before it is written, so four zero
    // bytes hold its place and are patched later.
    std::size_t ifd_at_pos = out.size();
    u32(0);
    std::vector<std::uint32_t> offsets, counts;
    for (int s = 0; s < strips; ++s) {
        // The buffer starts at the file's first byte, so its size is also the file offset of
        // whatever is appended next.
        offsets.push_back(static_cast<std::uint32_t>(out.size()));
        // The last strip holds only the rows that remain: with h = 5 and 2 per strip, strip 2 gets
        // min(2, 5 - 4) = 1.
        int rows = std::min(rows_per_strip, h - s * rows_per_strip);
        for (int y = s * rows_per_strip; y < s * rows_per_strip + rows; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < spp; ++c) out.push_back(patternAt(x, y, c));
        counts.push_back(static_cast<std::uint32_t>(rows * row));
    }
    std::uint32_t offsets_at = static_cast<std::uint32_t>(out.size());
    for (auto o : offsets) u32(o);
    std::uint32_t counts_at = static_cast<std::uint32_t>(out.size());
    for (auto c : counts) u32(c);
    std::uint32_t bits_at = static_cast<std::uint32_t>(out.size());
    for (int c = 0; c < spp; ++c) u16(8);

    std::uint32_t ifd = static_cast<std::uint32_t>(out.size());
    // Patched byte by byte because u32 can only append. The first byte takes the top 8 bits (shift
    // 24) in big-endian and the lowest (shift 0) in little-endian.
    for (int i = 0; i < 4; ++i) {
        int shift = big_endian ? 24 - 8 * i : 8 * i;
        out[ifd_at_pos + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(ifd >> shift);
    }
    struct Entry {
        std::uint32_t tag, type, count, value;
    };
    // A directory entry has four bytes for its value. A single 32-bit number sits there directly;
    // several are stored elsewhere and the field holds their offset.
    auto many = [&](std::uint32_t n, std::uint32_t at, std::uint32_t inline_value) {
        return n == 1 ? inline_value : at;
    };
    // TIFF wants directory entries in ascending tag order, so a new one must go in its place; 338
    // can be appended because it is the highest.
    std::vector<Entry> entries = {
        {256, 4, 1, static_cast<std::uint32_t>(w)},
        {257, 4, 1, static_cast<std::uint32_t>(h)},
        {258, 3, static_cast<std::uint32_t>(spp), spp <= 2 ? 8u : bits_at},
        {259, 3, 1, compression},
        {262, 3, 1, spp >= 3 ? 2u : 1u},
        {273, 4, static_cast<std::uint32_t>(strips), many(strips, offsets_at, offsets[0])},
        {277, 3, 1, static_cast<std::uint32_t>(spp)},
        {278, 4, 1, static_cast<std::uint32_t>(rows_per_strip)},
        {279, 4, static_cast<std::uint32_t>(strips), many(strips, counts_at, counts[0])},
        {284, 3, 1, 1},
    };
    if (spp == 4 || spp == 2) entries.push_back({338, 3, 1, extra_samples});
    u16(static_cast<std::uint32_t>(entries.size()));
    for (const auto& e : entries) {
        u16(e.tag);
        u16(e.type);
        u32(e.count);
        // Inline SHORTs fill the value field from its start; two of them
        // (bits per sample of grey and alpha) repeat the one value.
        if (e.type == 3 && e.count * 2 <= 4) {
            // Written as a 32-bit number, 8 would be 00 00 00 08 in big-endian, and a reader
            // taking the first two bytes would see 0.
            u16(e.value);
            u16(e.count == 2 ? e.value : 0);
        } else {
            u32(e.value);
        }
    }
    // A zero offset to the next directory marks this one as the last.
    u32(0);
    return out;
}

// How libtiff itself is to write a test image, as an editor would.
struct TiffLayout {
    int spp = 4;   // 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA
    int bits = 8;  // 8 or 16
    std::uint16_t compression = COMPRESSION_NONE;
    bool tiled = false;  // 16 x 16 tiles, else strips of 4 rows
    bool big_endian = false;
    bool predictor = false;  // horizontal differencing
    bool planar = false;     // one plane per sample
    // Written only when spp is 2 or 4.
    std::uint16_t alpha = EXTRASAMPLE_UNASSALPHA;
};

// A w x h TIFF of patternAt (16-bit samples hold v * 257), written by libtiff
// to a scratch file and read back; empty when libtiff refuses the layout.
inline Bytes tiffWritten(int w, int h, const TiffLayout& l) {
    // A writable array, because mkstemp replaces the X's in place with the name it chose.
    char name[] = "/tmp/hog-tiff-XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) return {};
    ::close(fd);
    // The second letter of the mode fixes the file's byte order, "b" for big-endian and "l" for
    // little-endian, whatever the host uses.
    TIFF* t = TIFFOpen(name, l.big_endian ? "wb" : "wl");
    bool ok = t != nullptr;
    if (t) {
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(w));
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(h));
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, static_cast<std::uint16_t>(l.spp));
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, static_cast<std::uint16_t>(l.bits));
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, l.spp >= 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG,
                     l.planar ? PLANARCONFIG_SEPARATE : PLANARCONFIG_CONTIG);
        // Must come before the predictor: libtiff knows that tag only once a codec that supports
        // it has been selected.
        TIFFSetField(t, TIFFTAG_COMPRESSION, l.compression);
        if (l.predictor) TIFFSetField(t, TIFFTAG_PREDICTOR, PREDICTOR_HORIZONTAL);
        if (l.spp == 2 || l.spp == 4) {
            std::uint16_t extra = l.alpha;
            TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
        }
        // The product is spp either way: RGBA is 4 planes of 1 sample when planar and 1 plane of 4
        // otherwise.
        const int planes = l.planar ? l.spp : 1, per_plane = l.planar ? 1 : l.spp;
        const int bytes_per = l.bits / 8;
        // Sample (x, y, c) of plane p, in the file's own byte order's native form.
        auto put = [&](std::uint8_t* at, int x, int y, int c) {
            const std::uint32_t v = patternAt(x, y, c);
            if (l.bits == 16) {
                const std::uint16_t wide = static_cast<std::uint16_t>(v * 257);
                // Copied in host order, as libtiff does any swapping when it writes. memcpy also
                // avoids assuming that the byte buffer is aligned for 16-bit access.
                std::memcpy(at, &wide, 2);
            } else {
                *at = static_cast<std::uint8_t>(v);
            }
        };
        if (l.tiled) {
            TIFFSetField(t, TIFFTAG_TILEWIDTH, 16u);
            TIFFSetField(t, TIFFTAG_TILELENGTH, 16u);
            std::vector<std::uint8_t> tile(
                static_cast<std::size_t>(16 * 16 * per_plane * bytes_per));
            for (int p = 0; p < planes && ok; ++p)
                for (int ty = 0; ty < h && ok; ty += 16)
                    for (int tx = 0; tx < w && ok; tx += 16) {
                        // The buffer is reused, so without this an edge tile would carry the
                        // previous tile's pixels in its padding. With w = 20, the second tile
                        // fills only columns 16 to 19.
                        std::fill(tile.begin(), tile.end(), 0);
                        for (int y = ty; y < std::min(h, ty + 16); ++y)
                            for (int x = tx; x < std::min(w, tx + 16); ++x)
                                for (int c = 0; c < per_plane; ++c)
                                    put(&tile[static_cast<std::size_t>(
                                            (((y - ty) * 16 + (x - tx)) * per_plane + c) *
                                            bytes_per)],
                                        x, y, l.planar ? p : c);
                        // libtiff finds the tile from the pixel position of its corner and the
                        // plane. A failed write clears ok, which ends all three loops.
                        ok = TIFFWriteTile(t, tile.data(), static_cast<std::uint32_t>(tx),
                                           static_cast<std::uint32_t>(ty), 0,
                                           static_cast<std::uint16_t>(p)) > 0;
                    }
        } else {
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 4u);
            std::vector<std::uint8_t> row(static_cast<std::size_t>(w * per_plane * bytes_per));
            // Planes are outermost and rows ascend, so each strip is written from top to bottom,
            // as compressed strips require.
            for (int p = 0; p < planes && ok; ++p)
                for (int y = 0; y < h && ok; ++y) {
                    for (int x = 0; x < w; ++x)
                        for (int c = 0; c < per_plane; ++c)
                            put(&row[static_cast<std::size_t>((x * per_plane + c) * bytes_per)], x,
                                y, l.planar ? p : c);
                    ok = TIFFWriteScanline(t, row.data(), static_cast<std::uint32_t>(y),
                                           static_cast<std::uint16_t>(p)) > 0;
                }
        }
        // Closing writes out the buffered data and the directory, so it has to happen before the
        // file is read back.
        TIFFClose(t);
    }
    std::ifstream in(name, std::ios::binary);
    Bytes out((std::istreambuf_iterator<char>(in)), {});
    ::unlink(name);
    // After a failed write the file may be partial, so its bytes are dropped.
    return ok ? out : Bytes{};
}

// Serves a few named images of 4x4 white pixels; every other name is missing.
class FakeImages : public plat::ImageSource {
public:
    explicit FakeImages(std::set<std::string> names) : names_(std::move(names)) {}
    // A name not in the set returns false and leaves out untouched.
    bool load(const std::string& name, plat::Image& out) override {
        if (!names_.count(name)) return false;
        out.width = 4;
        out.height = 4;
        // 4 x 4 pixels of 4 channels, 64 bytes of 255: white and fully opaque.
        out.rgba.assign(4 * 4 * 4, 255);
        return true;
    }

private:
    std::set<std::string> names_;
};

struct LogLine {
    plat::LogPriority priority;
    std::string tag;
    std::string text;
};

// Registers itself as the log sink for exactly its own lifetime. The destructor sets the sink to
// null rather than restoring an earlier one, so recorders should not overlap.
class RecordingLog : public plat::LogSink {
public:
    RecordingLog() { plat::setLogSink(this); }
    ~RecordingLog() override { plat::setLogSink(nullptr); }
    void write(plat::LogPriority p, const std::string& tag, const std::string& text) override {
        lines.push_back({p, tag, text});
    }
    // Returns copies in the order logged, so the result stays valid while more lines arrive.
    std::vector<LogLine> tagged(const std::string& tag) const {
        std::vector<LogLine> out;
        for (const auto& l : lines)
            if (l.tag == tag) out.push_back(l);
        return out;
    }
    std::vector<LogLine> lines;
};

// A folder of its own per test, removed afterwards.
using TempFolder = testsupport::ScratchDir;

}  // namespace particles_test
