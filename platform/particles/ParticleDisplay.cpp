/*
 * Draws the live particles of an effect as textured quads and measures the area they cover.
 * Rendering walks the emitters in order, sets the blend mode for each inside its own painter
 * state, and hands over one quad per particle until the renderer's capacity is used up. Positions
 * come straight from the simulation, which is only read here.
 */
#include "platform/particles/ParticleDisplay.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "platform/particles/ParticleRenderer.h"
#include "platform/render/Painter.h"

namespace orv::platform {

namespace {
// Colour is multiplied by alpha before packing, with red in the lowest byte and alpha in the
// highest. White at alpha 0.5 rounds to 128 in all four bytes, 0x80808080.
inline std::uint32_t packPremultiplied(float r, float g, float b, float a) {
  auto c = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
  return c(r * a) | (c(g * a) << 8) | (c(b * a) << 16) | (c(a) << 24);
}
}  // namespace

Rectangle ParticleDisplay::getBounds(const DisplayObject* target) const {
  // With no particles the loop below would leave its inverted starting extremes in place, so the
  // result is an empty rectangle at this object's origin, in the target's coordinates.
  if (!effect_ || effect_->particleCount() == 0) {
    Point p = getTransformationMatrix(target).transformPoint(0, 0);
    return {p.x, p.y, 0, 0};
  }
  double minX = std::numeric_limits<double>::max(), minY = minX, maxX = -minX, maxY = -minX;
  for (const auto& e : effect_->emitters())
    for (const auto& p : e.particles()) {
      double h = p.size * 0.5;
      minX = std::min(minX, p.x - h);
      minY = std::min(minY, p.y - h);
      maxX = std::max(maxX, p.x + h);
      maxY = std::max(maxY, p.y + h);
    }
  return transformRect(getTransformationMatrix(target), Rectangle(minX, minY, maxX - minX, maxY - minY));
}

void ParticleDisplay::render(Painter& painter) {
  lastQuads_ = 0;
  if (!effect_ || effect_->isDestroyed() || !effect_->archive()) return;
  const TexturePtr& texture = effect_->archive()->texture;
  // The budget is shared, so earlier emitters are served first: with a capacity of 3000, emitters
  // holding 2000 and 1500 particles draw 2000 and 1000.
  std::size_t budget = ParticleRenderer::capacity();
  std::array<BatchVertex, 4> v{};
  for (const auto& e : effect_->emitters()) {
    if (budget == 0) break;
    const auto& parts = e.particles();
    if (parts.empty()) continue;
    const auto& cfg = e.config();
    const auto& frames = cfg.frames;
    painter.pushState();
    painter.state().blend = cfg.additive ? BlendMode::Add : BlendMode::Normal;
    std::size_t n = std::min(parts.size(), budget);
    for (std::size_t i = 0; i < n; ++i) {
      const Particle& p = parts[i];
      // An index past the list falls back to the first frame, which relies on the archive giving
      // each emitter at least one.
      const ParticleFrame& f = frames[p.frame < frames.size() ? p.frame : 0];
      float hw = p.size * 0.5f, hh = hw * f.aspect;
      std::uint32_t col = packPremultiplied(p.r, p.g, p.b, p.a);
      // Unrotated particles skip the sine and cosine. Both branches must keep the same corner
      // order, since the texture coordinates are tied to it.
      if (p.rotation == 0.0f) {
        v[0] = {p.x - hw, p.y - hh, f.u0, f.v0, col};
        v[1] = {p.x + hw, p.y - hh, f.u1, f.v0, col};
        v[2] = {p.x - hw, p.y + hh, f.u0, f.v1, col};
        v[3] = {p.x + hw, p.y + hh, f.u1, f.v1, col};
      } else {
        float cs = std::cos(p.rotation), sn = std::sin(p.rotation);
        float ax = cs * hw, ay = sn * hw;   // half-width along the rotated x axis
        float bx = -sn * hh, by = cs * hh;  // half-height along the rotated y axis
        v[0] = {p.x - ax - bx, p.y - ay - by, f.u0, f.v0, col};
        v[1] = {p.x + ax - bx, p.y + ay - by, f.u1, f.v0, col};
        v[2] = {p.x - ax + bx, p.y - ay + by, f.u0, f.v1, col};
        v[3] = {p.x + ax + bx, p.y + ay + by, f.u1, f.v1, col};
      }
      painter.batchQuad(texture, v, true);
    }
    painter.popState();
    budget -= n;
    lastQuads_ += n;
  }
}

}  // namespace orv::platform
