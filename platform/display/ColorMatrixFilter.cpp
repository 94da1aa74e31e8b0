/*
 * Builds one colour matrix out of successive adjustments and can apply it to a single colour. The
 * adjust methods, tint and invert each make a small matrix and hand it to concat, which multiplies
 * it onto the current one and stores the product through setMatrix. Adjustments therefore
 * accumulate and their order matters, until reset goes back to the identity.
 */
#include "platform/display/ColorMatrixFilter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/display/Stage.h"

namespace orv::platform {

namespace {
// Luminance weights of the usual video formula; saturation and tint keep perceived brightness.
constexpr float LUMA_R = 0.299f, LUMA_G = 0.587f, LUMA_B = 0.114f;

float clampUnit(double v) {
  // Infinities give 0 here as well, not the nearer end of the range, so a bad input means "no
  // adjustment".
  if (!std::isfinite(v)) return 0.f;
  return static_cast<float>(std::clamp(v, -1.0, 1.0));
}
}  // namespace

void ColorMatrixFilter::reset() {
  setMatrix({1, 0, 0, 0, 0,  //
             0, 1, 0, 0, 0,  //
             0, 0, 1, 0, 0,  //
             0, 0, 0, 1, 0});
}

void ColorMatrixFilter::setMatrix(const std::array<float, 20>& m) {
  // An equal matrix costs no redraw; adjusting by 0 contrast, for instance, multiplies by the
  // identity and ends here.
  if (m == m_) return;
  m_ = m;
  // The objects it is set on do not know: every stage is drawn again.
  Stage::requireRedrawOfAll();
}

void ColorMatrixFilter::adjustSaturation(double s) {
  // The weight runs from 0 to 2. At s = -1 it is 0 and all three rows become the luminance
  // weights, so r, g and b come out equal; at s = 0 the inverse weight is 0 and the identity
  // remains.
  float sat = clampUnit(s) + 1.f;
  float inv = 1.f - sat;
  float ir = inv * LUMA_R, ig = inv * LUMA_G, ib = inv * LUMA_B;
  concat({ir + sat, ig,       ib,       0, 0,  //
          ir,       ig + sat, ib,       0, 0,  //
          ir,       ig,       ib + sat, 0, 0,  //
          0,        0,        0,        1, 0});
}

void ColorMatrixFilter::adjustBrightness(double b) {
  float v = clampUnit(b);
  concat({1, 0, 0, 0, v,  //
          0, 1, 0, 0, v,  //
          0, 0, 1, 0, v,  //
          0, 0, 0, 1, 0});
}

void ColorMatrixFilter::adjustContrast(double c) {
  float s = clampUnit(c) + 1.f;
  // With c = 0.5, s is 1.5 and o is -0.25: 0.5 stays 0.5, while 0.7 becomes 0.8.
  float o = 0.5f * (1.f - s);  // keeps mid-grey where it is
  concat({s, 0, 0, 0, o,       //
          0, s, 0, 0, o,       //
          0, 0, s, 0, o,       //
          0, 0, 0, 1, 0});
}

void ColorMatrixFilter::adjustHue(double h) {
  // The range -1 .. 1 covers half a turn either way. The weights of each colour row add up to 1 at
  // any angle, so greys keep their value.
  float a = clampUnit(h) * std::numbers::pi_v<float>;
  float cs = std::cos(a), sn = std::sin(a);
  concat({((LUMA_R + (cs * (1 - LUMA_R))) + (sn * -LUMA_R)),
          ((LUMA_G + (cs * -LUMA_G)) + (sn * -LUMA_G)),
          ((LUMA_B + (cs * -LUMA_B)) + (sn * (1 - LUMA_B))),
          0,
          0,
          ((LUMA_R + (cs * -LUMA_R)) + (sn * 0.143f)),
          ((LUMA_G + (cs * (1 - LUMA_G))) + (sn * 0.14f)),
          ((LUMA_B + (cs * -LUMA_B)) + (sn * -0.283f)),
          0,
          0,
          ((LUMA_R + (cs * -LUMA_R)) + (sn * -(1 - LUMA_R))),
          ((LUMA_G + (cs * -LUMA_G)) + (sn * LUMA_G)),
          ((LUMA_B + (cs * (1 - LUMA_B))) + (sn * LUMA_B)),
          0,
          0,
          0,
          0,
          0,
          1,
          0});
}

void ColorMatrixFilter::tint(std::uint32_t rgb, double amount) {
  float q = std::isfinite(amount) ? static_cast<float>(std::clamp(amount, 0.0, 1.0)) : 0.f;
  float r = ((rgb >> 16) & 0xFF) / 255.f, g = ((rgb >> 8) & 0xFF) / 255.f, b = (rgb & 0xFF) / 255.f;
  // Blends towards the colour: at amount 0.5 a red of 0.2 tinted with red 0xFF becomes 0.5 * 0.2 +
  // 0.5 = 0.6.
  float k = 1.f - q;
  concat({k, 0, 0, 0, q * r,  //
          0, k, 0, 0, q * g,  //
          0, 0, k, 0, q * b,  //
          0, 0, 0, 1, 0});
}

void ColorMatrixFilter::invert() {
  concat({-1, 0,  0,  0, 1,  //
          0,  -1, 0,  0, 1,  //
          0,  0,  -1, 0, 1,  //
          0,  0,  0,  1, 0});
}

// The new matrix applies after the current one: result = m × current (with an implied last
// row 0 0 0 0 1).
void ColorMatrixFilter::concat(const std::array<float, 20>& m) {
  // Collected in a local array, since the old entries are needed for every row. Order shows in the
  // offsets: invert then brightness 0.2 gives 1.2 - r, the other way round 0.8 - r.
  std::array<float, 20> r{};
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 5; ++col) {
      float v = 0;
      for (int k = 0; k < 4; ++k) v += m[row * 5 + k] * m_[k * 5 + col];
      if (col == 4) v += m[row * 5 + 4];
      r[row * 5 + col] = v;
    }
  }
  setMatrix(r);
}

void ColorMatrixFilter::apply(float rgba[4]) const {
  // The input is copied because each row reads all four components while rgba is being
  // overwritten.
  float in[4] = {rgba[0], rgba[1], rgba[2], rgba[3]};
  for (int row = 0; row < 4; ++row) {
    const float* m = &m_[row * 5];
    float v = m[0] * in[0] + m[1] * in[1] + m[2] * in[2] + m[3] * in[3] + m[4];
    // Clamping happens only here, on the final result, so intermediate adjustments that leave 0..1
    // lose nothing: brightness +0.5 followed by -0.5 restores the colour.
    rgba[row] = std::clamp(v, 0.f, 1.f);
  }
}

}  // namespace orv::platform
