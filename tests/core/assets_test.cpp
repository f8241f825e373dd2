#include "platform/assets.h"

#include <gtest/gtest.h>

#include "core_fixture.h"
#include "platform/decode_pool.h"
#include "tests/support/png_bytes.h"
#include "tests/support/scratch_dir.h"

using namespace plat;

namespace {

// A w x h RGBA PNG whose pixel (x, y) is (x, y, 7, 255).
std::vector<std::uint8_t> makePng(int w, int h) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w * h * 4));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Rows follow one another with four bytes a pixel: in a picture 5 wide, pixel (4, 2)
            // starts at (2 * 5 + 4) * 4 = 56.
            std::uint8_t* p = &pixels[static_cast<std::size_t>((y * w + x) * 4)];
            // The cast keeps the low eight bits, so the coordinates repeat after 255 and name a
            // pixel uniquely only in small pictures.
            p[0] = static_cast<std::uint8_t>(x);
            p[1] = static_cast<std::uint8_t>(y);
            p[2] = 7;
            p[3] = 255;
        }
    auto out = testsupport::encodePng(w, h, pixels);
    // Marks the test as failed but still returns, so a caller may go on with an empty file.
    EXPECT_FALSE(out.empty());
    return out;
}

// The first half of a file, and a copy with one byte of its pixel data flipped.
std::vector<std::uint8_t> firstHalf(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.begin() + static_cast<long>(bytes.size() / 2)};
}
std::vector<std::uint8_t> damaged(std::vector<std::uint8_t> bytes) {
    bytes[bytes.size() / 2] ^= 0xFF;
    return bytes;
}

class TempFolder : public testsupport::ScratchDir {
public:
    TempFolder() : ScratchDir("hog-core-assets") {}
    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        ScratchDir::write(name, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    }
    std::string str() const { return path(); }
};

// An engine whose pictures come from `source` (decoded ahead by `pool`, if
// any), with the log recorded for as long as it lives.
struct PictureRig {
    explicit PictureRig(ImageSource& source, DecodePool* pool = nullptr)
        : engine(Size{1024, 768}, backends(source, pool)) {}
    static Backends backends(ImageSource& source, DecodePool* pool) {
        Backends b;
        b.images = &source;
        b.decoder = pool;
        return b;
    }
    struct Sink {
        explicit Sink(LogSink* s) { setLogSink(s); }
        ~Sink() { setLogSink(nullptr); }
    };

    coretest::LogRecord log;
    Sink sink{&log};
    Engine engine;
    EngineScope scope{engine};
};

}  // namespace

TEST(DecodePng, GivesRgbaTopRowFirst) {
    // Width and height differ, so swapping them would show.
    auto bytes = makePng(5, 3);
    Image img;
    ASSERT_TRUE(decodePng(bytes.data(), bytes.size(), img));
    EXPECT_EQ(img.width, 5);
    EXPECT_EQ(img.height, 3);
    ASSERT_EQ(img.rgba.size(), 5u * 3 * 4);
    // Pixel (4, 2): the last one.
    const std::uint8_t* p = &img.rgba[(2 * 5 + 4) * 4];
    EXPECT_EQ(p[0], 4);
    // A picture decoded bottom row first would give 0 here instead of 2.
    EXPECT_EQ(p[1], 2);
    EXPECT_EQ(p[2], 7);
    EXPECT_EQ(p[3], 255);
}

TEST(DecodePng, RefusesWhatIsNotAWholePng) {
    auto good = makePng(16, 16);
    auto truncated = firstHalf(good);
    auto flipped = damaged(good);
    std::vector<std::uint8_t> text{'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g', '!'};
    auto only_signature = std::vector<std::uint8_t>(good.begin(), good.begin() + 8);
    auto too_wide = makePng(kMaxImageSide + 1, 1);
    struct Case {
        const char* what;
        const std::vector<std::uint8_t>* bytes;
    };
    const Case cases[] = {{"half the file", &truncated},
                          {"damaged pixels", &flipped},
                          {"text", &text},
                          {"signature only", &only_signature},
                          {"wider than the limit", &too_wide}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Image img;
        EXPECT_FALSE(decodePng(c.bytes->data(), c.bytes->size(), img));
        EXPECT_EQ(img.width, 0);
    }
    Image img;
    EXPECT_FALSE(decodePng(nullptr, 0, img));
}

// Names are paths inside the asset folder, sub-folders included.
TEST(PngFolder, LoadsByNameAndReportsMissingOrBrokenFiles) {
    TempFolder dir;
    dir.write("a.png", makePng(3, 2));
    dir.write("sub/b.png", makePng(1, 4));
    dir.write("broken.png", {0x89, 'P', 'N', 'G'});
    PngFolderImageSource source(dir.str());
    Image img;
    ASSERT_TRUE(source.load("a.png", img));
    EXPECT_EQ(img.width, 3);
    ASSERT_TRUE(source.load("sub/b.png", img));
    EXPECT_EQ(img.height, 4);
    Image none;
    EXPECT_FALSE(source.load("missing.png", none));
    EXPECT_FALSE(source.load("broken.png", none));
    EXPECT_FALSE(source.load("", none));
    // The path exists but is a folder, so finding the name is not enough for a load to succeed.
    EXPECT_FALSE(source.load("sub", none));
}

TEST(PngFolder, SpriteSizeComesFromTheDecodedFile) {
    TempFolder dir;
    dir.write("obj.png", makePng(40, 30));
    dir.write("bad.png", {1, 2, 3});
    PngFolderImageSource source(dir.str());
    PictureRig rig(source);
    EXPECT_EQ(Sprite::create("obj.png")->contentSize(), (Size{40, 30}));
    auto bad = Sprite::create("bad.png");
    Sprite::create("bad.png");
    EXPECT_EQ(bad->contentSize(), (Size{0, 0}));
    EXPECT_EQ(rig.log.count("bad.png"), 1);
    EXPECT_EQ(rig.engine.textures().size(), 2u);
}

// Hosts that may never draw read only the header; the pixels follow on first
// use, the same as decoding at once, and can be let go and decoded again.
TEST(PngFolder, OnFirstUseReadsTheSizeAndDecodesWhenAsked) {
    TempFolder dir;
    dir.write("obj.png", makePng(40, 30));
    PngFolderImageSource lazy(dir.str(), PngFolderImageSource::Decode::OnFirstUse);
    Image header;
    ASSERT_TRUE(lazy.loadSize("obj.png", header));
    EXPECT_EQ(header.width, 40);
    EXPECT_EQ(header.height, 30);
    EXPECT_TRUE(header.rgba.empty());
    Image whole;
    ASSERT_TRUE(PngFolderImageSource(dir.str()).loadSize("obj.png", whole));
    EXPECT_EQ(whole.rgba.size(), 40u * 30 * 4);

    PictureRig rig(lazy);
    TextureCache& cache = rig.engine.textures();
    auto sprite = Sprite::create("obj.png");
    EXPECT_EQ(sprite->contentSize(), (Size{40, 30}));
    EXPECT_EQ(cache.decodedCount(), 0u);
    const Texture* t = sprite->texture();
    const Image* px = t->pixels();
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(px->rgba, whole.rgba);
    EXPECT_EQ(t->pixels(), px);  // decoded once
    EXPECT_EQ(cache.decodedCount(), 1u);
    EXPECT_TRUE(t->releasePixels());
    EXPECT_EQ(cache.decodedCount(), 0u);
    EXPECT_EQ(sprite->texture(), t);
    ASSERT_NE(t->pixels(), nullptr);
    EXPECT_EQ(t->pixels()->rgba, whole.rgba);
}

// A header that reads well over data that does not: the size stands, and the
// first request for pixels gives none and logs one line naming the file.
TEST(PngFolder, OnFirstUseLogsBrokenDataOnceWhenItIsFirstNeeded) {
    TempFolder dir;
    auto good = makePng(64, 32);
    dir.write("damaged.png", damaged(good));
    dir.write("truncated.png", firstHalf(good));
    dir.write("bad.png", {1, 2, 3});
    dir.write("stub.png", {0x89, 'P', 'N', 'G'});
    dir.write("wide.png", makePng(kMaxImageSide + 1, 1));
    PngFolderImageSource source(dir.str(), PngFolderImageSource::Decode::OnFirstUse);
    PictureRig rig(source);
    for (const char* name : {"damaged.png", "truncated.png"}) {
        SCOPED_TRACE(name);
        auto sprite = Sprite::create(name);
        EXPECT_EQ(sprite->contentSize(), (Size{64, 32}));
        EXPECT_EQ(rig.log.count(name), 0);
        EXPECT_EQ(sprite->texture()->pixels(), nullptr);
        EXPECT_EQ(sprite->texture()->pixels(), nullptr);
        EXPECT_EQ(rig.log.count(name), 1);
        EXPECT_FALSE(sprite->texture()->releasePixels());
    }
    for (const char* name : {"bad.png", "stub.png", "wide.png", "missing.png", "sub"}) {
        SCOPED_TRACE(name);
        auto sprite = Sprite::create(name);
        Sprite::create(name);
        EXPECT_EQ(sprite->contentSize(), (Size{0, 0}));
        EXPECT_FALSE(sprite->texture()->ok);
        EXPECT_EQ(sprite->texture()->pixels(), nullptr);
        EXPECT_EQ(rig.log.count(name), 1);
    }
}

// A picture whose header declares more than the bound is refused from the
// header, before anything is allocated for it, and drawn as missing with one
// line; one at the bound is taken at its word until its pixels are needed.
TEST(PngFolder, RefusesPicturesDeclaredPastTheBound) {
    TempFolder dir;
    dir.write("huge.png", testsupport::pngDeclaring(8192, 8192));
    dir.write("tall.png", testsupport::pngDeclaring(1, kMaxImageSide + 1));
    dir.write("edge.png", testsupport::pngDeclaring(kMaxImageSide, kMaxImageSide));
    const auto huge = testsupport::pngDeclaring(8192, 8192);
    Image img;
    EXPECT_FALSE(decodePng(huge.data(), huge.size(), img));
    EXPECT_EQ(img.error, "declares 8192 x 8192 pixels, more than the 4096 x 4096 allowed");
    EXPECT_TRUE(img.rgba.empty());
    for (auto decode :
         {PngFolderImageSource::Decode::AtOnce, PngFolderImageSource::Decode::OnFirstUse}) {
        SCOPED_TRACE(decode == PngFolderImageSource::Decode::AtOnce ? "at once" : "on first use");
        PngFolderImageSource source(dir.str(), decode);
        PictureRig rig(source);
        for (const char* name : {"huge.png", "tall.png"}) {
            SCOPED_TRACE(name);
            auto sprite = Sprite::create(name);
            Sprite::create(name);
            EXPECT_FALSE(sprite->texture()->ok);
            EXPECT_EQ(sprite->contentSize(), (Size{0, 0}));
            EXPECT_EQ(sprite->texture()->pixels(), nullptr);
            EXPECT_EQ(rig.log.count(name), 1);
        }
        EXPECT_EQ(rig.log.count("declares 8192 x 8192 pixels"), 1);
        auto edge = Sprite::create("edge.png");
        if (decode == PngFolderImageSource::Decode::OnFirstUse) {
            EXPECT_EQ(edge->contentSize(), (Size{4096, 4096}));
        }
        // Its data is one pixel's: no pixels, whichever way it is read.
        EXPECT_EQ(edge->texture()->pixels(), nullptr);
        EXPECT_EQ(rig.log.count("edge.png"), 1);
    }
}

// Sources that decode at once keep doing so, through their own load().
TEST(PngFolder, AtOnceDecodesAtTheFirstRequestThroughLoad) {
    TempFolder dir;
    dir.write("obj.png", makePng(4, 2));
    struct Noting : PngFolderImageSource {
        using PngFolderImageSource::PngFolderImageSource;
        std::vector<std::string> names;
        bool load(const std::string& name, Image& out) override {
            names.push_back(name);
            return PngFolderImageSource::load(name, out);
        }
    } source(dir.str());
    PictureRig rig(source);
    const Texture* t = rig.engine.textures().get("obj.png");
    EXPECT_EQ(source.names, std::vector<std::string>{"obj.png"});
    EXPECT_EQ(rig.engine.textures().decodedCount(), 1u);
    ASSERT_NE(t->pixels(), nullptr);
    EXPECT_EQ(source.names.size(), 1u);
    EXPECT_EQ(t->pixels()->width, 4);
}

// A picture made in memory has no file to come back from: it keeps its pixels.
TEST(TextureRecord, InMemoryPixelsAreKept) {
    Texture t;
    auto img = std::make_shared<Image>();
    img->width = 1;
    img->height = 1;
    img->rgba = {1, 2, 3, 4};
    t.width = t.height = 1;
    t.ok = true;
    // The picture is set directly, with no source behind it, so the record could not decode it
    // again.
    t.image = img;
    EXPECT_EQ(t.pixels(), img.get());
    // The refusal protects the only copy; the next line finds the same picture still there.
    EXPECT_FALSE(t.releasePixels());
    EXPECT_EQ(t.pixels(), img.get());
}

// With a decode pool, a picture starts decoding on a worker the moment a
// sprite names it; the first use takes exactly what decoding on the spot
// gives, broken data still logs once when first needed, a picture named again
// after its pixels went decodes ahead again, and an engine may go with
// decodes still queued.
TEST(DecodeAhead, NamedPicturesDecodeOnWorkers) {
    TempFolder dir;
    for (int k = 0; k < 8; ++k) dir.write("p" + std::to_string(k) + ".png", makePng(40 + k, 30));
    dir.write("damaged.png", damaged(makePng(64, 32)));
    PngFolderImageSource lazy(dir.str(), PngFolderImageSource::Decode::OnFirstUse);
    PngFolderImageSource at_once(dir.str());
    {
        DecodePool pool(3);
        PictureRig rig(lazy, &pool);
        std::vector<std::unique_ptr<Sprite>> sprites;
        for (int k = 0; k < 8; ++k)
            sprites.push_back(Sprite::create("p" + std::to_string(k) + ".png"));
        auto twice = Sprite::create("p0.png");
        for (const auto& s : sprites) EXPECT_TRUE(s->texture()->holdsPixels()) << s->imageFile();
        EXPECT_EQ(sprites[0]->texture()->users(), 2);
        for (const auto& s : sprites) {
            SCOPED_TRACE(s->imageFile());
            Image want;
            ASSERT_TRUE(at_once.load(s->imageFile(), want));
            const Image* got = s->texture()->pixels();
            ASSERT_NE(got, nullptr);
            EXPECT_EQ(got->rgba, want.rgba);
            EXPECT_TRUE(s->texture()->opaque());
        }
        auto bad = Sprite::create("damaged.png");
        EXPECT_EQ(bad->contentSize(), (Size{64, 32}));
        EXPECT_EQ(rig.log.count("damaged.png"), 0);
        EXPECT_EQ(bad->texture()->pixels(), nullptr);
        EXPECT_EQ(bad->texture()->pixels(), nullptr);
        EXPECT_EQ(rig.log.count("damaged.png"), 1);

        // As a drawing host does once uploaded; then the screen leaves.
        const Texture* t = sprites[1]->texture();
        EXPECT_TRUE(t->releasePixels());
        sprites[1].reset();
        EXPECT_EQ(t->users(), 0);
        EXPECT_FALSE(t->holdsPixels());
        auto again = Sprite::create("p1.png");
        EXPECT_TRUE(t->holdsPixels()) << "named again: decoding ahead again";
        ASSERT_NE(t->pixels(), nullptr);

        // Queued and never taken.
        sprites.clear();
        for (int n = 0; n < 40; ++n)
            sprites.push_back(Sprite::create("p" + std::to_string(n % 8) + ".png"));
    }
}

// Decoded pictures nobody names go, least recently used first, once more
// than the budget is held; pictures a scene names stay whatever the budget.
TEST(DecodeAhead, BudgetLetsTheLeastRecentlyUsedUnnamedGo) {
    TempFolder dir;
    for (const char* n : {"a.png", "b.png", "c.png", "d.png"}) dir.write(n, makePng(40, 30));
    PngFolderImageSource lazy(dir.str(), PngFolderImageSource::Decode::OnFirstUse);
    DecodePool pool(2);
    PictureRig rig(lazy, &pool);
    constexpr std::size_t kOne = 40 * 30 * 4;
    TextureCache& cache = rig.engine.textures();
    cache.setBudget(2 * kOne);
    const Texture* a = cache.get("a.png");
    const Texture* bb = cache.get("b.png");
    ASSERT_NE(a->pixels(), nullptr);
    ASSERT_NE(bb->pixels(), nullptr);
    a->pixels();  // a used last: b is the older
    const Texture* c = cache.get("c.png");
    EXPECT_TRUE(a->holdsPixels());
    EXPECT_FALSE(bb->holdsPixels());
    EXPECT_TRUE(c->holdsPixels());
    EXPECT_EQ(cache.decodedBytes(), 2 * kOne);

    {
        auto named = Sprite::create("b.png");
        auto also = Sprite::create("d.png");
        cache.setBudget(0);
        EXPECT_TRUE(bb->holdsPixels());
        EXPECT_TRUE(cache.get("d.png")->holdsPixels());
        EXPECT_FALSE(a->holdsPixels());
        EXPECT_FALSE(c->holdsPixels());
        ASSERT_NE(named->texture()->pixels(), nullptr);
    }
    EXPECT_NE(a->pixels(), nullptr) << "let go, decoded again on demand";
}

TEST(ApproxFont, MeasuresLinesAndCodePoints) {
    ApproxFontMetrics m;
    struct Case {
        std::string text;
        Size want;
    };
    const Case cases[] = {
        {"", {0, 10}},         {"abcd", {20, 10}},
        {"ab\nabc", {15, 20}}, {"\xC3\xA9t\xC3\xA9", {15, 10}},  // "été": three characters
        {"a\n", {5, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(m.measure("fonts/arial.ttf", 10, c.text), c.want);
    }
}
