#include "platform/particles/ParticleEmitterConfig.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/JsonRead.h"

namespace orv::platform {

namespace {
using json = nlohmann::json;

double num(const json& j, const char* key, double def) { return jsonNumber(j, key, def); }

void point(const json& j, const char* key, double& x, double& y) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_object()) return;
  x = num(*it, "x", x);
  y = num(*it, "y", y);
}

void color(const json& j, const char* key, ParticleColor& c) {
  auto it = j.find(key);
  if (it == j.end() || !it->is_object()) return;
  c.r = static_cast<float>(num(*it, "r", c.r));
  c.g = static_cast<float>(num(*it, "g", c.g));
  c.b = static_cast<float>(num(*it, "b", c.b));
  c.a = static_cast<float>(num(*it, "a", c.a));
}
}  // namespace

ParticleEmitterConfig ParticleEmitterConfig::fromJson(const json& j, const std::string& fallbackName) {
  ParticleEmitterConfig c;
  c.name = fallbackName;
  if (!j.is_object()) return c;
  if (auto it = j.find("name"); it != j.end() && it->is_string()) c.name = it->get<std::string>();
  if (auto it = j.find("textures"); it != j.end() && it->is_array())
    for (const auto& t : *it)
      if (t.is_string()) c.textures.push_back(t.get<std::string>());

  c.maxParticles = static_cast<int>(std::clamp(num(j, "maxParticles", 100), 1.0, 10000.0));
  c.emissionRate = num(j, "emissionRate", -1);
  c.duration = num(j, "duration", -1);
  point(j, "position", c.x, c.y);
  point(j, "positionVariance", c.xVariance, c.yVariance);
  c.lifespan = num(j, "lifespan", 1);
  c.lifespanVariance = num(j, "lifespanVariance", 0);
  c.speed = num(j, "speed", 0);
  c.speedVariance = num(j, "speedVariance", 0);
  c.angle = num(j, "angle", 0);
  c.angleVariance = num(j, "angleVariance", 0);
  point(j, "gravity", c.gravityX, c.gravityY);
  c.radialAccel = num(j, "radialAcceleration", 0);
  c.radialAccelVariance = num(j, "radialAccelVariance", 0);
  c.tangentialAccel = num(j, "tangentialAcceleration", 0);
  c.tangentialAccelVariance = num(j, "tangentialAccelVariance", 0);
  c.startSize = num(j, "startSize", 16);
  c.startSizeVariance = num(j, "startSizeVariance", 0);
  c.endSize = num(j, "endSize", -1);
  c.endSizeVariance = num(j, "endSizeVariance", 0);
  c.startRotation = num(j, "startRotation", 0);
  c.startRotationVariance = num(j, "startRotationVariance", 0);
  c.endRotation = num(j, "endRotation", 0);
  c.endRotationVariance = num(j, "endRotationVariance", 0);
  color(j, "startColor", c.startColor);
  color(j, "startColorVariance", c.startColorVariance);
  color(j, "endColor", c.endColor);
  color(j, "endColorVariance", c.endColorVariance);
  if (auto it = j.find("blendMode"); it != j.end() && it->is_string()) c.additive = it->get<std::string>() == "additive";
  if (auto it = j.find("autoStart"); it != j.end() && it->is_boolean()) c.autoStart = it->get<bool>();
  return c;
}

double ParticleEmitterConfig::effectiveEmissionRate() const {
  if (emissionRate >= 0) return std::min(emissionRate, 1e6);
  return maxParticles / std::max(lifespan, 0.02);
}

}  // namespace orv::platform
