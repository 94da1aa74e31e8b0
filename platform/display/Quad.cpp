#include "platform/display/Quad.h"

#include "platform/render/Painter.h"

namespace orv::platform {

Quad::Quad(double width, double height, std::uint32_t color) : w_(width), h_(height) { setColor(color); }

void Quad::setColor(std::uint32_t rgb) {
  if (color_ == (rgb & 0xFFFFFF)) return;
  color_ = rgb & 0xFFFFFF;
  setRequiresRedraw();
}

void Quad::setQuadSize(double w, double h) {
  if (w_ == w && h_ == h) return;
  w_ = w;
  h_ = h;
  setRequiresRedraw();
}

Rectangle Quad::getBounds(const DisplayObject* target) const {
  return transformRect(getTransformationMatrix(target), Rectangle(0, 0, w_, h_));
}

std::array<BatchVertex, 4> Quad::localVertices() const {
  const float w = static_cast<float>(w_), h = static_cast<float>(h_);
  const std::uint32_t rgba = opaqueVertexColor(color_);
  // Corner texture coordinates span 0 to 1, although render() passes no texture.
  return {{{0, 0, 0, 0, rgba}, {w, 0, 1, 0, rgba}, {0, h, 0, 1, rgba}, {w, h, 1, 1, rgba}}};
}

void Quad::render(Painter& painter) { painter.batchQuad(nullptr, localVertices()); }

}  // namespace orv::platform
