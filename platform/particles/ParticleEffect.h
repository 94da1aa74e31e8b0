#pragma once
// One running particle effect: the live particles of each emitter of an archive, advanced by
// fixed steps. Several instances of one archive run independently.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/PlatformFwd.h"
#include "platform/particles/ParticleArchive.h"

namespace orv::platform {

struct Particle {
  float x, y, vx, vy;
  float radialAccel, tangentialAccel;
  float age, life;
  float size, sizeDelta;          // per second
  float rotation, rotationDelta;  // radians, per second
  float r, g, b, a, dr, dg, db, da;
  std::uint16_t frame;
};

class ParticleEmitter {
 public:
  explicit ParticleEmitter(const ParticleEmitterConfig& config);
  const ParticleEmitterConfig& config() const { return *config_; }
  const std::vector<Particle>& particles() const { return particles_; }
  std::size_t particleCount() const { return particles_.size(); }

  void start();
  void stop();

  // One step of `dt` seconds: ages and moves the live particles, then emits new ones.
  void step(double dt, std::uint32_t& rng);
  void clear() { particles_.clear(); }

 private:
  void spawn(std::uint32_t& rng);
  const ParticleEmitterConfig* config_;
  std::vector<Particle> particles_;
  double emitCarry_ = 0, elapsed_ = 0;
  bool emitting_ = false;
};

class ParticleEffect {
 public:
  static constexpr double STEP = 1.0 / 50.0;

  // Builds the emitters and runs the archive's warm-up steps.
  explicit ParticleEffect(ParticleArchivePtr archive);

  void step();
  void start();
  void stop();
  // Drops every particle and emitter; the instance then draws and does nothing. Idempotent.
  void destroy();
  bool isDestroyed() const { return destroyed_; }

  const ParticleArchivePtr& archive() const { return archive_; }
  const std::vector<ParticleEmitter>& emitters() const { return emitters_; }
  std::size_t particleCount() const;
  std::uint64_t stepCount() const { return steps_; }

 private:
  ParticleArchivePtr archive_;
  std::vector<ParticleEmitter> emitters_;
  std::uint32_t rng_;
  std::uint64_t steps_ = 0;
  bool destroyed_ = false;
};

}  // namespace orv::platform
