// Arbitrary bytes into the particle property-list reader, and into the
// decoders it hands embedded images to, which valid XML rarely reaches. What
// loads is run as an effect for a few frames and one long one: whatever a
// file says, a frame ends and the particles alive stay within the cap.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/assets.h"
#include "platform/embedded_image.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/particle_config.h"
#include "platform/particles.h"
#include "platform/render.h"

namespace {

struct QuietLog : plat::LogSink {
    void write(plat::LogPriority, const std::string&, const std::string&) override {}
};

// Any texture a file names is there, so that effects load and run.
struct AnyImage : plat::ImageSource {
    bool load(const std::string&, plat::Image& out) override {
        out.width = out.height = 1;
        out.rgba.assign(4, 255);
        return true;
    }
};

// One engine for the whole run, over a scratch folder holding the input.
struct Rig {
    Rig() {
        char tmpl[] = "/tmp/hog-fuzz-particles-XXXXXX";
        folder = ::mkdtemp(tmpl);
        plat::setLogSink(&log);
        plat::Backends b;
        b.asset_folder = folder;
        b.images = &images;
        engine = std::make_unique<plat::Engine>(plat::Size{1024, 768}, std::move(b));
        scope = std::make_unique<plat::EngineScope>(*engine);
    }
    std::string folder;
    QuietLog log;
    AnyImage images;
    std::unique_ptr<plat::Engine> engine;
    std::unique_ptr<plat::EngineScope> scope;
};

void runAsEffect(const std::uint8_t* data, std::size_t size) {
    static Rig rig;
    {
        std::ofstream out(rig.folder + "/fx.plist", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    auto effect = plat::ParticleEffect::create("fx.plist");
    if (!effect->loaded()) return;
    for (std::int64_t ticks : {10, 10, 10, 600}) {
        effect->update(ticks);
        if (effect->particleCount() > static_cast<std::size_t>(plat::kMaxParticlesCap))
            __builtin_trap();
    }
    plat::DrawList list;
    effect->draw(list, effect->nodeToWorld(), 1.0f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto config = plat::parseParticleConfig(text, error);
    if (config) {
        (void)config->emissionRate();
        (void)config->additive();
        if (config->max_particles < 0 || config->max_particles > plat::kMaxParticlesCap) {
            __builtin_trap();
        }
    } else if (error.empty()) {
        // A refusal always says why: the log line would be blank.
        __builtin_trap();
    }

    plat::Image image;
    (void)plat::decodeTiff(data, size, image, error);
    std::vector<std::uint8_t> inflated;
    (void)plat::inflateData(data, size, 1u << 20, inflated, error);
    (void)plat::decodeEmbeddedImage(text, image, error);
    if (config) runAsEffect(data, size);
    return 0;
}
