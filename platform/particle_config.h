// The settings of one particle emitter as particle editors write them: an XML
// property list of numbers, a blend function and a texture. Parsing is pure
// (no engine, no files) so that a fuzzer can drive it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/assets.h"

namespace plat {

// A value with its symmetric random spread: value + variance * [-1, 1].
struct Varied {
    float value = 0;
    float variance = 0;
};

struct ColorVaried {
    Varied r, g, b, a;  // 0..1
};

struct ParticleConfig {
    enum class EmitterType { Gravity = 0, Radial = 1 };
    // Free: particles stay where they were emitted; Relative and Grouped: they
    // follow the emitter.
    enum class PositionType { Free = 0, Relative = 1, Grouped = 2 };

    EmitterType emitter_type = EmitterType::Gravity;
    PositionType position_type = PositionType::Free;
    int max_particles = 0;  // alive at once: the file's, up to kMaxParticlesCap
    // The file's own maximum, uncapped: with no emission rate it sets the
    // rate, which the cap on those alive must not slow.
    double file_max_particles = 0;
    float duration = -1;      // seconds; negative is endless
    float emission_rate = 0;  // particles per second; 0 means max / lifespan
    Varied lifespan;          // seconds
    Varied angle;             // degrees, counter-clockwise from +x
    Varied speed;             // gravity mode, points per second
    Vec2 gravity;             // gravity mode
    Varied radial_accel;      // gravity mode
    Varied tangential_accel;  // gravity mode
    Vec2 source_variance;     // spread of the emission point
    ColorVaried start_color;
    ColorVaried finish_color;
    Varied start_size;
    Varied finish_size;     // a value of -1 keeps the start size
    Varied rotation_start;  // degrees, clockwise
    Varied rotation_end;
    Varied max_radius;            // radial mode
    Varied min_radius;            // radial mode
    Varied rotate_per_second;     // radial mode, degrees
    int blend_source = 770;       // GL_SRC_ALPHA
    int blend_destination = 771;  // GL_ONE_MINUS_SRC_ALPHA

    // The image file named beside the property list (base name only), used
    // when no image is embedded.
    std::string texture_file;
    // The image embedded in the file, if it carries one; the loader names it.
    std::shared_ptr<Texture> embedded_texture;

    bool additive() const;
    // Particles per second the emitter produces while it runs.
    double emissionRate() const;
};

// Particles alive at once beyond this are not emitted: a hostile file must not
// exhaust memory. The emission rate stays the file's.
inline constexpr int kMaxParticlesCap = 10000;

// Parses property-list bytes. On failure returns nothing and sets `error` to
// a short description of what is wrong.
std::optional<ParticleConfig> parseParticleConfig(std::string_view bytes, std::string& error);

}  // namespace plat
