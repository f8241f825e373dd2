// A particle effect loaded from a particle-designer property list. A file
// that cannot be loaded logs one line and gives an effect that draws nothing.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/node.h"

namespace plat {

struct ParticleConfig;
struct ParticleState;

class ParticleEffect : public Node {
public:
    static std::unique_ptr<ParticleEffect> create(const std::string& plist_file);
    ~ParticleEffect() override;
    NodeKind kind() const override { return NodeKind::Particles; }

    const std::string& file() const { return file_; }
    bool loaded() const { return config_ != nullptr; }
    // Emitting, or with particles still alive.
    bool isActive() const;
    std::size_t particleCount() const;

    void update(std::int64_t ticks) override;
    void draw(DrawList& out, const Affine& world, float alpha) const override;

private:
    ParticleEffect();
    std::string file_;
    std::shared_ptr<const ParticleConfig> config_;
    std::unique_ptr<ParticleState> state_;
};

}  // namespace plat
