/*
 * Reads one emitter's description from JSON and works out its emission rate. Parsing starts from
 * the struct's defaults and overwrites what the JSON supplies in a usable form, so it yields a
 * config for any input instead of failing. Plain numbers go through a table of keys and members,
 * while points, colours and flags are read separately.
 */
#include "platform/particles/ParticleEmitterConfig.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/JsonRead.h"

namespace orv::platform {

namespace {
using json = nlohmann::json;

// Pairs a JSON key with the member it fills. The two names can differ, as with radialAcceleration
// and radialAccel, so a new plain number needs a row in the table below.
struct NumberField {
  const char* key;
  double ParticleEmitterConfig::*field;
};
constexpr NumberField kNumbers[] = {
    {"emissionRate", &ParticleEmitterConfig::emissionRate},
    {"duration", &ParticleEmitterConfig::duration},
    {"lifespan", &ParticleEmitterConfig::lifespan},
    {"lifespanVariance", &ParticleEmitterConfig::lifespanVariance},
    {"speed", &ParticleEmitterConfig::speed},
    {"speedVariance", &ParticleEmitterConfig::speedVariance},
    {"angle", &ParticleEmitterConfig::angle},
    {"angleVariance", &ParticleEmitterConfig::angleVariance},
    {"radialAcceleration", &ParticleEmitterConfig::radialAccel},
    {"radialAccelVariance", &ParticleEmitterConfig::radialAccelVariance},
    {"tangentialAcceleration", &ParticleEmitterConfig::tangentialAccel},
    {"tangentialAccelVariance", &ParticleEmitterConfig::tangentialAccelVariance},
    {"startSize", &ParticleEmitterConfig::startSize},
    {"startSizeVariance", &ParticleEmitterConfig::startSizeVariance},
    {"endSize", &ParticleEmitterConfig::endSize},
    {"endSizeVariance", &ParticleEmitterConfig::endSizeVariance},
    {"startRotation", &ParticleEmitterConfig::startRotation},
    {"startRotationVariance", &ParticleEmitterConfig::startRotationVariance},
    {"endRotation", &ParticleEmitterConfig::endRotation},
    {"endRotationVariance", &ParticleEmitterConfig::endRotationVariance},
};

// The current values serve as fallbacks, so an object holding just x changes x and leaves y alone.
void point(const json& j, const char* key, double& x, double& y) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_object()) return;
  x = jsonNumber(*it, "x", x);
  y = jsonNumber(*it, "y", y);
}

// Channels are not limited to 0..1 here; the emitter clamps them when it applies the variance at
// spawn.
void color(const json& j, const char* key, ParticleColor& c) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_object()) return;
  c.r = static_cast<float>(jsonNumber(*it, "r", c.r));
  c.g = static_cast<float>(jsonNumber(*it, "g", c.g));
  c.b = static_cast<float>(jsonNumber(*it, "b", c.b));
  c.a = static_cast<float>(jsonNumber(*it, "a", c.a));
}
}  // namespace

ParticleEmitterConfig ParticleEmitterConfig::fromJson(const json& j, const std::string& fallbackName) {
  ParticleEmitterConfig c;
  c.name = fallbackName;
  // Anything but an object gives a default config that carries just the fallback name.
  if (!j.is_object()) return c;
  if (auto it = j.find("name"); it != j.end() && it->is_string()) c.name = it->get<std::string>();
  if (auto it = j.find("textures"); it != j.end() && it->is_array())
    for (const auto& t : *it)
      if (t.is_string()) c.textures.push_back(t.get<std::string>());

  // Clamped while still a double, because converting a huge value to int is undefined. 12.9
  // becomes 12 and 0 becomes 1, so an emitter has room for at least one particle.
  c.maxParticles = static_cast<int>(std::clamp(jsonNumber(j, "maxParticles", 100), 1.0, 10000.0));
  // Plain numbers: a missing or broken one keeps the default the struct gives.
  for (const auto& [key, field] : kNumbers) c.*field = jsonNumber(j, key, c.*field);
  point(j, "position", c.x, c.y);
  point(j, "positionVariance", c.xVariance, c.yVariance);
  point(j, "gravity", c.gravityX, c.gravityY);
  color(j, "startColor", c.startColor);
  color(j, "startColorVariance", c.startColorVariance);
  color(j, "endColor", c.endColor);
  color(j, "endColorVariance", c.endColorVariance);
  // The match is exact: any other string selects normal blending, and a missing or non-string
  // value keeps the default.
  if (auto it = j.find("blendMode"); it != j.end() && it->is_string())
    c.additive = it->get<std::string>() == "additive";
  if (auto it = j.find("autoStart"); it != j.end() && it->is_boolean()) c.autoStart = it->get<bool>();
  return c;
}

double ParticleEmitterConfig::effectiveEmissionRate() const {
  // An explicit rate of 0 counts as set and emits nothing; a negative one means the rate is
  // derived below.
  if (emissionRate >= 0) return std::min(emissionRate, 1e6);
  // This rate replaces particles about as fast as they expire: 100 particles living 2 seconds need
  // 50 per second. The floor of 0.02, one simulation step, prevents division by zero. The count is
  // read at each call, so a total trimmed after parsing lowers the rate too.
  return maxParticles / std::max(lifespan, 0.02);
}

}  // namespace orv::platform
