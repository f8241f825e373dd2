#include "platform/particles.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <random>
#include <vector>

#include "platform/engine.h"
#include "platform/particle_config.h"
#include "platform/read_file.h"
#include "platform/render.h"
#include "platform/time.h"

namespace plat {

namespace {

constexpr const char* kTag = "particles";
// Large frames are simulated in slices of this many ticks (1/60 s), so that a
// burst looks the same whatever the frame rate.
constexpr Ticks kSliceTicks = 10;
constexpr Ticks kMaxSlices = 600;
// Embedded images get ids of their own, apart from those the texture cache
// hands out.
constexpr std::uint32_t kEmbeddedTextureIdBit = 0x80000000u;

struct Particle {
    // Free: the emitter's position in the parent's space when it was
    // emitted; Relative and Grouped: the emitter's origin, (0, 0).
    Vec2 origin;
    Vec2 pos;  // from the origin, in the emitter's units
    Vec2 dir;  // gravity mode: velocity
    float radial_accel = 0;
    float tangential_accel = 0;
    float angle = 0;  // radial mode, radians
    float radians_per_second = 0;
    float radius = 0;
    float delta_radius = 0;
    float color[4] = {};
    float delta_color[4] = {};
    float size = 0;
    float delta_size = 0;
    float rotation = 0;
    float delta_rotation = 0;
    float age = 0;
    float life = 0;
};

std::uint32_t fnv1a(std::string_view s) {
    std::uint32_t h = 2166136261u;
    for (char c : s) h = (h ^ static_cast<unsigned char>(c)) * 16777619u;
    return h;
}

float clamp01(float v) {
    return v > 0 ? (v < 1 ? v : 1) : 0;
}

float finiteOr0(float v) {
    return std::isfinite(v) ? v : 0;
}

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string assetPath(const std::string& folder, const std::string& file) {
    if (folder.empty() || (!file.empty() && file.front() == '/')) return file;
    return folder.back() == '/' ? folder + file : folder + "/" + file;
}

// Far above any effect with an embedded image; a bigger file is no effect.
constexpr std::size_t kMaxFileSize = 32u << 20;

bool readFile(const std::string& path, std::string& out, std::string& error) {
    if (readRegularFile(path, kMaxFileSize, out, error)) return true;
    error = "the file " + error;
    return false;
}

// Loaded configurations, shared while an effect uses them: every find creates
// two effects from the same two files.
std::map<std::string, std::weak_ptr<const ParticleConfig>>& configCache() {
    static std::map<std::string, std::weak_ptr<const ParticleConfig>> cache;
    return cache;
}

std::shared_ptr<const ParticleConfig> loadConfig(const Engine& engine, const std::string& file,
                                                 std::string& error) {
    const std::string path = assetPath(engine.assetFolder(), file);
    auto& cache = configCache();
    if (auto it = cache.find(path); it != cache.end()) {
        if (auto hit = it->second.lock()) return hit;
    }
    std::string bytes;
    if (!readFile(path, bytes, error)) return nullptr;
    auto parsed = parseParticleConfig(bytes, error);
    if (!parsed) return nullptr;
    if (parsed->embedded_texture) {
        parsed->embedded_texture->name = file + "#textureImageData";
        parsed->embedded_texture->id = kEmbeddedTextureIdBit | (fnv1a(file) >> 1);
    }
    auto config = std::make_shared<const ParticleConfig>(std::move(*parsed));
    std::erase_if(cache, [](const auto& entry) { return entry.second.expired(); });
    cache[path] = config;
    return config;
}

}  // namespace

struct ParticleState {
    std::mt19937 rng;
    TextureUse texture;
    std::vector<Particle> particles;
    Ticks elapsed = 0;
    // Emissions owed, below one.
    double owed = 0;
    Vec2 last_origin;
    bool has_last_origin = false;

    // [-1, 1] from the generator's bits alone: the standard fixes mt19937's
    // output but not its distributions', and the game runs on two libraries.
    float spread() { return static_cast<float>(rng() >> 8) * (2.0f / 16777216.0f) - 1.0f; }
    float vary(const Varied& v) { return v.value + v.variance * spread(); }
};

namespace {

bool emitting(const ParticleConfig& c, Ticks elapsed) {
    return c.duration < 0 || static_cast<double>(elapsed) < c.duration * kTicksPerSecond;
}

void emit(const ParticleConfig& c, ParticleState& s, Vec2 origin) {
    Particle p;
    p.life = s.vary(c.lifespan);
    if (!(p.life > 0)) return;
    p.origin = origin;
    p.pos = {c.source_variance.x * s.spread(), c.source_variance.y * s.spread()};

    const Varied* start[4] = {&c.start_color.r, &c.start_color.g, &c.start_color.b,
                              &c.start_color.a};
    const Varied* finish[4] = {&c.finish_color.r, &c.finish_color.g, &c.finish_color.b,
                               &c.finish_color.a};
    for (int i = 0; i < 4; ++i) {
        p.color[i] = clamp01(s.vary(*start[i]));
        p.delta_color[i] = (clamp01(s.vary(*finish[i])) - p.color[i]) / p.life;
    }
    p.size = std::max(0.0f, s.vary(c.start_size));
    float end_size = c.finish_size.value == -1 ? p.size : std::max(0.0f, s.vary(c.finish_size));
    p.delta_size = (end_size - p.size) / p.life;
    p.rotation = s.vary(c.rotation_start);
    p.delta_rotation = (s.vary(c.rotation_end) - p.rotation) / p.life;

    constexpr float kRadians = std::numbers::pi_v<float> / 180.0f;
    float angle = s.vary(c.angle) * kRadians;
    if (c.emitter_type == ParticleConfig::EmitterType::Gravity) {
        float speed = s.vary(c.speed);
        p.dir = {std::cos(angle) * speed, std::sin(angle) * speed};
        p.radial_accel = s.vary(c.radial_accel);
        p.tangential_accel = s.vary(c.tangential_accel);
    } else {
        p.radius = s.vary(c.max_radius);
        p.delta_radius = (s.vary(c.min_radius) - p.radius) / p.life;
        p.angle = angle;
        p.radians_per_second = s.vary(c.rotate_per_second) * kRadians;
        p.pos = {-std::cos(angle) * p.radius, -std::sin(angle) * p.radius};
    }
    s.particles.push_back(p);
}

// Moves one particle on by `dt` seconds; false once it has died.
bool advance(const ParticleConfig& c, Particle& p, float dt) {
    p.age += dt;
    if (p.age >= p.life) return false;
    if (c.emitter_type == ParticleConfig::EmitterType::Gravity) {
        Vec2 radial;
        float len = std::sqrt(p.pos.x * p.pos.x + p.pos.y * p.pos.y);
        if (len > 0) radial = p.pos * (1.0f / len);
        Vec2 tangential{-radial.y, radial.x};
        Vec2 accel = radial * p.radial_accel + tangential * p.tangential_accel + c.gravity;
        p.dir = p.dir + accel * dt;
        p.pos = p.pos + p.dir * dt;
    } else {
        p.angle += p.radians_per_second * dt;
        p.radius += p.delta_radius * dt;
        p.pos = {-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius};
    }
    for (int i = 0; i < 4; ++i) p.color[i] += p.delta_color[i] * dt;
    p.size = std::max(0.0f, p.size + p.delta_size * dt);
    p.rotation += p.delta_rotation * dt;
    return true;
}

// One slice: age the living, then emit what the slice owes, each particle
// aged by the part of the slice after its birth. `from`/`to` give the
// emitter's origin at the slice's start and end.
void simulate(const ParticleConfig& c, ParticleState& s, Ticks ticks, Vec2 from, Vec2 to) {
    const float dt = static_cast<float>(ticks) / kTicksPerSecond;
    std::erase_if(s.particles, [&](Particle& p) { return !advance(c, p, dt); });

    if (emitting(c, s.elapsed)) {
        double run = static_cast<double>(ticks);
        if (c.duration >= 0) {
            run = std::min(run, c.duration * kTicksPerSecond - static_cast<double>(s.elapsed));
        }
        const double per_tick = c.emissionRate() / kTicksPerSecond;
        const double total = s.owed + per_tick * run;
        const std::size_t room =
            static_cast<std::size_t>(c.max_particles) -
            std::min<std::size_t>(s.particles.size(), static_cast<std::size_t>(c.max_particles));
        // With more due than there is room, the latest births are the ones
        // still alive at the slice's end.
        const double due = std::isfinite(total) ? std::floor(total) : static_cast<double>(room);
        // Counted in whole births: past 2^53 a double no longer steps by one.
        const auto births =
            static_cast<std::size_t>(std::clamp(due, 0.0, static_cast<double>(room)));
        for (std::size_t i = births; i > 0; --i) {
            const double k = due - static_cast<double>(i - 1);
            // Birth time within the slice, in ticks.
            double at = per_tick > 0 && std::isfinite(per_tick)
                            ? std::clamp((k - s.owed) / per_tick, 0.0, run)
                            : 0.0;
            float f = static_cast<float>(at / static_cast<double>(ticks));
            std::size_t before = s.particles.size();
            emit(c, s, from + (to - from) * f);
            if (s.particles.size() > before) {
                float rest =
                    static_cast<float>((static_cast<double>(ticks) - at) / kTicksPerSecond);
                if (!advance(c, s.particles.back(), rest)) s.particles.pop_back();
            }
        }
        // Emissions beyond the room are dropped, not saved up for later.
        s.owed = std::isfinite(total) ? total - std::floor(total) : 0.0;
    }
    s.elapsed += ticks;
}

}  // namespace

ParticleEffect::ParticleEffect() = default;
ParticleEffect::~ParticleEffect() = default;

std::unique_ptr<ParticleEffect> ParticleEffect::create(const std::string& plist_file) {
    std::unique_ptr<ParticleEffect> effect(new ParticleEffect());
    effect->file_ = plist_file;
    effect->state_ = std::make_unique<ParticleState>();

    Engine* engine = currentEngine();
    if (!engine) {
        platformLog(LogPriority::Warn, kTag, "%s: no engine to load it in", plist_file.c_str());
        return effect;
    }
    std::string error;
    auto config = loadConfig(*engine, plist_file, error);
    if (!config) {
        platformLog(LogPriority::Warn, kTag, "%s: %s", plist_file.c_str(), error.c_str());
        return effect;
    }
    const Texture* texture = config->embedded_texture.get();
    if (!texture) {
        std::string name = folderOf(plist_file) + config->texture_file;
        texture = engine->textures().get(name);
        if (!texture || !texture->ok) {
            platformLog(LogPriority::Warn, kTag, "%s: texture '%s' is missing or unreadable",
                        plist_file.c_str(), name.c_str());
            return effect;
        }
    }
    effect->state_->texture = TextureUse(texture);
    // The same file at the same frame of a replay gives the same effect.
    std::uint64_t frame = engine->frameCount();
    effect->state_->rng.seed(fnv1a(plist_file) ^
                             static_cast<std::uint32_t>((frame * 0x9E3779B97F4A7C15ull) >> 32));
    effect->config_ = std::move(config);
    return effect;
}

bool ParticleEffect::isActive() const {
    return config_ && (emitting(*config_, state_->elapsed) || !state_->particles.empty());
}

std::size_t ParticleEffect::particleCount() const {
    return state_->particles.size();
}

void ParticleEffect::update(std::int64_t ticks) {
    if (!config_ || ticks <= 0) return;
    const bool free = config_->position_type == ParticleConfig::PositionType::Free;
    const Vec2 now = free ? nodeToParent().apply({0, 0}) : Vec2{};
    const Vec2 start = state_->has_last_origin ? state_->last_origin : now;
    // A move between frames spreads the frame's particles along the path.
    // A frame of minutes (a host waking up) gets longer slices, not more.
    const Ticks step = std::max(kSliceTicks, (ticks + kMaxSlices - 1) / kMaxSlices);
    for (Ticks done = 0; done < ticks;) {
        Ticks slice = std::min(step, ticks - done);
        float f0 = static_cast<float>(done) / static_cast<float>(ticks);
        float f1 = static_cast<float>(done + slice) / static_cast<float>(ticks);
        simulate(*config_, *state_, slice, start + (now - start) * f0, start + (now - start) * f1);
        done += slice;
    }
    state_->last_origin = now;
    state_->has_last_origin = true;
}

void ParticleEffect::draw(DrawList& out, const Affine& world, float alpha) const {
    if (!config_ || state_->particles.empty()) return;
    const bool free = config_->position_type == ParticleConfig::PositionType::Free;
    const Affine to_parent = nodeToParent();
    // Scaled to nothing: every particle with it, trail included.
    if (std::fabs(to_parent.a * to_parent.d - to_parent.b * to_parent.c) < 1e-12f) return;
    const Affine to_node = to_parent.inverse();
    const Texture* texture = state_->texture.get();
    const Color3 tint = color();
    // As every node: its own opacity times what its ancestors pass down.
    const float inherited = static_cast<float>(opacity()) / 255.0f * alpha;

    for (const Particle& p : state_->particles) {
        Vec2 at = (free ? to_node.apply(p.origin) : p.origin) + p.pos;
        float size = finiteOr0(p.size);
        float half = size / 2;
        // Rotation is clockwise on screen, y up.
        float rad = -finiteOr0(p.rotation) * std::numbers::pi_v<float> / 180.0f;
        float cs = std::cos(rad), sn = std::sin(rad);
        Affine local{cs,
                     sn,
                     -sn,
                     cs,
                     finiteOr0(at.x) - (cs * half - sn * half),
                     finiteOr0(at.y) - (sn * half + cs * half)};

        DrawCommand cmd;
        cmd.kind = DrawCommand::Kind::Image;
        cmd.texture = texture;
        cmd.src_w = static_cast<float>(texture->width);
        cmd.src_h = static_cast<float>(texture->height);
        cmd.transform = local.then(world);
        cmd.width = size;
        cmd.height = size;
        auto channel = [](float v, std::uint8_t t) {
            return static_cast<std::uint8_t>(std::lround(clamp01(v) * t));
        };
        cmd.color = {channel(p.color[0], tint.r), channel(p.color[1], tint.g),
                     channel(p.color[2], tint.b)};
        cmd.alpha = clamp01(p.color[3]) * inherited;
        cmd.additive = config_->additive();
        out.commands.push_back(std::move(cmd));
    }
}

}  // namespace plat
