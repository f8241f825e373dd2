/*
 * Draws small plat::DrawList scenes through hog::SdlRenderer and checks the pixels that come back;
 * quad placement and font measuring are also checked on their own. The helpers build textures and
 * commands in memory; a test fills a list, calls draw(), presents, then reads the surface. List
 * positions count y upwards and surface rows count downwards, so readers convert with height - 1 -
 * y. The last two tests hold no expected pixels: they draw the same pictures by two paths and want
 * identical results. An SdlRenderer has to go before the SDL renderer it draws with.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "hosts/sdl/sdl_renderer.h"
#include "hosts/sdl/ttf_fonts.h"
#include "sdl_test_util.h"
#include "tests/support/odd_files.h"

namespace {

using sdltest::Rgba;

constexpr int kW = 40, kH = 30;
const Rgba kRed{255, 0, 0}, kGreen{0, 255, 0}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

// Makes a ready texture with no cache or file behind it. The caller picks the id and gives each
// picture in a test its own. The size is read before the image is moved into the result; after the
// move `img` is null.
plat::Texture texture(std::uint32_t id, std::shared_ptr<plat::Image> img) {
    plat::Texture t;
    t.name = "t" + std::to_string(id);
    t.width = img->width;
    t.height = img->height;
    t.ok = true;
    t.id = id;
    t.image = std::move(img);
    return t;
}

// An image command showing all of `t` over its own size.
plat::DrawCommand image(const plat::Texture& t, plat::Affine m) {
    // The command keeps the texture's address, so the texture must stay where it is until the list
    // has been drawn.
    plat::DrawCommand c;
    c.kind = plat::DrawCommand::Kind::Image;
    c.texture = &t;
    c.src_w = static_cast<float>(t.width);
    c.src_h = static_cast<float>(t.height);
    c.transform = m;
    c.width = static_cast<float>(t.width);
    c.height = static_cast<float>(t.height);
    return c;
}

// Takes the translation first, while plat::Affine holds it last. A point (x, y) lands at (a*x +
// c*y + tx, b*x + d*y + ty), so with a = 0, b = 1, c = -1, d = 0 the point (8, 0) goes to (tx, ty
// + 8), a quarter turn anticlockwise.
plat::Affine at(float tx, float ty, float a = 1, float b = 0, float c = 0, float d = 1) {
    return {a, b, c, d, tx, ty};
}

// Allows 3 steps per channel for rounding, since half of 255 may come out as 127 or 128. Alpha is
// not compared.
bool near(Rgba got, Rgba want) {
    auto close = [](int a, int b) { return std::abs(a - b) <= 3; };
    return close(got.r, want.r) && close(got.g, want.g) && close(got.b, want.b);
}

// A pixel of the screen named as the platform names it: x right, y up.
struct Probe {
    int x, y;
    Rgba want;
};

// Known lists give known pixels: position, scale, rotation, flips, the
// image's top row on top, source rectangles, colour, opacity, additive
// blending, fills and shear.
TEST(SdlRenderer, DrawListGivesExpectedPixels) {
    const plat::Texture red = texture(1, sdltest::bands(8, 4, {kRed}));
    const plat::Texture red_over_green = texture(2, sdltest::bands(8, 4, {kRed, kGreen}));
    const plat::Texture white = texture(3, sdltest::bands(8, 4, {kWhite}));
    const plat::Texture green = texture(4, sdltest::bands(8, 4, {kGreen}));

    struct Case {
        const char* name;
        std::function<void(plat::DrawList&)> build;
        std::vector<Probe> probes;
    };
    // In the first case an 8 by 4 picture at (10, 5) fills columns 10 to 17 and rows 5 to 8, so
    // the black probes sit one pixel outside each edge. With scale 2 by 3 at (2, 2) it fills
    // columns 2 to 17 and rows 2 to 13.
    const std::vector<Case> cases = {
        {"opaque quad at a position",
         [&](plat::DrawList& l) { l.commands.push_back(image(red, at(10, 5))); },
         {{10, 5, kRed},
          {17, 8, kRed},
          {9, 5, kBlack},
          {18, 5, kBlack},
          {10, 4, kBlack},
          {10, 9, kBlack}}},
        {"per-axis scale",
         [&](plat::DrawList& l) { l.commands.push_back(image(red, at(2, 2, 2, 0, 0, 3))); },
         {{2, 2, kRed}, {17, 13, kRed}, {18, 13, kBlack}, {17, 14, kBlack}, {1, 2, kBlack}}},
        {"the image's top row is on top",
         [&](plat::DrawList& l) { l.commands.push_back(image(red_over_green, at(10, 5))); },
         {{12, 8, kRed}, {12, 7, kRed}, {12, 6, kGreen}, {12, 5, kGreen}}},
        {"negative y scale flips",
         [&](plat::DrawList& l) {
             // The picture hangs down from y = 9 over rows 8 to 5, so its red top lands on the
             // lowest rows, 5 and 6.
             l.commands.push_back(image(red_over_green, at(10, 9, 1, 0, 0, -1)));
         },
         {{12, 8, kGreen}, {12, 7, kGreen}, {12, 6, kRed}, {12, 5, kRed}, {12, 9, kBlack}}},
        {"negative x scale flips about the left edge",
         [&](plat::DrawList& l) { l.commands.push_back(image(red, at(18, 5, -1, 0, 0, 1))); },
         {{10, 6, kRed}, {17, 6, kRed}, {9, 6, kBlack}, {18, 6, kBlack}}},
        {"a quarter turn anticlockwise",
         [&](plat::DrawList& l) {
             // The point (x, y) goes to (20 - y, 5 + x): columns 16 to 19, rows 5 to 12. The
             // picture's top now faces left, which puts red at 16 and 17.
             l.commands.push_back(image(red_over_green, at(20, 5, 0, 1, -1, 0)));
         },
         {{16, 6, kRed},
          {17, 11, kRed},
          {18, 6, kGreen},
          {19, 11, kGreen},
          {14, 8, kBlack},
          {21, 8, kBlack},
          {17, 3, kBlack},
          {17, 14, kBlack}}},
        {"source rectangle: the top half stretched over the whole",
         [&](plat::DrawList& l) {
             auto c = image(red_over_green, at(10, 5));
             // Source rows count from the image's top, so the first two are the red ones. The
             // drawn height stays 4, and red at y = 5 shows they were stretched.
             c.src_h = 2;
             l.commands.push_back(c);
         },
         {{12, 8, kRed}, {12, 5, kRed}, {17, 5, kRed}}},
        {"half opacity",
         [&](plat::DrawList& l) {
             auto c = image(red, at(10, 5));
             c.alpha = 0.5f;
             l.commands.push_back(c);
         },
         {{12, 6, {128, 0, 0}}}},
        {"nothing at opacity 0",
         [&](plat::DrawList& l) {
             auto c = image(red, at(10, 5));
             c.alpha = 0;
             l.commands.push_back(c);
         },
         {{12, 6, kBlack}}},
        {"colour tints a white image",
         [&](plat::DrawList& l) {
             auto c = image(white, at(10, 5));
             c.color = {0, 255, 0};
             l.commands.push_back(c);
         },
         {{12, 6, kGreen}}},
        {"additive blending adds",
         [&](plat::DrawList& l) {
             l.commands.push_back(image(green, at(10, 5)));
             auto c = image(red, at(10, 5));
             // (0, 255, 0) plus (255, 0, 0) gives yellow; plain blending would leave red alone.
             c.additive = true;
             l.commands.push_back(c);
         },
         {{12, 6, {255, 255, 0}}}},
        {"later commands cover earlier ones",
         [&](plat::DrawList& l) {
             l.commands.push_back(image(green, at(10, 5)));
             l.commands.push_back(image(red, at(14, 5)));
         },
         {{12, 6, kGreen}, {15, 6, kRed}, {20, 6, kRed}}},
        {"a half-black fill over everything",
         [&](plat::DrawList& l) {
             // 8 * 5 = 40 and 4 * 7.5 = 30, so white covers the whole screen and the fill has
             // something to darken at both corners.
             l.commands.push_back(image(white, at(0, 0, 5, 0, 0, 7.5f)));
             plat::DrawCommand f;
             f.kind = plat::DrawCommand::Kind::Fill;
             f.width = kW;
             f.height = kH;
             f.color = {0, 0, 0};
             f.alpha = 0.5f;
             l.commands.push_back(f);
         },
         {{0, 0, {128, 128, 128}}, {39, 29, {128, 128, 128}}}},
        {"shear drawn as a parallelogram",
         [&](plat::DrawList& l) { l.commands.push_back(image(red, at(10, 5, 1, 0, 1, 1))); },
         {{11, 5, kRed}, {20, 8, kRed}, {11, 8, kBlack}, {19, 5, kBlack}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sdltest::Surface s(kW, kH);
        ASSERT_NE(s.renderer, nullptr) << SDL_GetError();
        hog::SdlRenderer renderer(s.renderer, nullptr);
        plat::DrawList list;
        list.screen = {kW, kH};
        c.build(list);
        renderer.draw(list);
        // SDL may hold draw calls back in a queue; presenting makes sure they have reached the
        // surface before it is read.
        SDL_RenderPresent(s.renderer);
        for (const Probe& p : c.probes) {
            // Row 5 from the bottom is surface row 30 - 1 - 5 = 24.
            const Rgba got = s.at(p.x, kH - 1 - p.y);
            EXPECT_TRUE(near(got, p.want))
                << "pixel (" << p.x << ", " << p.y << ") is " << int(got.r) << "," << int(got.g)
                << "," << int(got.b) << ", expected " << int(p.want.r) << "," << int(p.want.g)
                << "," << int(p.want.b);
        }
    }
}

// Pictures from files: decoded when first drawn, their pixels let go once the
// texture holds them, the texture let go once no node names the picture (at
// once) or, for a picture nobody counts, when long undrawn, and made again
// from the file when drawn again; broken data draws nothing and logs once.
TEST(SdlRenderer, DecodesOnFirstDrawAndLetsUnusedPicturesGo) {
    const auto dir = sdltest::scratch("lazy_pictures");
    auto red = sdltest::bands(8, 4, {kRed});
    png_image out{};
    out.version = PNG_IMAGE_VERSION;
    out.width = 8;
    out.height = 4;
    out.format = PNG_FORMAT_RGBA;
    ASSERT_TRUE(png_image_write_to_file(&out, (dir / "red.png").string().c_str(), 0,
                                        red->rgba.data(), 0, nullptr));
    {
        // The header stays whole; the image data does not.
        std::ifstream in(dir / "red.png", std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
        // A PNG ends with a 12-byte IEND chunk, so losing 16 bytes also cuts into the chunk before
        // it. The size in the header can still be read, which is why the cache calls this picture
        // ok.
        std::ofstream(dir / "broken.png", std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size() - 16));
    }
    sdltest::LogRecord log;
    plat::PngFolderImageSource source(dir.string(), plat::PngFolderImageSource::Decode::OnFirstUse);
    plat::TextureCache cache(&source);
    const plat::Texture* t = cache.get("red.png");
    const plat::Texture* broken = cache.get("broken.png");
    ASSERT_TRUE(t->ok);
    ASSERT_TRUE(broken->ok);
    EXPECT_EQ(broken->width, 8);
    EXPECT_EQ(cache.decodedCount(), 0u);
    const plat::Texture in_memory = texture(900, sdltest::bands(8, 4, {kGreen}));

    sdltest::Surface s(kW, kH);
    ASSERT_NE(s.renderer, nullptr) << SDL_GetError();
    hog::SdlRenderer renderer(s.renderer, nullptr);
    // Drawing `without` shows nothing but still counts as a draw, which is how the test makes
    // pictures grow idle.
    plat::DrawList with, without;
    with.screen = without.screen = {kW, kH};
    with.commands.push_back(image(*t, at(10, 5)));
    with.commands.push_back(image(*broken, at(20, 5)));
    with.commands.push_back(image(in_memory, at(30, 5)));
    // Row 7 crosses all three pictures. Column 12 falls in red.png and column 22 in broken.png,
    // which must stay black every time.
    auto shows = [&](bool red_at_10, const char* when) {
        SCOPED_TRACE(when);
        SDL_RenderPresent(s.renderer);
        EXPECT_TRUE(near(s.at(12, kH - 1 - 7), red_at_10 ? kRed : kBlack));
        EXPECT_TRUE(near(s.at(22, kH - 1 - 7), kBlack));
    };
    {
        // Beside the screen (and turned, so only its corners tell): nothing to
        // draw, so nothing decoded; a corner inside is drawn.
        plat::DrawList beside;
        beside.screen = {kW, kH};
        beside.commands.push_back(image(*t, at(kW + 2, 5)));
        beside.commands.push_back(image(*t, at(-9.5f, 5)));
        // Its leftmost corner is at 44 - 0.7 * 4 = 41.2, past the edge at 40. With the origin at
        // 41 in the next such command, that corner reaches 38.2, and the picture has to be drawn
        // though its origin is still outside.
        beside.commands.push_back(image(*t, at(kW + 4, 5, 0.7f, 0.7f, -0.7f, 0.7f)));
        renderer.draw(beside);
        EXPECT_EQ(renderer.textureCount(), 0u);
        beside.commands.push_back(image(*t, at(kW + 1, 5, 0.7f, 0.7f, -0.7f, 0.7f)));
        renderer.draw(beside);
        EXPECT_EQ(renderer.textureCount(), 1u);
        renderer.dropTextures();
    }
    {
        // Names red.png until the end of this block; the draw that follows the block is the one by
        // which its texture must be gone.
        plat::TextureUse named(t);
        renderer.draw(with);
        shows(true, "first draw");
        EXPECT_EQ(cache.decodedCount(), 0u);
        // Red, the in-memory green and an entry for the broken picture, which counts although it
        // shows nothing.
        EXPECT_EQ(renderer.textureCount(), 3u);
        EXPECT_EQ(log.count("broken.png"), 1);
        renderer.draw(without);
        EXPECT_EQ(renderer.textureCount(), 3u) << "named, so kept while undrawn";
    }
    renderer.draw(without);
    // The broken one stays remembered, so it does not log again.
    EXPECT_EQ(renderer.textureCount(), 2u) << "named by nobody: gone at once";
    // Nobody ever named the in-memory picture, so it goes only by staying undrawn for long enough.
    // What is left is the broken picture's entry.
    for (std::uint64_t k = 0; k < hog::SdlRenderer::kIdleDraws; ++k) renderer.draw(without);
    shows(false, "long undrawn");
    EXPECT_EQ(renderer.textureCount(), 1u);

    renderer.draw(with);
    shows(true, "drawn again");
    EXPECT_EQ(cache.decodedCount(), 0u);
    renderer.dropTextures();
    renderer.draw(with);
    shows(true, "after the textures were lost");
    EXPECT_EQ(log.count("broken.png"), 1);
    std::filesystem::remove_all(dir);
}

// How an affine transform turns into SDL's destination, angle and flips.
TEST(SdlRenderer, PlacesQuadsFromTransforms) {
    struct Case {
        const char* name;
        plat::Affine t;
        SDL_FRect dst;
        double angle;
        int flip;
        bool sheared, empty;
    };
    // dst is the picture's box before SDL turns it clockwise about its centre. For the quarter
    // turn the picture covers x 0 to 4 and y 0 to 8, centre (2, 4), or (2, 26) from the top of a
    // screen 30 high. An 8 by 4 box round that centre starts at (-2, 24), and anticlockwise makes
    // the angle -90. In the x flip, the half turn reverses both axes and the vertical flip puts y
    // back.
    const Case cases[] = {
        {"identity, y turned down", at(0, 0), {0, 26, 8, 4}, 0, SDL_FLIP_NONE, false, false},
        {"moved and scaled",
         at(3, 2, 2, 0, 0, 0.5f),
         {3, 26, 16, 2},
         0,
         SDL_FLIP_NONE,
         false,
         false},
        {"quarter turn anticlockwise",
         at(4, 0, 0, 1, -1, 0),
         {-2, 24, 8, 4},
         -90,
         SDL_FLIP_NONE,
         false,
         false},
        {"y flipped", at(0, 4, 1, 0, 0, -1), {0, 26, 8, 4}, 0, SDL_FLIP_VERTICAL, false, false},
        {"x flipped: a half turn and a y flip",
         at(8, 0, -1, 0, 0, 1),
         {0, 26, 8, 4},
         180,
         SDL_FLIP_VERTICAL,
         false,
         false},
        {"scaled to nothing", at(0, 0, 0, 0, 0, 0), {}, 0, SDL_FLIP_NONE, false, true},
        {"sheared", at(0, 0, 1, 0, 0.5f, 1), {}, 0, SDL_FLIP_NONE, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const hog::QuadPlacement p = hog::placeQuad(c.t, 8, 4, 30);
        EXPECT_EQ(p.empty, c.empty);
        EXPECT_EQ(p.sheared, c.sheared);
        if (c.empty || c.sheared) continue;
        EXPECT_NEAR(p.dst.x, c.dst.x, 1e-4);
        EXPECT_NEAR(p.dst.y, c.dst.y, 1e-4);
        EXPECT_NEAR(p.dst.w, c.dst.w, 1e-4);
        EXPECT_NEAR(p.dst.h, c.dst.h, 1e-4);
        // Folds whole turns away, so 270 would pass for -90.
        EXPECT_NEAR(std::remainder(p.angle - c.angle, 360.0), 0, 1e-6);
        EXPECT_EQ(p.flip, c.flip);
    }
}

// Text uses the pack's font: the measured box is the drawn size, the colour
// is the label's, and nothing falls outside the box.
TEST(SdlRenderer, TextFromTheAssetFont) {
    hog::TtfFonts fonts(sdltest::assetDir());
    // Checked first because a missing font is measured approximately, and the sizes below would
    // then say nothing about the real one.
    ASSERT_NE(fonts.font("fonts/arial.ttf", 30), nullptr) << "font missing from the pack";
    const plat::Size box = fonts.measure("fonts/arial.ttf", 30, "Hello");
    EXPECT_GT(box.width, 40);
    EXPECT_LT(box.width, 120);
    EXPECT_GE(box.height, 28);
    EXPECT_LE(box.height, 40);
    const plat::Size two = fonts.measure("fonts/arial.ttf", 30, "Hello\nHello");
    EXPECT_FLOAT_EQ(two.width, box.width);
    EXPECT_GT(two.height, 1.8f * box.height);

    constexpr int w = 200, h = 60;
    sdltest::Surface s(w, h);
    ASSERT_NE(s.renderer, nullptr) << SDL_GetError();
    hog::SdlRenderer renderer(s.renderer, &fonts);
    plat::DrawList list;
    list.screen = {w, h};
    plat::DrawCommand c;
    c.kind = plat::DrawCommand::Kind::Text;
    c.text = "Hello";
    c.font = "fonts/arial.ttf";
    c.point_size = 30;
    c.width = box.width;
    c.height = box.height;
    c.color = {255, 0, 0};
    c.transform = at(20, 10);
    list.commands.push_back(c);
    renderer.draw(list);
    SDL_RenderPresent(s.renderer);

    int inside = 0, outside = 0, off_colour = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgba p = s.at(x, y);
            if (p.r == 0 && p.g == 0 && p.b == 0) continue;
            const int up = h - 1 - y;
            const bool in_box = x >= 20 && x < 20 + box.width && up >= 10 && up < 10 + box.height;
            (in_box ? inside : outside)++;
            // Smoothed glyph edges are darker reds, still with no green or blue, so either of
            // those in a pixel counts as wrong.
            off_colour += p.g != 0 || p.b != 0;
        }
    }
    // Without this, a renderer that drew nothing would pass the two checks below.
    EXPECT_GT(inside, 100);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(off_colour, 0);
}

// A font that cannot be opened: one log line, the approximate measure, no text.
TEST(SdlRenderer, MissingFontLogsOnceAndMeasuresApproximately) {
    sdltest::LogRecord log;
    hog::TtfFonts fonts(sdltest::assetDir());
    const plat::Size a = fonts.measure("fonts/none.ttf", 20, "abcd");
    const plat::Size b = fonts.measure("fonts/none.ttf", 20, "abcd");
    plat::ApproxFontMetrics approx;
    EXPECT_EQ(a, approx.measure("fonts/none.ttf", 20, "abcd"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(log.count("fonts/none.ttf"), 1);
}

// Whatever stands in the font's place is refused at once with one line saying
// what it is; text is then measured approximately.
TEST(SdlRenderer, OnlyARegularFileOpensAsTheFont) {
    const auto dir = sdltest::scratch("odd_fonts");
    testsupport::makeOddFiles(dir, "", ".ttf");
    sdltest::LogRecord log;
    hog::TtfFonts fonts(dir.string());
    plat::ApproxFontMetrics approx;
    for (const auto& odd : testsupport::kOddFiles) {
        SCOPED_TRACE(odd.name);
        const std::string file = std::string(odd.name) + ".ttf";
        EXPECT_EQ(fonts.font(file, 20), nullptr);
        EXPECT_EQ(fonts.measure(file, 30, "abcd"), approx.measure(file, 30, "abcd"));
        // Two calls at two sizes, 20 and 30, still give one log line, so the refusal holds for the
        // file rather than for a size.
        EXPECT_EQ(
            log.count("font \"" + (dir / file).string() + "\" cannot be opened: it " + odd.says),
            1);
    }
    // The real font, through a link, at two sizes over one read.
    std::filesystem::create_symlink(sdltest::assetDir() + "/fonts/arial.ttf", dir / "arial.ttf");
    ASSERT_NE(fonts.font("arial.ttf", 20), nullptr);
    ASSERT_NE(fonts.font("arial.ttf", 40), nullptr);
    EXPECT_GT(fonts.measure("arial.ttf", 40, "abcd").width,
              fonts.measure("arial.ttf", 20, "abcd").width);
}

}  // namespace

// Opaque pictures at full opacity are copied instead of blended; on the
// window's pixel formats that must give the very colours blending gives,
// whatever the picture's colour, position or scale and whatever lies beneath
// or comes after (the padding byte of a format without alpha aside).
TEST(SdlRenderer, OpaqueCopyGivesTheBlendedPixels) {
    auto noise = std::make_shared<plat::Image>();
    noise->width = 24;
    noise->height = 16;
    // A fixed seed gives the same noise on every run. The top byte of each step is used because
    // the low bits of such a generator repeat quickly.
    std::uint32_t seed = 12345;
    for (int i = 0; i < noise->width * noise->height; ++i) {
        for (int k = 0; k < 3; ++k) {
            seed = seed * 1664525u + 1013904223u;
            noise->rgba.push_back(static_cast<std::uint8_t>(seed >> 24));
        }
        noise->rgba.push_back(255);
    }
    noise->opaque = true;
    // A second image with the same pixels but the flag off, so the renderer blends it. It needs
    // its own Image, as changing the shared one would change both textures.
    auto blended_copy = std::make_shared<plat::Image>(*noise);
    blended_copy->opaque = false;
    const plat::Texture copied = texture(1, noise);
    const plat::Texture blended = texture(2, blended_copy);
    // Covers the whole screen: the upper half at alpha 128 lets what lies beneath show through,
    // the lower half is solid green.
    const plat::Texture over = texture(3, sdltest::bands(40, 30, {{200, 40, 90, 128}, kGreen}));

    struct Case {
        const char* name;
        plat::Affine at;
        plat::Color3 color;
        float alpha;
        bool first;
    };
    const Case cases[] = {
        {"in place", at(3, 4), {255, 255, 255}, 1, true},
        {"between pixels", at(3.4f, 4.6f), {255, 255, 255}, 1, true},
        {"coloured", at(5, 2), {250, 120, 30}, 1, true},
        {"scaled up", at(1, 1, 1.5f, 0, 0, 1.25f), {255, 255, 255}, 1, true},
        {"half opacity", at(2, 2), {255, 255, 255}, 0.5f, true},
        {"over another picture", at(3, 4), {255, 255, 255}, 1, false},
    };
    for (Uint32 format :
         {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA32}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(SDL_GetPixelFormatName(format)) + ", " + k.name);
            auto draw = [&](const plat::Texture& t) {
                SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, format);
                SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
                std::vector<std::uint8_t> px;
                {
                    // The block ends the SdlRenderer, and with it the textures it holds, while r
                    // is still there; r in turn goes before the surface it draws into.
                    hog::SdlRenderer renderer(r, nullptr);
                    plat::DrawList l;
                    l.screen = {kW, kH};
                    plat::DrawCommand c = image(t, k.at);
                    c.color = k.color;
                    c.alpha = k.alpha;
                    if (!k.first) l.commands.push_back(image(over, at(0, 0)));
                    l.commands.push_back(c);
                    if (k.first) l.commands.push_back(image(over, at(0, 0)));
                    renderer.draw(l);
                    SDL_RenderPresent(r);
                    for (int y = 0; y < kH; ++y)
                        for (int x = 0; x < kW; ++x) {
                            const Uint32 v =
                                static_cast<const Uint32*>(s->pixels)[y * s->pitch / 4 + x];
                            Uint8 r8, g8, b8, a8;
                            // For a format without alpha SDL reports 255 here, which keeps the
                            // padding byte out of the comparison.
                            SDL_GetRGBA(v, s->format, &r8, &g8, &b8, &a8);
                            px.insert(px.end(), {r8, g8, b8, a8});
                        }
                }
                SDL_DestroyRenderer(r);
                SDL_FreeSurface(s);
                return px;
            };
            EXPECT_EQ(draw(copied), draw(blended));
        }
    }
}

// Pictures with colour and alpha modulation are blended by our own loop on
// the software renderer's surface; SDL's own path must give the same bytes:
// straight alpha of every value, modulation from none to full, pictures
// clipped at each edge, scaled ones (left to SDL) among them, on the
// formats a window's surface and our screenshots use.
TEST(SdlRenderer, ModulatedPicturesGiveSdlsOwnPixels) {
    constexpr int kSw = 64, kSh = 48;
    std::uint32_t seed = 99;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        // Drops the low eight bits, whose short cycles would show in the small remainders taken
        // below, such as next() % 4.
        return seed >> 8;
    };
    auto noise = [&](int w, int h) {
        auto img = std::make_shared<plat::Image>();
        img->width = w;
        img->height = h;
        for (int i = 0; i < w * h * 4; ++i) img->rgba.push_back(static_cast<std::uint8_t>(next()));
        return img;
    };
    // Filled completely before the lists are built: commands point into this vector, and growing
    // it later could leave them pointing at freed memory.
    std::vector<plat::Texture> pictures;
    pictures.push_back(texture(1, noise(kSw, kSh)));
    pictures.push_back(texture(2, noise(23, 17)));
    pictures.push_back(texture(3, noise(40, 9)));
    auto backdrop = noise(kSw, kSh);
    // Every fourth byte from index 3 is an alpha. Setting them all to 255 makes the `opaque` flag
    // below true.
    for (std::size_t i = 3; i < backdrop->rgba.size(); i += 4) backdrop->rgba[i] = 255;
    backdrop->opaque = true;
    pictures.push_back(texture(4, backdrop));

    std::vector<plat::DrawList> lists;
    for (int n = 0; n < 60; ++n) {
        plat::DrawList l;
        l.screen = {kSw, kSh};
        l.commands.push_back(image(pictures[3], at(0, 0)));
        for (int k = 0; k < 4; ++k) {
            const plat::Texture& t = pictures[next() % 3];
            // x runs from -20 to 83.75 in quarter pixels on a screen 64 wide, so pictures can
            // cross the left and right edges or miss the screen. The cast to int comes before the
            // subtraction, which in unsigned arithmetic would wrap below zero.
            const float x = static_cast<float>(static_cast<int>(next() % (kSw + 40)) - 20) +
                            static_cast<float>(next() % 4) / 4;
            const float y = static_cast<float>(static_cast<int>(next() % (kSh + 30)) - 15);
            const float scale = next() % 4 == 0 ? 1.5f : 1;
            plat::DrawCommand c = image(t, at(x, y, scale, 0, 0, scale));
            // Kind 0 is full alpha without colour, 1 varies the alpha only, 2 and 3 vary both
            // alpha and colour.
            const int kind = static_cast<int>(next() % 4);
            c.alpha = kind == 0 ? 1 : static_cast<float>(next() % 256) / 255;
            if (kind >= 2)
                c.color = {static_cast<std::uint8_t>(next()), static_cast<std::uint8_t>(next()),
                           static_cast<std::uint8_t>(next())};
            l.commands.push_back(c);
        }
        lists.push_back(l);
    }
    for (Uint32 format :
         {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_RGBA32}) {
        auto draw = [&](bool ours) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kSw, kSh, 32, format);
            SDL_Renderer* r = SDL_CreateSoftwareRenderer(s);
            std::vector<std::vector<std::uint8_t>> frames;
            {
                hog::SdlRenderer renderer(r, nullptr);
                // Hands over the surface r draws into, which turns on the renderer's own loop;
                // without this call the drawing is left to SDL.
                if (ours) renderer.blendInto(s);
                for (const plat::DrawList& l : lists) {
                    renderer.draw(l);
                    SDL_RenderPresent(r);
                    const auto* p = static_cast<const std::uint8_t*>(s->pixels);
                    // Copies all bytes of the surface, any padding byte included, unlike the test
                    // above. The next list is drawn over the same surface, so each frame needs its
                    // own copy.
                    frames.emplace_back(p, p + s->pitch * s->h);
                }
            }
            SDL_DestroyRenderer(r);
            SDL_FreeSurface(s);
            return frames;
        };
        const auto want = draw(false), got = draw(true);
        for (std::size_t i = 0; i < lists.size(); ++i) {
            const auto at = std::mismatch(got[i].begin(), got[i].end(), want[i].begin());
            if (at.first == got[i].end()) continue;
            // Take byte 1030, with 256 bytes to a row: 1030 / 256 is row 4, counted from the top,
            // 1030 % 256 / 4 is column 1, and 1030 % 4 is byte 2 of that pixel.
            const auto byte = at.first - got[i].begin();
            ADD_FAILURE() << SDL_GetPixelFormatName(format) << ", list " << i << ": pixel ("
                          << byte % (kSw * 4) / 4 << ", " << byte / (kSw * 4) << ") byte "
                          << byte % 4 << " is " << int{*at.first} << ", SDL gives "
                          << int{*at.second};
        }
    }
}
