// The property-list reader and the embedded-image decoder, without an engine.
#include "platform/particle_config.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>

#include "particle_fixtures.h"
#include "platform/embedded_image.h"

namespace {

using namespace particles_test;
using plat::ParticleConfig;

// Writes the keys out as a complete property list and reads that text back, so a test states only
// what differs from the base emitter. A refused file comes back as an empty optional, which
// callers assert on before using the arrow. The error text is copied out only when a destination
// is given, so null is fine there.
std::optional<ParticleConfig> parse(const Keys& keys, std::string* error_out = nullptr) {
    std::string error;
    auto c = plat::parseParticleConfig(plist(keys), error);
    if (error_out) *error_out = error;
    return c;
}

// Numbers come as reals, integers, strings or empty elements, and read the
// same whatever the process's locale.
TEST(particles_config, NumbersInEveryFormEditorsWrite) {
    // The value holds the whole XML element, tags included, because the kind of element is part of
    // what is being tested.
    struct Case {
        std::string value;
        float expected;
    };
    // White space around a number is dropped, a leading plus is accepted, and an element with no
    // text reads as 0 whether it is written as a pair of tags or closed in one. Booleans count as
    // 1 and 0. The values are exact in binary (12.5, -3.25, 0.125), so rounding cannot hide a
    // parsing slip.
    const Case cases[] = {
        {"<real>12.5</real>", 12.5f},
        {"<integer>12</integer>", 12.0f},
        {"<real> -3.25 </real>", -3.25f},
        {"<real>+4</real>", 4.0f},
        {"<real>1e2</real>", 100.0f},
        {"<real></real>", 0.0f},
        {"<real/>", 0.0f},
        {"<integer></integer>", 0.0f},
        {"<string>7.5</string>", 7.5f},
        {"<true/>", 1.0f},
        {"<false/>", 0.0f},
        {"<real>\n\t0.125\n</real>", 0.125f},
    };
    // A decimal comma locale must not change how "12.5" reads.
    const char* previous = std::setlocale(LC_NUMERIC, nullptr);
    // The pointer setlocale returns may be overwritten by the next setlocale call, so the name is
    // copied before the locale changes.
    std::string saved = previous ? previous : "C";
    // If the system lacks this locale, setlocale returns null and changes nothing, and the cases
    // then run under the locale already in force.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto config = parse(with(steadyEmitter(), {{"speed", c.value}}));
        ASSERT_TRUE(config);
        EXPECT_FLOAT_EQ(config->speed.value, c.expected);
    }
    // The locale belongs to the whole process, so tests that run later would otherwise inherit the
    // decimal comma.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

// Sets one key at a time and reads back the one field it should fill. Two keys crossed in the
// reader's table, say a value and its variance, show up because the expected field keeps its
// former figure.
TEST(particles_config, EveryKeyReachesItsField) {
    struct Case {
        std::string key;
        // A function rather than a member pointer, since many fields sit inside nested structs and
        // some are integers that have to be turned into float for the comparison.
        std::function<float(const ParticleConfig&)> field;
    };
    // A key added to the reader needs a row here to be covered. The emitter type is checked in the
    // next test instead, because it takes only a few codes: 7 is already refused as out of range,
    // so 37 would never arrive.
    const Case cases[] = {
        {"duration", [](const auto& c) { return c.duration; }},
        {"emissionRate", [](const auto& c) { return c.emission_rate; }},
        {"particleLifespan", [](const auto& c) { return c.lifespan.value; }},
        {"particleLifespanVariance", [](const auto& c) { return c.lifespan.variance; }},
        {"angle", [](const auto& c) { return c.angle.value; }},
        {"angleVariance", [](const auto& c) { return c.angle.variance; }},
        {"speed", [](const auto& c) { return c.speed.value; }},
        {"speedVariance", [](const auto& c) { return c.speed.variance; }},
        {"gravityx", [](const auto& c) { return c.gravity.x; }},
        {"gravityy", [](const auto& c) { return c.gravity.y; }},
        {"radialAcceleration", [](const auto& c) { return c.radial_accel.value; }},
        {"radialAccelVariance", [](const auto& c) { return c.radial_accel.variance; }},
        {"tangentialAcceleration", [](const auto& c) { return c.tangential_accel.value; }},
        {"tangentialAccelVariance", [](const auto& c) { return c.tangential_accel.variance; }},
        {"sourcePositionVariancex", [](const auto& c) { return c.source_variance.x; }},
        {"sourcePositionVariancey", [](const auto& c) { return c.source_variance.y; }},
        {"startColorRed", [](const auto& c) { return c.start_color.r.value; }},
        {"startColorGreen", [](const auto& c) { return c.start_color.g.value; }},
        {"startColorBlue", [](const auto& c) { return c.start_color.b.value; }},
        {"startColorAlpha", [](const auto& c) { return c.start_color.a.value; }},
        {"startColorVarianceRed", [](const auto& c) { return c.start_color.r.variance; }},
        {"startColorVarianceAlpha", [](const auto& c) { return c.start_color.a.variance; }},
        {"finishColorRed", [](const auto& c) { return c.finish_color.r.value; }},
        {"finishColorBlue", [](const auto& c) { return c.finish_color.b.value; }},
        {"finishColorVarianceGreen", [](const auto& c) { return c.finish_color.g.variance; }},
        {"finishColorAlpha", [](const auto& c) { return c.finish_color.a.value; }},
        {"startParticleSize", [](const auto& c) { return c.start_size.value; }},
        {"startParticleSizeVariance", [](const auto& c) { return c.start_size.variance; }},
        {"finishParticleSize", [](const auto& c) { return c.finish_size.value; }},
        {"finishParticleSizeVariance", [](const auto& c) { return c.finish_size.variance; }},
        {"rotationStart", [](const auto& c) { return c.rotation_start.value; }},
        {"rotationStartVariance", [](const auto& c) { return c.rotation_start.variance; }},
        {"rotationEnd", [](const auto& c) { return c.rotation_end.value; }},
        {"rotationEndVariance", [](const auto& c) { return c.rotation_end.variance; }},
        {"maxRadius", [](const auto& c) { return c.max_radius.value; }},
        {"maxRadiusVariance", [](const auto& c) { return c.max_radius.variance; }},
        {"minRadius", [](const auto& c) { return c.min_radius.value; }},
        {"minRadiusVariance", [](const auto& c) { return c.min_radius.variance; }},
        {"rotatePerSecond", [](const auto& c) { return c.rotate_per_second.value; }},
        {"rotatePerSecondVariance", [](const auto& c) { return c.rotate_per_second.variance; }},
        {"maxParticles", [](const auto& c) { return static_cast<float>(c.max_particles); }},
        {"blendFuncSource", [](const auto& c) { return static_cast<float>(c.blend_source); }},
        {"blendFuncDestination",
         [](const auto& c) { return static_cast<float>(c.blend_destination); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // One number serves all the rows: 37 is whole, so it survives the integer fields, it is
        // exact in float, and it is small enough not to be clamped as a particle maximum. It is
        // written as a real even for integer fields, which the reader must accept.
        auto config = parse(with(steadyEmitter(), {{c.key, real(37)}}));
        ASSERT_TRUE(config);
        EXPECT_FLOAT_EQ(c.field(*config), 37.0f);
    }
}

TEST(particles_config, CodesAndTexture) {
    // Code 1 selects the radial emitter and code 2 the grouped position type. The texture path is
    // absolute on purpose, to show that only its last part is kept.
    auto radial = parse(with(steadyEmitter(), {{"emitterType", integer(1)},
                                               {"positionType", integer(2)},
                                               {"textureFileName", str("/Users/art/fx/a.png")}}));
    ASSERT_TRUE(radial);
    EXPECT_EQ(radial->emitter_type, ParticleConfig::EmitterType::Radial);
    EXPECT_EQ(radial->position_type, ParticleConfig::PositionType::Grouped);
    // The artist's own path is dropped: the image lies beside the file.
    EXPECT_EQ(radial->texture_file, "a.png");
    // Naming a texture file leaves the embedded image unset, so a caller can tell from this field
    // which source the effect uses.
    EXPECT_FALSE(radial->embedded_texture);

    // Only maxParticles is taken out here. Its absence is not an error: the file still parses and
    // the maximum reads as 0.
    auto defaults = parse(without(steadyEmitter(), "maxParticles"));
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->emitter_type, ParticleConfig::EmitterType::Gravity);
    EXPECT_EQ(defaults->position_type, ParticleConfig::PositionType::Free);
    EXPECT_EQ(defaults->max_particles, 0);

    // 1e12 does not fit a 32-bit integer. An oversized maximum is clamped to the cap, whereas a
    // speed beyond float or an unknown emitter type makes the reader refuse the file. The
    // unclamped figure is kept beside it, in a type wide enough to hold 1e12 exactly, which float
    // is not.
    auto huge = parse(with(steadyEmitter(), {{"maxParticles", real(1e12)}}));
    ASSERT_TRUE(huge);
    EXPECT_EQ(huge->max_particles, plat::kMaxParticlesCap);
    // The file's own figure still sets the rate when it gives none.
    EXPECT_EQ(huge->file_max_particles, 1e12);
}

// Editors add keys of their own (names, canvas positions, flags, arrays):
// they are skipped whatever their type.
TEST(particles_config, UnknownKeysAreSkipped) {
    // The nested dict carries a key and a value of its own. The reader has to step over the whole
    // element, or the inner key would be taken for one of the emitter's and the pairing of keys
    // and values after it would slip.
    auto config =
        parse(with(steadyEmitter(), {{"configName", str("fire")},
                                     {"absolutePosition", "<true/>"},
                                     {"someList", "<array><real>1</real></array>"},
                                     {"someDict", "<dict><key>a</key><real>1</real></dict>"},
                                     {"sourcePositionx", real(160)}}));
    ASSERT_TRUE(config);
    // The base emitter's speed of 50 still arrives, so skipping the strangers did not disturb the
    // known keys around them.
    EXPECT_FLOAT_EQ(config->speed.value, 50.0f);
}

TEST(particles_config, BlendFunctionsDecideAdditive) {
    struct Case {
        int src, dst;
        bool additive;
    };
    // In these pairs the destination code settles it: 1 is additive with source 770 and with
    // source 1, while 771 is not additive with either.
    const Case cases[] = {{770, 1, true}, {1, 1, true}, {770, 771, false}, {1, 771, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.src) + "/" + std::to_string(c.dst));
        auto config = parse(with(steadyEmitter(), {{"blendFuncSource", integer(c.src)},
                                                   {"blendFuncDestination", integer(c.dst)}}));
        ASSERT_TRUE(config);
        EXPECT_EQ(config->additive(), c.additive);
    }
}

TEST(particles_config, EmissionRateFromKeyOrFromLifespan) {
    // The changes are laid over the base emitter, so an empty set tests the base itself.
    struct Case {
        Keys changes;
        double rate;
    };
    // An explicit positive rate wins, as with 12. A rate of 0 counts as not given and falls back
    // to maximum over lifespan, the same 50 the base yields. With a maximum of 30 and a lifespan
    // of 0.5 s the result is 30 / 0.5 = 60. A lifespan of 0 gives a rate of 0 rather than a
    // division by zero.
    const Case cases[] = {
        {{}, 50.0},
        {{{"emissionRate", real(12)}}, 12.0},
        {{{"emissionRate", real(0)}}, 50.0},
        {{{"particleLifespan", real(0)}}, 0.0},
        {{{"maxParticles", real(30)}, {"particleLifespan", real(0.5)}}, 60.0},
    };
    for (const auto& c : cases) {
        auto config = parse(with(steadyEmitter(), c.changes));
        ASSERT_TRUE(config);
        EXPECT_DOUBLE_EQ(config->emissionRate(), c.rate);
    }
}

// Each refusal must give no config at all and an error naming the kind of fault. The bytes go
// straight to the reader, since many of them could not be built from a set of keys.
TEST(particles_config, RefusesWhatItCannotRead) {
    // A complete valid file, so that cutting it in half is the only thing wrong with the truncated
    // case.
    const std::string good = plist(steadyEmitter());
    struct Case {
        std::string name;
        std::string bytes;
        std::string error;
    };
    // The garbage row passes its length of 12 because its first byte is zero, and without the
    // length the string would come out empty. 1e300 is a proper number that float cannot hold, so
    // it is reported as out of range and not as a bad number. The base64 row still names a texture
    // file, which shows that a broken embedded image is an error and does not fall back to the
    // named one.
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2), "malformed XML"},
        {"empty", "", "malformed XML"},
        {"garbage", std::string("\x00\xff\x13garbage<<", 12), "malformed XML"},
        {"array root", "<plist><array><real>1</real></array></plist>", "root is not a dict"},
        {"bare value", "<plist><real>1</real></plist>", "root is not a dict"},
        {"word for number", plist(with(steadyEmitter(), {{"speed", "<real>fast</real>"}})),
         "bad number"},
        {"comma", plist(with(steadyEmitter(), {{"speed", "<real>1,5</real>"}})), "bad number"},
        {"infinity", plist(with(steadyEmitter(), {{"speed", "<real>inf</real>"}})), "bad number"},
        {"nan", plist(with(steadyEmitter(), {{"angle", "<real>nan</real>"}})), "bad number"},
        {"beyond float", plist(with(steadyEmitter(), {{"speed", "<real>1e300</real>"}})),
         "out of range"},
        {"emitter type", plist(with(steadyEmitter(), {{"emitterType", integer(7)}})),
         "out of range"},
        {"date for number", plist(with(steadyEmitter(), {{"speed", "<date>2020</date>"}})),
         "bad number"},
        {"key without value", "<plist><dict><key>speed</key></dict></plist>", "no value"},
        {"two keys", "<plist><dict><key>speed</key><key>angle</key></dict></plist>", "no value"},
        {"value without key", "<plist><dict><real>1</real></dict></plist>", "expected <key>"},
        {"no texture", plist(without(steadyEmitter(), "textureFileName")), "no texture"},
        {"bad base64", plist(with(steadyEmitter(), {{"textureImageData", str("@@not*base64@@")}})),
         "base64"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string error;
        auto config = plat::parseParticleConfig(c.bytes, error);
        EXPECT_FALSE(config);
        // Only a fragment is matched, which leaves the rest of the wording free to change. The
        // full text is printed when the fragment is missing.
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

TEST(particles_embedded, Base64) {
    struct Case {
        std::string text;
        // No value means the text must be refused, which differs from an empty string: empty input
        // decodes successfully to no bytes.
        std::optional<std::string> bytes;
    };
    // Padding may be left out and white space may stand anywhere. TWE= carries 18 bits in its
    // three letters, of which 16 make the two bytes of Ma. A letter after the padding is an error,
    // and so is one letter left over after the groups of four, because its 6 bits cannot fill a
    // byte.
    const Case cases[] = {
        {"", std::string()},         {"TWFu", std::string("Man")},
        {"TWE=", std::string("Ma")}, {"TQ==", std::string("M")},
        {"TQ", std::string("M")},    {" T W\nFu\r\n", std::string("Man")},
        {"TWFu!", std::nullopt},     {"TW=Fu", std::nullopt},
        {"T", std::nullopt},         {"TWFuT", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto out = plat::decodeBase64(c.text);
        // Stops here when success and expectation differ, so the dereference below happens only
        // when both sides hold bytes.
        ASSERT_EQ(out.has_value(), c.bytes.has_value());
        if (out) {
            EXPECT_EQ(std::string(out->begin(), out->end()), *c.bytes);
        }
    }
}

// Every container an editor may use for the image, decoded to the same pixels.
TEST(particles_embedded, DecodesByMagicBytes) {
    using Pixel = std::function<int(int x, int y, int channel)>;
    // The expected pixel is a function of position and channel, so one comparison loop serves all
    // the layouts. The first is the fixtures' pattern unchanged.
    const Pixel straight = patternAt;
    // Three samples carry no alpha, so the decoder has to supply 255.
    const Pixel opaque = [](int x, int y, int ch) { return ch == 3 ? 255 : patternAt(x, y, ch); };
    // With two samples the first is the grey, repeated in red, green and blue, and the second is
    // the alpha.
    const Pixel grey = [](int x, int y, int ch) { return patternAt(x, y, ch == 3 ? 1 : 0); };
    // The fixture stores the plain pattern but labels it as premultiplied, so the decoder divides
    // the colour by alpha. A stored 100 under alpha 200 becomes 100 * 255 / 200 = 127, rounded
    // down, and 200 under alpha 100 would give 510 and is held at 255. The pattern's alpha must
    // not be 0 in the few pixels compared here.
    const Pixel premultiplied = [](int x, int y, int ch) {
        int a = patternAt(x, y, 3);
        return ch == 3 ? a : std::min(255, patternAt(x, y, ch) * 255 / a);
    };
    struct Case {
        std::string name;
        Bytes data;
        Pixel want;
    };
    // The flag given to compress picks gzip when true and zlib when false. The decoder is told
    // neither the wrapping nor the image format and has to find both from the bytes.
    const Case cases[] = {
        {"gzip PNG", compress(pngOf(3, 2), true), straight},
        {"zlib PNG", compress(pngOf(3, 2), false), straight},
        {"plain PNG", pngOf(3, 2), straight},
        {"gzip TIFF RGBA little endian", compress(tiffOf(3, 2, 4, false, 1), true), straight},
        {"gzip TIFF RGBA big endian", compress(tiffOf(3, 2, 4, true, 2), true), straight},
        {"zlib TIFF RGB one strip", compress(tiffOf(3, 2, 3, false, 8), false), opaque},
        {"TIFF grey and alpha", compress(tiffOf(3, 2, 2, false, 1), true), grey},
        {"TIFF premultiplied", compress(tiffOf(3, 2, 4, false, 2, 1, 1), true), premultiplied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plat::Image image;
        std::string error;
        ASSERT_TRUE(plat::decodeEmbeddedImage(base64(c.data), image, error)) << error;
        ASSERT_EQ(image.width, 3);
        ASSERT_EQ(image.height, 2);
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 3; ++x) {
                for (int ch = 0; ch < 4; ++ch) {
                    // Pixels lie row after row, four bytes each. At x 2, y 1, channel 3 the index
                    // is (1 * 3 + 2) * 4 + 3 = 23, the last of the 24 bytes.
                    int got = image.rgba[static_cast<std::size_t>((y * 3 + x) * 4 + ch)];
                    EXPECT_EQ(got, c.want(x, y, ch)) << x << "," << y << " channel " << ch;
                }
            }
        }
    }
}

// TIFFs as editors write them, through libtiff's own writer: every codec an
// editor offers without loss, strips and tiles (the image is not a whole
// number of tiles), 8 and 16 bits, grey or colour, with or without alpha.
TEST(particles_embedded, ReadsTheTiffsEditorsWrite) {
    struct Case {
        const char* name;
        TiffLayout layout;
    };
    // Fields that are not named keep the layout's defaults, which the first row uses as they
    // stand: uncompressed 8-bit RGBA in strips. Each other row names only what it changes.
    const Case cases[] = {
        {"plain RGBA strips", {}},
        {"LZW RGBA", {.compression = COMPRESSION_LZW}},
        {"LZW RGB with a predictor", {.spp = 3, .compression = COMPRESSION_LZW, .predictor = true}},
        {"PackBits RGBA", {.compression = COMPRESSION_PACKBITS}},
        {"deflate RGBA", {.compression = COMPRESSION_ADOBE_DEFLATE}},
        {"deflate RGBA tiles", {.compression = COMPRESSION_ADOBE_DEFLATE, .tiled = true}},
        {"LZW 16-bit RGBA tiles, big endian",
         {.bits = 16, .compression = COMPRESSION_LZW, .tiled = true, .big_endian = true}},
        {"deflate 16-bit RGB", {.spp = 3, .bits = 16, .compression = COMPRESSION_ADOBE_DEFLATE}},
        {"plain grey", {.spp = 1}},
        {"PackBits grey and alpha", {.spp = 2, .compression = COMPRESSION_PACKBITS}},
        {"LZW RGBA, one plane per sample", {.compression = COMPRESSION_LZW, .planar = true}},
        {"deflate premultiplied RGBA",
         {.compression = COMPRESSION_ADOBE_DEFLATE, .alpha = EXTRASAMPLE_ASSOCALPHA}},
    };
    // TIFF tile sides are multiples of 16, and neither 21 nor 18 is one, so the tiles at the right
    // and bottom edges are partly padding that must not reach the image.
    constexpr int kW = 21, kH = 18;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TiffLayout& l = c.layout;
        const Bytes tiff = tiffWritten(kW, kH, l);
        // Separates a fixture that could not be written, for instance by a libtiff built without
        // the codec, from a fault in the decoder.
        ASSERT_FALSE(tiff.empty()) << "libtiff did not write the fixture";
        plat::Image image;
        std::string error;
        ASSERT_TRUE(plat::decodeEmbeddedImage(base64(compress(tiff, true)), image, error)) << error;
        ASSERT_EQ(image.width, kW);
        ASSERT_EQ(image.height, kH);
        int wrong = 0;
        for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
                // Alpha is the last sample of a layout that has one, the fourth of four or the
                // second of two. Grey alone and RGB read as opaque.
                const int a = l.spp == 4   ? patternAt(x, y, 3)
                              : l.spp == 2 ? patternAt(x, y, 1)
                                           : 255;
                for (int ch = 0; ch < 4; ++ch) {
                    // Layouts with fewer than three samples repeat sample 0 in the three colour
                    // channels.
                    int want = ch == 3 ? a : patternAt(x, y, l.spp >= 3 ? ch : 0);
                    // Under alpha 0 there is nothing to divide by, and the stored colour is
                    // expected back unchanged.
                    if (ch < 3 && l.alpha == EXTRASAMPLE_ASSOCALPHA && a != 0)
                        want = std::min(255, want * 255 / a);
                    const int got = image.rgba[static_cast<std::size_t>((y * kW + x) * 4 + ch)];
                    // All mismatches are counted but only the first three are printed, since a
                    // wrong layout could otherwise report up to 21 * 18 * 4 = 1512 lines. The
                    // total is checked after the loops.
                    if (got != want && ++wrong <= 3)
                        ADD_FAILURE() << x << "," << y << " channel " << ch << ": " << got
                                      << " instead of " << want;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(particles_embedded, RefusesBrokenOrHostileData) {
    // Just past the limit once inflated, yet a run of zeros compresses to very little, so the size
    // of the input gives no warning.
    Bytes zeros(plat::kMaxInflatedSize + 1024, 0);
    Bytes gz = compress(pngOf(2, 2), true);
    Bytes tiff = tiffOf(4, 4, 4, false, 4);
    // The pixels of a 4 x 4 RGBA image alone take 64 bytes, so 40 bytes cannot hold the file.
    Bytes short_tiff(tiff.begin(), tiff.begin() + 40);
    constexpr std::uint32_t kLzw = 5;
    // The compression tag says LZW while the strip holds plain bytes. The decoder has to report
    // the failure and not hand back whatever was unpacked so far.
    Bytes lzw_tiff = tiffOf(2, 2, 4, false, 2, kLzw);
    Bytes bad_png = pngOf(2, 2);
    // The first half keeps the PNG signature, so the data is still recognised as PNG and fails
    // inside that decoder, not as an unknown format.
    bad_png.resize(bad_png.size() / 2);
    struct Case {
        std::string name;
        std::string text;
        std::string error;
    };
    // The two size rows meet different limits: 5000 x 1 has few pixels but too long a side, while
    // 2100 x 2100 makes 4,410,000 pixels. White space alone is valid base64 for no bytes, so it
    // gets past that step and is refused as empty.
    const Case cases[] = {
        {"inflate bomb", base64(compress(zeros, true)), "inflates beyond"},
        {"truncated gzip", base64(Bytes(gz.begin(), gz.begin() + gz.size() / 2)), "truncated"},
        {"corrupt zlib", base64({0x78, 0x9c, 0xff, 0xff, 0xff, 0xff}), "corrupt"},
        {"gif", base64(compress({'G', 'I', 'F', '8', '9', 'a', 0, 0}, true)),
         "unsupported embedded texture format"},
        {"truncated TIFF", base64(compress(short_tiff, true)), "TIFF"},
        {"TIFF tagged LZW over plain data", base64(compress(lzw_tiff, true)),
         "embedded TIFF cannot be decoded"},
        // Refused from the directory, before the pixels are allocated.
        {"TIFF wider than a texture can be", base64(compress(tiffOf(5000, 1, 1, false, 1), true)),
         "embedded TIFF has a bad size (5000 x 1)"},
        {"TIFF of more pixels than the limit",
         base64(compress(tiffOf(2100, 2100, 1, false, 2100), true)),
         "embedded TIFF has a bad size (2100 x 2100)"},
        {"half a PNG", base64(compress(bad_png, true)), "PNG"},
        {"only whitespace", "  \n ", "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plat::Image image;
        std::string error;
        EXPECT_FALSE(plat::decodeEmbeddedImage(c.text, image, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
