#pragma once
// A loaded particle-effect archive: its emitter descriptions, the atlas picture they draw from and
// the saved state. Immutable once parsed; every effect instance built from it shares it.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformFwd.h"
#include "platform/display/Texture.h"
#include "platform/particles/ParticleEmitterConfig.h"

namespace orv::platform {

struct ParticleArchive {
  // The renderer draws at most this many particles of one effect (6 buffers of 500): an archive
  // asking for more has its emitters' shares scaled down to fit, so nothing is simulated unseen.
  static constexpr int MAX_PARTICLES = 3000;
  // Warm-up work at effect creation, in particle steps: the warm-up is shortened to fit, so a big
  // effect cannot stall the frame that makes it.
  static constexpr long MAX_WARMUP_WORK = 1'000'000;

  std::vector<ParticleEmitterConfig> emitters;
  // The whole atlas picture (particles are batched against it); nullptr in tests of the simulation.
  TexturePtr texture;
  TextureAtlasPtr atlas;
  std::uint32_t seed = 1;
  int warmupSteps = 0;

  // Parses an archive (FORMAT.md); nullptr with `error` set when anything required is missing or
  // broken. `decodePicture` false skips the picture (frames then span the whole texture space).
  static ParticleArchivePtr parse(const void* bytes, std::size_t size, std::string* error, bool decodePicture = true);
};

}  // namespace orv::platform
