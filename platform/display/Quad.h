#pragma once
// A coloured rectangle; Image is the textured one.
#include <array>
#include <cstdint>

#include "platform/PlatformFwd.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/QuadBatch.h"
#include "platform/display/Texture.h"

namespace orv::platform {

class Quad : public DisplayObject {
 public:
  Quad(double width, double height, std::uint32_t color = 0xFFFFFF);
  // 24-bit RGB of all four corners.
  std::uint32_t color() const { return color_; }
  void setColor(std::uint32_t rgb) { color_ = rgb & 0xFFFFFF; }
  // Local size (before the transform).
  double quadWidth() const { return w_; }
  double quadHeight() const { return h_; }

  Rectangle getBounds(const DisplayObject* target) const override;
  void render(Painter& painter) override;

  // The four corners in local space (top-left, top-right, bottom-left, bottom-right) with
  // colours at full alpha, and the texture they sample (nullptr: none); what render() draws and
  // QuadBatch::addQuadObject copies.
  virtual std::array<BatchVertex, 4> localVertices() const;
  virtual TexturePtr quadTexture() const { return nullptr; }

 protected:
  double w_, h_;
  std::uint32_t color_ = 0xFFFFFF;
};

}  // namespace orv::platform
