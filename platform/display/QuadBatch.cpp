#include "platform/display/QuadBatch.h"

#include "platform/display/Quad.h"
#include "platform/render/Painter.h"

namespace orv::platform {

namespace {

// Multiplies the premultiplied channels of an 0xAABBGGRR colour by `alpha`.
std::uint32_t scaleColor(std::uint32_t rgba, double alpha) {
  if (alpha >= 1) return rgba;
  // Written as a negation so that NaN also gives a fully transparent result.
  if (!(alpha > 0)) return 0;
  auto ch = [&](int shift) {
    // Adding 0.5 rounds to the nearest integer: 255 at alpha 0.5 gives 128.
    double v = static_cast<double>((rgba >> shift) & 0xFFu) * alpha + 0.5;
    return (static_cast<std::uint32_t>(v) & 0xFFu) << shift;
  };
  return ch(0) | ch(8) | ch(16) | ch(24);
}

}  // namespace

void QuadBatch::reset() {
  vertices_.clear();
  texture_.reset();
  setRequiresRedraw();
}

void QuadBatch::setTexture(TexturePtr t) {
  texture_ = std::move(t);
  setRequiresRedraw();
}

void QuadBatch::addQuad(const std::array<BatchVertex, 4>& v) {
  vertices_.insert(vertices_.end(), v.begin(), v.end());
  setRequiresRedraw();
}

void QuadBatch::addQuadObject(Quad& quad, const Matrix& m, double alpha) {
  // The first texture found serves the whole batch, so callers must add only quads that sample it.
  if (!texture_) texture_ = quad.quadTexture();
  std::array<BatchVertex, 4> v = quad.localVertices();
  for (BatchVertex& p : v) {
    Point q = m.transformPoint(p.x, p.y);
    p.x = static_cast<float>(q.x);
    p.y = static_cast<float>(q.y);
    p.rgba = scaleColor(p.rgba, alpha);
  }
  addQuad(v);
}

Rectangle QuadBatch::getBounds(const DisplayObject* target) const {
  Matrix m = getTransformationMatrix(target);
  if (vertices_.empty()) {
    Point p = m.transformPoint(0, 0);
    return {p.x, p.y, 0, 0};
  }
  double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
  for (const BatchVertex& v : vertices_) {
    Point p = m.transformPoint(v.x, v.y);
    l = std::min(l, p.x);
    r = std::max(r, p.x);
    t = std::min(t, p.y);
    b = std::max(b, p.y);
  }
  return {l, t, r - l, b - t};
}

void QuadBatch::render(Painter& painter) { painter.batchQuadBatch(*this); }

}  // namespace orv::platform
