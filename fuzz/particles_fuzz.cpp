// Arbitrary bytes into the particle property-list reader, and into the
// decoders it hands embedded images to, which valid XML rarely reaches.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/embedded_image.h"
#include "platform/particle_config.h"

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
    return 0;
}
