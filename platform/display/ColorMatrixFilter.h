#pragma once
// Colour-matrix filter: a 4×5 matrix applied to un-premultiplied RGBA in the fragment shader.
#include <array>
#include <cstdint>
#include <memory>

#include "platform/PlatformFwd.h"
#include "platform/display/FragmentFilter.h"

namespace orv::platform {

class ColorMatrixFilter : public FragmentFilter {
 public:
  ColorMatrixFilter() { reset(); }
  void reset();
  // -1 .. 1: -1 greyscale, 0 unchanged.
  void adjustSaturation(double s);
  void adjustBrightness(double b);
  void adjustContrast(double c);
  void adjustHue(double h);
  // Full tint: every pixel takes the colour, keeping its alpha; amount 0 .. 1.
  void tint(std::uint32_t rgb, double amount = 1.0);
  void invert();
  void concat(const std::array<float, 20>& m);
  // Row-major 4×5: r' = m0*r + m1*g + m2*b + m3*a + m4 (offsets in 0..1).
  const std::array<float, 20>& matrix() const { return m_; }
  // Applies the matrix to one colour (0..1 components, un-premultiplied), as the shader does.
  void apply(float rgba[4]) const;

 private:
  std::array<float, 20> m_{};
};

}  // namespace orv::platform
