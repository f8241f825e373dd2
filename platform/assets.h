// Assets by name from the host's asset folder. The texture cache reads a
// name once; a missing or unreadable image logs one line naming the file and
// yields an empty texture (size 0), never a crash. Sources that can read a
// picture's size alone leave its pixels to be decoded on first use.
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
    std::string error;               // why a load failed, for the log line
    // Every alpha 255, so drawing it at full opacity may copy instead of blend.
    bool opaque = false;
};

// Whether every pixel of `rgba` has alpha 255.
bool allOpaque(const std::vector<std::uint8_t>& rgba);

class ImageSource {
public:
    virtual ~ImageSource() = default;
    // True when load() may run on a worker thread while the game runs.
    virtual bool decodesOnAnyThread() const { return false; }
    // False when the file is missing or cannot be decoded.
    virtual bool load(const std::string& name, Image& out) = 0;
    // The size, and the pixels only when the source decodes at once (then
    // `out.rgba` is filled); false when the file is missing or unreadable.
    virtual bool loadSize(const std::string& name, Image& out) { return load(name, out); }
};

// Loads nothing: every image is missing.
class NullImageSource : public ImageSource {
public:
    bool load(const std::string&, Image&) override { return false; }
};

// Reads the asset folder; decodes PNG with libpng.
class PngFolderImageSource : public ImageSource {
public:
    // OnFirstUse reads only the header at loadSize: hosts that never draw
    // skip the decoding, and those that do decode what they draw.
    enum class Decode { AtOnce, OnFirstUse };
    explicit PngFolderImageSource(std::string folder, Decode decode = Decode::AtOnce)
        : folder_(std::move(folder)), decode_(decode) {}
    bool load(const std::string& name, Image& out) override;
    bool loadSize(const std::string& name, Image& out) override;
    // Reads files and decodes; no state of its own changes.
    bool decodesOnAnyThread() const override { return true; }
    const std::string& folder() const { return folder_; }

private:
    std::string path(const std::string& name) const;
    std::string folder_;
    Decode decode_;
};

// A picture that declares a larger side is refused before anything is
// allocated for it (drawn as missing): the pack's largest is 1024 x 768, and
// 4096 is as large a texture as many phones can hold. At most 64 MiB each.
inline constexpr int kMaxImageSide = 4096;
// Far above any picture within the side limit, compressed or not.
inline constexpr std::size_t kMaxImageFileSize = 128u << 20;

// Decodes PNG bytes; false on anything that is not a whole PNG within the
// limits, with `out.error` saying why.
bool decodePng(const std::uint8_t* data, std::size_t size, Image& out);
// The size from a PNG file's header (IHDR and the chunks before the data),
// without decoding; false when that much is not a PNG within the limits, or
// the path is not a regular file (`out.error` says which).
bool readPngSize(const std::string& path, Image& out);

class DecodeJob;
class DecodePool;
class TextureCache;

struct Texture {
    std::string name;
    int width = 0;  // from the file's header: the hit box even before decoding
    int height = 0;
    bool ok = false;
    std::uint32_t id = 0;  // stable per name within one engine
    // Set here for pictures made in memory; the cache's decoded copy otherwise.
    mutable std::shared_ptr<const Image> image;
    // What its decoded pixels take, RGBA at the header's size.
    std::size_t pixelBytes() const {
        return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
    }

    // Decodes on first call when only the size was read, or waits for the
    // worker that decodes it. Null when there are no pixels: a file whose
    // data is broken logs one line, once.
    const Image* pixels() const;
    // Frees the decoded copy when it can be decoded again (the record and its
    // size stay, so pointers to it remain good); true if it freed one.
    bool releasePixels() const;
    // Whether decoded pixels (or a decode under way) are held now.
    bool holdsPixels() const { return image || pending_; }
    // Known once decoded: every pixel has alpha 255.
    bool opaque() const { return opaque_; }
    // How many nodes (and holds) name this picture now. Drawing hosts may let
    // go of their copy of a picture nobody names.
    int users() const { return users_; }
    // From the texture cache: outlives every node that names it.
    bool cached() const { return cache_ != nullptr; }

private:
    friend class TextureCache;
    friend class TextureUse;
    ImageSource* source_ = nullptr;  // where the pixels can be decoded again
    TextureCache* cache_ = nullptr;
    mutable std::shared_ptr<DecodeJob> pending_;
    mutable bool broken_ = false;
    mutable bool opaque_ = false;
    mutable int users_ = 0;
    mutable std::uint64_t last_use_ = 0;
};

// A node's claim on a picture: while one exists, the picture counts as in use.
class TextureUse {
public:
    TextureUse() = default;
    explicit TextureUse(const Texture* t) : t_(t) { acquire(); }
    TextureUse(const TextureUse& o) : t_(o.t_) { acquire(); }
    TextureUse& operator=(const TextureUse& o) {
        // The new one first: a picture named again is never briefly unused.
        if (t_ == o.t_) return *this;
        const Texture* old = t_;
        t_ = o.t_;
        acquire();
        TextureUse gone;
        gone.t_ = old;  // released as it goes
        return *this;
    }
    ~TextureUse() { release(); }
    const Texture* get() const { return t_; }

private:
    void acquire();
    void release();
    const Texture* t_ = nullptr;
};

class TextureCache {
public:
    explicit TextureCache(ImageSource* source) : source_(source) {}
    const Texture* get(const std::string& name);
    std::size_t size() const { return textures_.size(); }
    // How many textures hold decoded pixels now.
    std::size_t decodedCount() const;
    // Bytes of decoded pixels held, decodes under way included.
    std::size_t decodedBytes() const;

    // With a pool (and a source that decodes on any thread), a picture starts
    // decoding the moment something names it. Null: decoded when first drawn.
    void setDecodePool(DecodePool* pool) { pool_ = pool; }
    // Decoded pictures nobody names go, least recently used first, while more
    // than this is held. Pictures in use are never let go.
    void setBudget(std::size_t bytes);
    // A few screens' worth of pictures nobody names, for screens built again.
    static constexpr std::size_t kDefaultBudget = 16u << 20;

private:
    friend class TextureUse;
    friend struct Texture;
    void startDecode(const Texture& t);
    void used(const Texture& t);
    // `keep`: just decoded for its caller, who is about to use it.
    void keepWithinBudget(const Texture* keep = nullptr);

    ImageSource* source_;
    DecodePool* pool_ = nullptr;
    std::size_t budget_ = kDefaultBudget;
    std::uint64_t clock_ = 0;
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
