/*
 * Simulates particle effects in fixed steps. An effect builds one emitter per config in its
 * archive and advances them in order, all drawing from one random state, so the same archive and
 * the same calls replay the same particles. Each emitter first ages and moves its live particles,
 * then spawns new ones, which therefore first move in the following step. Emitters keep pointers
 * to their configs, so the effect must hold the archive for as long as they exist.
 */
#include "platform/particles/ParticleEffect.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/display/Stage.h"

namespace orv::platform {

namespace {
// xorshift32: cheap, deterministic per instance.
inline std::uint32_t next(std::uint32_t& s) {
  // The state must not be zero: shifts and xors of zero give zero forever.
  s ^= s << 13;
  s ^= s >> 17;
  s ^= s << 5;
  return s;
}
// Uniform in [-1, 1].
inline float signedRandom(std::uint32_t& s) { return static_cast<float>(next(s) >> 8) * (2.0f / 16777215.0f) - 1.0f; }
// Base 10 with variance 2 gives values from 8 to 12.
inline float vary(double base, double variance, std::uint32_t& s) {
  return static_cast<float>(base + variance * signedRandom(s));
}
inline float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
// Channels drawn in the order r, g, b, a (braced initialisation keeps it).
inline ParticleColor varyColor(const ParticleColor& base, const ParticleColor& variance, std::uint32_t& s) {
  return {clamp01(vary(base.r, variance.r, s)), clamp01(vary(base.g, variance.g, s)),
          clamp01(vary(base.b, variance.b, s)), clamp01(vary(base.a, variance.a, s))};
}
constexpr float DEG = static_cast<float>(std::numbers::pi / 180.0);
}  // namespace

ParticleEmitter::ParticleEmitter(const ParticleEmitterConfig& config) : config_(&config), emitting_(config.autoStart) {
  particles_.reserve(static_cast<std::size_t>(config.maxParticles));
}

// Restarts the duration clock, so an emitter whose duration has run out emits again. Live
// particles are kept.
void ParticleEmitter::start() {
  emitting_ = true;
  elapsed_ = 0;
}

// Ends spawning only; live particles play out their remaining life in step().
void ParticleEmitter::stop() { emitting_ = false; }

// Every draw advances the shared random state, so adding, dropping or reordering one changes all
// later particles of the effect.
void ParticleEmitter::spawn(std::uint32_t& rng) {
  const auto& c = *config_;
  Particle p;
  // Life is at least one step, which keeps the divisions by it below away from zero.
  float life = std::max(vary(c.lifespan, c.lifespanVariance, rng), static_cast<float>(ParticleEffect::STEP));
  p.x = vary(c.x, c.xVariance, rng);
  p.y = vary(c.y, c.yVariance, rng);
  float ang = vary(c.angle, c.angleVariance, rng) * DEG;
  float spd = vary(c.speed, c.speedVariance, rng);
  p.vx = std::cos(ang) * spd;
  p.vy = std::sin(ang) * spd;
  p.radialAccel = vary(c.radialAccel, c.radialAccelVariance, rng);
  p.tangentialAccel = vary(c.tangentialAccel, c.tangentialAccelVariance, rng);
  p.age = 0;
  p.life = life;
  float s0 = std::max(vary(c.startSize, c.startSizeVariance, rng), 0.0f);
  // A negative end size means the size stays constant, and no random number is drawn for it.
  float s1 = c.endSize < 0 ? s0 : std::max(vary(c.endSize, c.endSizeVariance, rng), 0.0f);
  p.size = s0;
  // Changes are stored per unit of time: size 10 growing to 20 over a life of 2 gives a delta of
  // 5.
  p.sizeDelta = (s1 - s0) / life;
  float r0 = vary(c.startRotation, c.startRotationVariance, rng) * DEG;
  // The end rotation is relative to the start: 30 degrees with an end value of 90 finishes at 120.
  float r1 = r0 + vary(c.endRotation, c.endRotationVariance, rng) * DEG;
  p.rotation = r0;
  p.rotationDelta = (r1 - r0) / life;
  const ParticleColor a = varyColor(c.startColor, c.startColorVariance, rng);
  const ParticleColor b = varyColor(c.endColor, c.endColorVariance, rng);
  p.r = a.r;
  p.g = a.g;
  p.b = a.b;
  p.a = a.a;
  p.dr = (b.r - a.r) / life;
  p.dg = (b.g - a.g) / life;
  p.db = (b.b - a.b) / life;
  p.da = (b.a - a.a) / life;
  p.frame = static_cast<std::uint16_t>(c.frames.size() > 1 ? next(rng) % c.frames.size() : 0);
  particles_.push_back(p);
}

void ParticleEmitter::step(double dtd, std::uint32_t& rng) {
  const auto& c = *config_;
  const float dt = static_cast<float>(dtd);
  const float ox = static_cast<float>(c.x), oy = static_cast<float>(c.y);
  const float gx = static_cast<float>(c.gravityX), gy = static_cast<float>(c.gravityY);
  // The index advances only past survivors, since a removal puts an unprocessed particle in the
  // same slot.
  for (std::size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.life) {
      // Swap-remove: order is not significant for drawing particles of one emitter.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    float ax = gx, ay = gy;
    if (p.radialAccel != 0 || p.tangentialAccel != 0) {
      float dx = p.x - ox, dy = p.y - oy;
      float len = std::sqrt(dx * dx + dy * dy);
      // At the emitter's origin there is no direction to normalise, so only gravity acts there.
      if (len > 1e-4f) {
        dx /= len;
        dy /= len;
        // The tangential direction is the radial one turned by a quarter: for a particle at (1, 0)
        // from the origin, radial 10 and tangential 5 add (10, 5).
        ax += dx * p.radialAccel - dy * p.tangentialAccel;
        ay += dy * p.radialAccel + dx * p.tangentialAccel;
      }
    }
    p.vx += ax * dt;
    p.vy += ay * dt;
    // Position uses the velocity just updated; swapping the two steps would change the paths.
    p.x += p.vx * dt;
    p.y += p.vy * dt;
    p.size = std::max(p.size + p.sizeDelta * dt, 0.0f);
    p.rotation += p.rotationDelta * dt;
    p.r = clamp01(p.r + p.dr * dt);
    p.g = clamp01(p.g + p.dg * dt);
    p.b = clamp01(p.b + p.db * dt);
    p.a = clamp01(p.a + p.da * dt);
    ++i;
  }

  // A negative duration emits without end. The clock advances only while emitting.
  if (emitting_ && (c.duration < 0 || elapsed_ < c.duration)) {
    // Fractions of a particle carry over: a rate of 3 with a step of 0.5 adds 1.5, spawning one
    // and leaving 0.5, so the next step reaches 2 and spawns two.
    emitCarry_ += c.effectiveEmissionRate() * dtd;
    const std::size_t cap = static_cast<std::size_t>(c.maxParticles);
    while (emitCarry_ >= 1.0 && particles_.size() < cap) {
      spawn(rng);
      emitCarry_ -= 1.0;
    }
    // A full emitter does not save up a burst for later.
    if (particles_.size() >= cap) emitCarry_ = std::min(emitCarry_, 1.0);
    elapsed_ += dtd;
  } else {
    emitCarry_ = 0;
  }
}

ParticleEffect::ParticleEffect(ParticleArchivePtr archive) : archive_(std::move(archive)) {
  rng_ = archive_ ? archive_->seed : 1;
  // Zero would lock the generator at zero, so it is replaced.
  if (rng_ == 0) rng_ = 1;
  if (!archive_) return;
  emitters_.reserve(archive_->emitters.size());
  for (const auto& c : archive_->emitters) emitters_.emplace_back(c);
  // Warm-up runs the ordinary step, so the effect appears with particles already in flight; the
  // step count is then reset to leave it out.
  for (int i = 0; i < archive_->warmupSteps; ++i) step();
  steps_ = 0;
}

void ParticleEffect::step() {
  if (destroyed_) return;
  for (auto& e : emitters_) e.step(STEP, rng_);
  ++steps_;
}

void ParticleEffect::start() {
  for (auto& e : emitters_) e.start();
}

void ParticleEffect::stop() {
  for (auto& e : emitters_) e.stop();
}

void ParticleEffect::destroy() {
  // Its particles vanish from whatever shows them, which does not know.
  if (!destroyed_ && particleCount() > 0) Stage::requireRedrawOfAll();
  destroyed_ = true;
  emitters_.clear();
}

std::size_t ParticleEffect::particleCount() const {
  std::size_t n = 0;
  for (const auto& e : emitters_) n += e.particleCount();
  return n;
}

}  // namespace orv::platform
