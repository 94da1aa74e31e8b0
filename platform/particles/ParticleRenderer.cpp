/*
 * Keeps the buffer set-up in the current RunContext rather than in a static, so init, reset and
 * the getters all act on the current run's values.
 */
#include "platform/particles/ParticleRenderer.h"

#include <algorithm>

#include "platform/core/RunContext.h"

namespace orv::platform {

namespace {
struct Config {
  int buffers = 6, perBuffer = 500;
  bool initialised = false;
};
Config& config() { return RunContext::current().part<Config>(RunPart::Particles); }
}  // namespace

void ParticleRenderer::init(int buffers, int particlesPerBuffer) {
  auto& c = config();
  // Zero or negative arguments become 1, so capacity() stays between 1 and 64 × 16384 = 1048576.
  c.buffers = std::clamp(buffers, 1, 64);
  c.perBuffer = std::clamp(particlesPerBuffer, 1, 16384);
  c.initialised = true;
}

void ParticleRenderer::reset() { config() = Config{}; }

int ParticleRenderer::buffers() { return config().buffers; }
int ParticleRenderer::particlesPerBuffer() { return config().perBuffer; }
std::size_t ParticleRenderer::capacity() {
  return static_cast<std::size_t>(config().buffers) * static_cast<std::size_t>(config().perBuffer);
}

}  // namespace orv::platform
