#pragma once
// Many textured quads of one texture drawn as one call; what flattening and text fields build.
#include <array>
#include <cstdint>
#include <vector>

#include "platform/PlatformFwd.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Texture.h"

namespace orv::platform {

struct BatchVertex {
  float x, y;          // position in the batch's own space
  float u, v;          // texture coordinates
  std::uint32_t rgba;  // premultiplied colour, 0xAABBGGRR in memory order r,g,b,a
};

// 0xRRGGBB at full alpha as a vertex colour (opaque, so premultiplying changes nothing).
constexpr std::uint32_t opaqueVertexColor(std::uint32_t rgb) {
  return 0xFF000000u | ((rgb & 0xFFu) << 16) | (rgb & 0xFF00u) | ((rgb >> 16) & 0xFFu);
}

class QuadBatch : public DisplayObject {
 public:
  QuadBatch() = default;
  void reset();
  // Appends a quad of the batch's texture (nullptr: untextured) with the given vertices
  // (top-left, top-right, bottom-left, bottom-right).
  void addQuad(const std::array<BatchVertex, 4>& v);
  // Appends a display object (Quad or Image) transformed by `m` with `alpha`.
  void addQuadObject(class Quad& quad, const Matrix& m, double alpha);
  int numQuads() const { return static_cast<int>(vertices_.size() / 4); }
  const std::vector<BatchVertex>& vertices() const { return vertices_; }
  const TexturePtr& texture() const { return texture_; }
  void setTexture(TexturePtr t);
  bool smoothing = true;

  Rectangle getBounds(const DisplayObject* target) const override;
  void render(Painter& painter) override;

 private:
  TexturePtr texture_;
  std::vector<BatchVertex> vertices_;
};

}  // namespace orv::platform
