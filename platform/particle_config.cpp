/*
 * Turns property-list bytes into a ParticleConfig in one pass over the root dict's key/value
 * pairs. Plain float settings go through a table from key name to setter; keys that need a range,
 * a whole number or text have branches of their own. The texture is settled after the loop, since
 * an embedded image wins over a file name whichever comes first. A failed step ends the parse with
 * no config, and success clears `error`. The one thing kept between calls is the counter for
 * embedded texture ids.
 */
#include "platform/particle_config.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <pugixml.hpp>

#include "platform/embedded_image.h"
#include "platform/parse.h"
#include "platform/utf8.h"

namespace plat {

namespace {

using NumberSetter = void (*)(ParticleConfig&, float);

struct NumberKey {
    const char* name;
    NumberSetter set;
};

// The lambda captures nothing, so it converts to the plain function pointer NumberSetter. `expr`
// is a member path such as start_color.r.value, pasted after `c.`.
#define HOG_SET(expr) [](ParticleConfig& c, float v) { c.expr = v; }

// Editors write more keys than these (names, canvas positions, flags); the
// rest are ignored so that their files load unchanged.
const NumberKey kNumberKeys[] = {
    {"duration", HOG_SET(duration)},
    {"emissionRate", HOG_SET(emission_rate)},
    {"particleLifespan", HOG_SET(lifespan.value)},
    {"particleLifespanVariance", HOG_SET(lifespan.variance)},
    {"angle", HOG_SET(angle.value)},
    {"angleVariance", HOG_SET(angle.variance)},
    {"speed", HOG_SET(speed.value)},
    {"speedVariance", HOG_SET(speed.variance)},
    {"gravityx", HOG_SET(gravity.x)},
    {"gravityy", HOG_SET(gravity.y)},
    {"radialAcceleration", HOG_SET(radial_accel.value)},
    {"radialAccelVariance", HOG_SET(radial_accel.variance)},
    {"radialAccelerationVariance", HOG_SET(radial_accel.variance)},
    {"tangentialAcceleration", HOG_SET(tangential_accel.value)},
    {"tangentialAccelVariance", HOG_SET(tangential_accel.variance)},
    {"tangentialAccelerationVariance", HOG_SET(tangential_accel.variance)},
    {"sourcePositionVariancex", HOG_SET(source_variance.x)},
    {"sourcePositionVariancey", HOG_SET(source_variance.y)},
    {"startColorRed", HOG_SET(start_color.r.value)},
    {"startColorGreen", HOG_SET(start_color.g.value)},
    {"startColorBlue", HOG_SET(start_color.b.value)},
    {"startColorAlpha", HOG_SET(start_color.a.value)},
    {"startColorVarianceRed", HOG_SET(start_color.r.variance)},
    {"startColorVarianceGreen", HOG_SET(start_color.g.variance)},
    {"startColorVarianceBlue", HOG_SET(start_color.b.variance)},
    {"startColorVarianceAlpha", HOG_SET(start_color.a.variance)},
    {"finishColorRed", HOG_SET(finish_color.r.value)},
    {"finishColorGreen", HOG_SET(finish_color.g.value)},
    {"finishColorBlue", HOG_SET(finish_color.b.value)},
    {"finishColorAlpha", HOG_SET(finish_color.a.value)},
    {"finishColorVarianceRed", HOG_SET(finish_color.r.variance)},
    {"finishColorVarianceGreen", HOG_SET(finish_color.g.variance)},
    {"finishColorVarianceBlue", HOG_SET(finish_color.b.variance)},
    {"finishColorVarianceAlpha", HOG_SET(finish_color.a.variance)},
    {"startParticleSize", HOG_SET(start_size.value)},
    {"startParticleSizeVariance", HOG_SET(start_size.variance)},
    {"finishParticleSize", HOG_SET(finish_size.value)},
    {"finishParticleSizeVariance", HOG_SET(finish_size.variance)},
    {"rotationStart", HOG_SET(rotation_start.value)},
    {"rotationStartVariance", HOG_SET(rotation_start.variance)},
    {"rotationEnd", HOG_SET(rotation_end.value)},
    {"rotationEndVariance", HOG_SET(rotation_end.variance)},
    {"maxRadius", HOG_SET(max_radius.value)},
    {"maxRadiusVariance", HOG_SET(max_radius.variance)},
    {"minRadius", HOG_SET(min_radius.value)},
    {"minRadiusVariance", HOG_SET(min_radius.variance)},
    {"rotatePerSecond", HOG_SET(rotate_per_second.value)},
    {"rotatePerSecondVariance", HOG_SET(rotate_per_second.variance)},
};

#undef HOG_SET

// Values held back until the loop ends, because they need a cast to an enum or a cap before they
// fit ParticleConfig. The zeros stand when a key is absent: Gravity, Free and no particles.
struct Codes {
    int emitter_type = 0;
    int position_type = 0;
    double max_particles = 0;  // the file's, whole
};

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The result points into the caller's text and must not outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front())) s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back())) s.remove_suffix(1);
    return s;
}

// As editors write them: spaces around, a leading "+", and an empty value
// for 0.
std::optional<double> valueNumber(std::string_view text) {
    text = trim(text);
    if (text.empty()) return 0.0;
    // parseNumber refuses a leading plus, so it goes here: "+1.5" gives 1.5, while a lone "+"
    // leaves an empty text, which is refused.
    if (text.front() == '+') text.remove_prefix(1);
    double v = 0;
    if (!parseNumber(text, v)) return std::nullopt;
    return v;
}

std::string quoted(std::string_view s) {
    return "'" + excerpt(s, 40) + "'";
}

// A value element as a number: <real>, <integer>, <string> holding digits,
// or <true/> and <false/>.
std::optional<double> numberOf(const pugi::xml_node& value) {
    std::string_view tag = value.name();
    if (tag == "true") return 1.0;
    if (tag == "false") return 0.0;
    if (tag == "real" || tag == "integer" || tag == "string")
        return valueNumber(value.child_value());
    // Other elements, such as a nested dict or array, are no number.
    return std::nullopt;
}

// Returns a pointer into the static table, or null for a name it lacks, which the parser takes as
// a key to ignore.
const NumberKey* findNumberKey(std::string_view name) {
    for (const auto& k : kNumberKeys) {
        if (name == k.name) return &k;
    }
    return nullptr;
}

// Splits at either separator, whatever the platform: "art\fire.png" and "art/fire.png" both give
// "fire.png", and "art/" gives an empty name.
std::string baseName(std::string_view path) {
    auto slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

}  // namespace

// True for the pairs 770/1 and 1/1 (source/destination); the default 770/771 gives false.
bool ParticleConfig::additive() const {
    constexpr int kOne = 1, kSrcAlpha = 770;
    return blend_destination == kOne && (blend_source == kSrcAlpha || blend_source == kOne);
}

// Without a rate of its own the emitter refills its maximum once per lifespan: 200 particles
// living 4 seconds give 50 per second. A lifespan of zero or less gives 0 instead of a division by
// zero.
double ParticleConfig::emissionRate() const {
    if (emission_rate > 0) return emission_rate;
    if (lifespan.value > 0) return file_max_particles / lifespan.value;
    return 0;
}

std::optional<ParticleConfig> parseParticleConfig(std::string_view bytes, std::string& error) {
    pugi::xml_document doc;
    pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size());
    if (!parsed) {
        error = std::string("malformed XML: ") + parsed.description() + " at byte " +
                std::to_string(parsed.offset);
        return std::nullopt;
    }
    pugi::xml_node root = doc.document_element();
    // A bare dict as the document's root is accepted too. An empty plist leaves a null node, whose
    // name is "", so the check below refuses it.
    if (std::strcmp(root.name(), "plist") == 0) root = root.first_child();
    while (root && root.type() != pugi::node_element) root = root.next_sibling();
    if (!root || std::strcmp(root.name(), "dict") != 0) {
        error = "the property list's root is not a dict";
        return std::nullopt;
    }

    ParticleConfig config;
    Codes codes;
    std::string texture_file;
    // A view into `doc`, which spares a copy of the image text; `doc` must stay alive and
    // unchanged until the image is decoded.
    std::string_view texture_data;

    pugi::xml_node node = root.first_child();
    // Returns `n` itself when it is already an element, so a caller that wants to move on must
    // pass next_sibling().
    auto nextElement = [](pugi::xml_node n) {
        while (n && n.type() != pugi::node_element) n = n.next_sibling();
        return n;
    };
    // Each round takes two elements, a key and its value. When a key occurs twice, the later value
    // replaces the earlier one.
    for (node = nextElement(node); node; node = nextElement(node.next_sibling())) {
        if (std::strcmp(node.name(), "key") != 0) {
            error = std::string("expected <key> in the dict, found <") + node.name() + ">";
            return std::nullopt;
        }
        std::string_view key = node.child_value();
        pugi::xml_node value = nextElement(node.next_sibling());
        // Two keys in a row mean that the first has no value. Stopping here keeps the second from
        // being read as a value, which would shift the pairs after it.
        if (!value || std::strcmp(value.name(), "key") == 0) {
            error = "key " + quoted(key) + " has no value";
            return std::nullopt;
        }
        // Steps onto the value, so that the loop's next_sibling() lands on the next key.
        node = value;

        // Called only from the branches that want a number, so an ignored key may hold a value of
        // any kind.
        auto number = [&]() -> std::optional<double> {
            auto v = numberOf(value);
            if (!v) {
                error = "key " + quoted(key) + " has a bad number " + quoted(value.child_value());
            }
            return v;
        };
        // The range is checked before the cast because converting a double that does not fit an
        // int is undefined. Fractions inside the range are cut: with 0 to 2, 1.5 gives 1, while
        // 2.5 is refused.
        auto code = [&](int lo, int hi, int& dst) {
            auto v = number();
            if (!v) return false;
            if (*v < lo || *v > hi) {
                error = "key " + quoted(key) + " is out of range: " + quoted(value.child_value());
                return false;
            }
            dst = static_cast<int>(*v);
            return true;
        };

        if (key == "textureFileName") {
            texture_file = value.child_value();
        } else if (key == "textureImageData") {
            texture_data = value.child_value();
        } else if (key == "emitterType") {
            if (!code(0, 1, codes.emitter_type)) return std::nullopt;
        } else if (key == "positionType") {
            if (!code(0, 2, codes.position_type)) return std::nullopt;
        } else if (key == "blendFuncSource" || key == "blendFuncDestination") {
            int& dst = key == "blendFuncSource" ? config.blend_source : config.blend_destination;
            if (!code(0, 0xffff, dst)) return std::nullopt;
        } else if (key == "maxParticles") {
            auto v = number();
            if (!v) return std::nullopt;
            // Negative counts become 0 and fractions are dropped: 99.7 gives 99. The value stays a
            // double so that a count past int's range, such as 1e12, still reaches
            // file_max_particles whole.
            codes.max_particles = *v > 0 ? std::floor(*v) : 0;
        } else if (const NumberKey* k = findNumberKey(key)) {
            auto v = number();
            if (!v) return std::nullopt;
            auto f = static_cast<float>(*v);
            // A number can fit a double and still be too large for a float: 1e39 passes
            // parseNumber and is refused here.
            if (!std::isfinite(f)) {
                error = "key " + quoted(key) + " is out of range: " + quoted(value.child_value());
                return std::nullopt;
            }
            k->set(config, f);
        }
    }

    // Both casts give a named enumerator, since code() let through only 0 to 1 and 0 to 2.
    config.emitter_type = static_cast<ParticleConfig::EmitterType>(codes.emitter_type);
    config.position_type = static_cast<ParticleConfig::PositionType>(codes.position_type);
    config.file_max_particles = codes.max_particles;
    // Capped rather than refused: the cap guards memory, not taste.
    config.max_particles =
        static_cast<int>(std::min<double>(codes.max_particles, kMaxParticlesCap));

    // An element holding only white space counts as no image, and the file name is tried instead.
    if (!trim(texture_data).empty()) {
        Image image;
        // A broken embedded image fails the whole parse, even if the list also names a file.
        if (!decodeEmbeddedImage(texture_data, image, error)) return std::nullopt;
        auto texture = std::make_shared<Texture>();
        // Renderers cache by id; the texture cache counts up from 1, so these
        // count down from the top and never meet them.
        static std::atomic<std::uint32_t> next_embedded_id{0xFFFFFFFFu};
        // fetch_sub returns the value before the subtraction, so the first image gets 0xFFFFFFFF;
        // being atomic, it gives parses on different threads different ids. loadConfig later
        // replaces this id with one made from the file's name.
        texture->id = next_embedded_id.fetch_sub(1);
        // The sizes are read before `image` is moved from below.
        texture->width = image.width;
        texture->height = image.height;
        texture->ok = image.width > 0 && image.height > 0;
        texture->image = std::make_shared<const Image>(std::move(image));
        config.embedded_texture = std::move(texture);
    } else if (!trim(texture_file).empty()) {
        // Editors may store the path of the artist's machine; the image lies
        // beside the property list.
        config.texture_file = baseName(trim(texture_file));
        // A path that ends in a separator leaves no base name.
        if (config.texture_file.empty()) {
            error = "textureFileName " + quoted(texture_file) + " names no file";
            return std::nullopt;
        }
    } else {
        error = "no texture: neither textureFileName nor textureImageData";
        return std::nullopt;
    }
    // Drops any text the caller's string held from before.
    error.clear();
    return config;
}

}  // namespace plat
