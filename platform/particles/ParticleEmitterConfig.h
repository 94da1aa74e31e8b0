#pragma once
// One emitter's description as read from its JSON file (see FORMAT.md for fields and units).
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace orv::platform {

struct ParticleColor {
  float r = 1, g = 1, b = 1, a = 1;
};

// A particle frame resolved against the atlas: texture coordinates in the atlas picture and
// the frame's height / width.
struct ParticleFrame {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  float aspect = 1;
};

struct ParticleEmitterConfig {
  std::string name;
  std::vector<std::string> textures;
  int maxParticles = 100;
  double emissionRate = -1;  // < 0: maxParticles / lifespan
  double duration = -1;      // -1: endless
  double x = 0, y = 0, xVariance = 0, yVariance = 0;
  double lifespan = 1, lifespanVariance = 0;
  double speed = 0, speedVariance = 0;
  double angle = 0, angleVariance = 0;  // degrees
  double gravityX = 0, gravityY = 0;
  double radialAccel = 0, radialAccelVariance = 0;
  double tangentialAccel = 0, tangentialAccelVariance = 0;
  double startSize = 16, startSizeVariance = 0, endSize = -1, endSizeVariance = 0;
  double startRotation = 0, startRotationVariance = 0, endRotation = 0, endRotationVariance = 0;
  ParticleColor startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
  ParticleColor endColor{1, 1, 1, 0}, endColorVariance{0, 0, 0, 0};
  bool additive = false;
  bool autoStart = true;

  // Resolved frames (filled by the archive; one full-picture frame when there is no atlas).
  std::vector<ParticleFrame> frames;

  // Reads the fields that are present and well typed; everything else keeps its default. Values
  // are range-checked so the simulation never divides by zero or grows without bound.
  static ParticleEmitterConfig fromJson(const nlohmann::json& j, const std::string& fallbackName);
  double effectiveEmissionRate() const;
};

}  // namespace orv::platform
