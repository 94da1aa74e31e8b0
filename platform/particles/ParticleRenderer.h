#pragma once
// The particle renderer's shared set-up, made once at start-up: a number of vertex buffers of a
// number of particles each. Their product caps the particles one effect draws in a frame.
#include <cstddef>

namespace orv::platform {

class ParticleRenderer {
 public:
  static void init(int buffers, int particlesPerBuffer);
  // Back to the start-up default, not initialised (end of a run).
  static void reset();
  static int buffers();
  static int particlesPerBuffer();
  // buffers × particles per buffer (before init: the start-up default 6 × 500).
  static std::size_t capacity();
};

}  // namespace orv::platform
