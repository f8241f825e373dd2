/*
 * Turns PNG data into RGBA pixels and keeps one texture record per name, whose pixels can come and
 * go while the record stays. TextureCache::get asks its ImageSource for a new name once and
 * remembers the result, failures included. When only a size comes back, the pixels follow later,
 * from a pool job begun in startDecode or decoded directly in Texture::pixels. TextureUse counts
 * the claims on a texture, and keepWithinBudget drops the least recently used pixels that nobody
 * claims and a source can decode again. The cache's clock_, copied into last_use_ at each use,
 * gives that order.
 */
#include "platform/assets.h"

#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <new>

#include "platform/decode_pool.h"
#include "platform/log.h"
#include "platform/read_file.h"

namespace plat {

namespace {
constexpr const char* kTag = "assets";
}

namespace {

// The size check shared by the whole decode and the header read.
bool sizeWithinLimits(const png_image& img, Image& out) {
    if (img.width == 0 || img.height == 0) {
        out.error = "is not a PNG";
        return false;
    }
    if (img.width > static_cast<png_uint_32>(kMaxImageSide) ||
        img.height > static_cast<png_uint_32>(kMaxImageSide)) {
        out.error = format("declares %u x %u pixels, more than the %d x %d allowed",
                           static_cast<unsigned>(img.width), static_cast<unsigned>(img.height),
                           kMaxImageSide, kMaxImageSide);
        return false;
    }
    return true;
}

}  // namespace

// An empty buffer counts as opaque, as no pixel contradicts it.
bool allOpaque(const std::vector<std::uint8_t>& rgba) {
    // Four bytes a pixel, alpha last; ANDed in blocks so that it vectorises.
    const std::size_t n = rgba.size() / 4;
    // A bit once cleared stays cleared: a single alpha of 254 gives 0xFF & 0xFE = 0xFE, so the
    // final comparison fails whatever the other pixels hold.
    std::uint8_t all = 0xFF;
    for (std::size_t i = 0; i < n; ++i) all &= rgba[i * 4 + 3];
    return all == 0xFF;
}

bool decodePng(const std::uint8_t* data, std::size_t size, Image& out) {
    // The length test comes before png_sig_cmp, which reads all eight signature bytes.
    if (!data || size < 8 || png_sig_cmp(data, 0, 8) != 0) {
        out.error = "is not a PNG";
        return false;
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, data, size)) {
        out.error = "is not a PNG";
        png_image_free(&img);
        return false;
    }
    if (!sizeWithinLimits(img, out)) {
        png_image_free(&img);
        return false;
    }
    // Set after the header is read, which fills in the file's own format, and before
    // PNG_IMAGE_SIZE, which depends on it. libpng then converts grey, palette or 16-bit files to
    // four bytes a pixel, so a 2 x 3 picture needs 24 bytes.
    img.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels;
    try {
        pixels.resize(PNG_IMAGE_SIZE(img));
    } catch (const std::bad_alloc&) {
        // Drawn as missing rather than ending the game.
        out.error = "does not fit in memory";
        png_image_free(&img);
        return false;
    }
    if (!png_image_finish_read(&img, nullptr, pixels.data(), 0, nullptr) ||
        // libpng reports a short or damaged stream as a warning in some versions.
        PNG_IMAGE_FAILED(img)) {
        out.error = "has damaged pixel data";
        png_image_free(&img);
        return false;
    }
    // The size and pixels of `out` are touched only from here on; a failed decode changes nothing
    // but `out.error`.
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.rgba = std::move(pixels);
    out.error.clear();
    out.opaque = allOpaque(out.rgba);
    png_image_free(&img);
    return true;
}

bool readPngSize(const std::string& path, Image& out) {
    const int fd = openRegularFile(path, out.error);
    if (fd < 0) return false;
    // Once fdopen succeeds the stream owns the descriptor and fclose closes both; only when it
    // fails must the descriptor be closed by itself.
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        ::close(fd);
        out.error = "cannot be read";
        return false;
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    // Reads the chunks up to the first image data, checking their CRCs.
    const bool read = png_image_begin_read_from_stdio(&img, file) != 0;
    // Freed before the stream is closed, since libpng's read state refers to it. The width and
    // height are plain fields of `img` and stay readable below.
    png_image_free(&img);
    std::fclose(file);
    if (!read) {
        out.error = "is not a PNG";
        return false;
    }
    if (!sizeWithinLimits(img, out)) return false;
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    // Empty pixels tell TextureCache::get that only the size was read.
    out.rgba.clear();
    out.error.clear();
    return true;
}

std::string PngFolderImageSource::path(const std::string& name) const {
    if (name.empty()) return {};
    if (folder_.empty()) return name;
    return (std::filesystem::path(folder_) / name).string();
}

bool PngFolderImageSource::load(const std::string& name, Image& out) {
    const std::string file = path(name);
    std::vector<std::uint8_t> bytes;
    if (!readRegularFile(file, kMaxImageFileSize, bytes, out.error)) return false;
    return decodePng(bytes.data(), bytes.size(), out);
}

bool PngFolderImageSource::loadSize(const std::string& name, Image& out) {
    if (decode_ == Decode::AtOnce) return load(name, out);
    return readPngSize(path(name), out);
}

const Image* Texture::pixels() const {
    if (cache_) last_use_ = ++cache_->clock_;
    if (image) return image.get();
    if (!ok || broken_ || !source_) return nullptr;
    auto img = std::make_shared<Image>();
    // Moving the job out leaves pending_ null, so a decode ahead is taken once; after a later
    // release, the pixels come from a new job or from the source.
    std::shared_ptr<DecodeJob> job = std::move(pending_);
    const bool loaded = job ? job->take(*img) : source_->load(name, *img);
    // Another size than the header's would not match the hit boxes given out.
    if (loaded && img->width == width && img->height == height &&
        img->rgba.size() == pixelBytes()) {
        opaque_ = img->opaque;
        image = std::move(img);
        // A job's bytes were already counted when it was submitted, but a decode made here adds
        // new ones. Passing `this` keeps the trim from freeing the pixels about to be returned.
        if (cache_ && !job) cache_->keepWithinBudget(this);
        return image.get();
    }
    // Remembered, so the line is written once per name.
    broken_ = true;
    // The order matters: a message filled in here stops the next line from blaming a changed size.
    if (img->error.empty() && img->rgba.empty()) img->error = "has damaged pixel data";
    if (img->error.empty()) img->error = "has changed size since it was first read";
    platformLog(LogPriority::Warn, kTag, "cannot decode image \"%s\": %s", name.c_str(),
                img->error.c_str());
    return nullptr;
}

// A pointer obtained earlier from pixels() is good afterwards only if someone else shares the
// image.
bool Texture::releasePixels() const {
    // Pictures made in memory have nowhere to be decoded from again.
    if (!source_ || !(image || pending_)) return false;
    image.reset();
    pending_.reset();
    return true;
}

void TextureUse::acquire() {
    if (!t_) return;
    // Only the step from 0 to 1 tells the cache; further claims just raise the count.
    if (t_->users_++ == 0 && t_->cache_) t_->cache_->used(*t_);
}

void TextureUse::release() {
    // The decrement must stay ahead of the cache test, or textures without a cache would never be
    // counted down.
    if (t_ && --t_->users_ == 0 && t_->cache_ && t_->holdsPixels()) t_->cache_->keepWithinBudget();
    t_ = nullptr;
}

void TextureCache::used(const Texture& t) {
    t.last_use_ = ++clock_;
    // Named again after its pixels went (its screen left): decoded ahead once more.
    if (!t.image && !t.pending_) startDecode(t);
}

void TextureCache::startDecode(const Texture& t) {
    if (!pool_ || !t.ok || t.broken_ || !t.source_ || !t.source_->decodesOnAnyThread()) return;
    t.pending_ = pool_->submit(*t.source_, t.name);
    // The new job counts towards the budget at once. Its texture has just been given the newest
    // last_use_, so it is the last candidate to be dropped.
    keepWithinBudget();
}

const Texture* TextureCache::get(const std::string& name) {
    auto it = textures_.find(name);
    if (it != textures_.end()) {
        it->second->last_use_ = ++clock_;
        return it->second.get();
    }
    auto tex = std::make_unique<Texture>();
    tex->name = name;
    // Ids start at 1, and stay unique because entries are only ever added to the map.
    tex->id = static_cast<std::uint32_t>(textures_.size() + 1);
    tex->cache_ = this;
    tex->last_use_ = ++clock_;
    Image image;
    if (source_ && source_->loadSize(name, image)) {
        tex->width = image.width;
        tex->height = image.height;
        tex->ok = true;
        tex->source_ = source_;
        if (!image.rgba.empty()) {
            tex->opaque_ = image.opaque;
            tex->image = std::make_shared<const Image>(std::move(image));
        }
    } else {
        // Remembered as empty, so the line is written once per name.
        if (image.error.empty()) image.error = "cannot be read";
        platformLog(LogPriority::Warn, kTag, "cannot load image \"%s\": %s", name.c_str(),
                    image.error.c_str());
    }
    const Texture* raw = tex.get();
    textures_.emplace(name, std::move(tex));
    // Comes after the emplace, because the budget check inside startDecode sums over the map and
    // would miss a texture not yet in it.
    if (!raw->image) startDecode(*raw);
    return raw;
}

// Decodes under way are left out here, though decodedBytes counts them.
std::size_t TextureCache::decodedCount() const {
    std::size_t n = 0;
    for (const auto& [name, tex] : textures_)
        if (tex->image) ++n;
    return n;
}

std::size_t TextureCache::decodedBytes() const {
    std::size_t bytes = 0;
    for (const auto& [name, tex] : textures_)
        if (tex->holdsPixels()) bytes += tex->pixelBytes();
    return bytes;
}

void TextureCache::setBudget(std::size_t bytes) {
    budget_ = bytes;
    keepWithinBudget();
}

// With the default 16 MiB, five unclaimed 1024 x 768 pictures (3 MiB each) fit; a sixth makes 18
// MiB, so the oldest goes and 15 remain.
void TextureCache::keepWithinBudget(const Texture* keep) {
    std::size_t held = decodedBytes();
    while (held > budget_) {
        Texture* oldest = nullptr;
        for (const auto& [name, tex] : textures_) {
            // Only what can be decoded again, and nothing a scene names.
            if (tex.get() == keep || tex->users_ > 0 || !tex->source_ || !tex->holdsPixels())
                continue;
            if (!oldest || tex->last_use_ < oldest->last_use_) oldest = tex.get();
        }
        // Everything left is claimed, kept or impossible to decode again, so the total may stay
        // above the budget.
        if (!oldest) return;
        oldest->releasePixels();
        // Releasing keeps the width and height, so pixelBytes still gives the amount just freed.
        held -= oldest->pixelBytes();
    }
}

// "ab\nc" at size 20 has a widest line of 2 and two lines, giving 20 x 40. Empty text is still one
// line high, and a trailing newline adds a line.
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
