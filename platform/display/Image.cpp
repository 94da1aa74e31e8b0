#include "platform/display/Image.h"

#include "platform/render/Painter.h"

namespace orv::platform {

namespace {

TexturePtr orEmpty(TexturePtr t) { return t ? std::move(t) : Texture::empty(); }

}  // namespace

Image::Image(TexturePtr texture)
    : Quad(orEmpty(texture)->width(), orEmpty(texture)->height(), 0xFFFFFF), texture_(orEmpty(std::move(texture))) {}

void Image::setTexture(TexturePtr t) {
  t = orEmpty(std::move(t));
  if (t == texture_) return;
  texture_ = std::move(t);
  setRequiresRedraw();
}

void Image::readjustSize() { setQuadSize(texture_->width(), texture_->height()); }

std::array<BatchVertex, 4> Image::localVertices() const {
  // The image's size is the untrimmed frame; a trimmed region is drawn at its place within it.
  // When the size differs from the texture's (a texture swapped without readjusting), the
  // picture stretches to fill it.
  const double tw = texture_->width(), th = texture_->height();
  const double sx = tw > 0 ? w_ / tw : 1, sy = th > 0 ? h_ / th : 1;
  double l = 0, t = 0, r = w_, b = h_;
  if (const auto& f = texture_->frame()) {
    l = -f->x * sx;
    t = -f->y * sy;
    r = l + texture_->region().width * sx;
    b = t + texture_->region().height * sy;
  }
  double u0, v0, u1, v1;
  texture_->uvRect(u0, v0, u1, v1);
  const float fl = static_cast<float>(l), ft = static_cast<float>(t), fr = static_cast<float>(r),
              fb = static_cast<float>(b);
  const float fu0 = static_cast<float>(u0), fv0 = static_cast<float>(v0), fu1 = static_cast<float>(u1),
              fv1 = static_cast<float>(v1);
  const std::uint32_t rgba = opaqueVertexColor(color_);
  return {{{fl, ft, fu0, fv0, rgba}, {fr, ft, fu1, fv0, rgba}, {fl, fb, fu0, fv1, rgba}, {fr, fb, fu1, fv1, rgba}}};
}

void Image::render(Painter& painter) { painter.batchQuad(texture_, localVertices(), smoothing); }

}  // namespace orv::platform
