#pragma once
// A textured quad: the picture, or the part of an atlas, that a texture names.
#include <array>

#include "platform/PlatformFwd.h"
#include "platform/display/Quad.h"
#include "platform/display/Texture.h"

namespace orv::platform {

class Image : public Quad {
 public:
  explicit Image(TexturePtr texture);
  const TexturePtr& texture() const { return texture_; }
  // Keeps the size of the old texture unless readjustSize() is called.
  void setTexture(TexturePtr t);
  void readjustSize();
  // Smoothing is a hint only (bilinear or nearest).
  bool smoothing = true;

  void render(Painter& painter) override;
  std::array<BatchVertex, 4> localVertices() const override;
  TexturePtr quadTexture() const override { return texture_; }

 private:
  TexturePtr texture_;
};

}  // namespace orv::platform
