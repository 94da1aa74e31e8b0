/*
 * Stores pictures and hands out textures that are regions of them. A TextureData starts with its
 * pixels or with a source that pixels() decodes on first demand; update() replaces the content
 * under the same id and raises the version. Textures share the data and keep their regions in
 * points of the root picture, so a region of a region needs no link to its parent, and uvRect()
 * only divides by the root's size.
 */
#include "platform/display/Texture.h"

#include <atomic>
#include <cmath>

#include "platform/core/RunContext.h"
#include "platform/display/Stage.h"

namespace orv::platform {

namespace {
// Atomic, so data created on two threads at once never gets the same id.
std::atomic<std::uint64_t> nextTextureDataId{1};

// A scale of 0, a negative or a non-finite one would make every size in points meaningless.
double sanitizeScale(double s) { return (std::isfinite(s) && s > 0) ? s : 1.0; }

std::vector<std::uint8_t> fitPixels(int w, int h, std::vector<std::uint8_t> px) {
  // The renderer reads exactly w*h*4 bytes: pad or cut what a caller passed.
  std::size_t want = static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4u;
  // Missing bytes become transparent: a 2×2 picture needs 16, so 10 passed bytes are followed by 6
  // zeros.
  px.resize(want, 0);
  return px;
}
}  // namespace

// The pixel initialiser reads the clamped size members, so these must stay declared before
// pixels_.
TextureData::TextureData(int widthPx, int heightPx, std::vector<std::uint8_t> rgbaPremultiplied, double scale)
    : widthPx_(std::max(0, widthPx)),
      heightPx_(std::max(0, heightPx)),
      pixels_(fitPixels(widthPx_, heightPx_, std::move(rgbaPremultiplied))),
      scale_(sanitizeScale(scale)),
      id_(nextTextureDataId++) {}

TextureData::TextureData(int widthPx, int heightPx, std::unique_ptr<PixelSource> source, double scale)
    : widthPx_(std::max(0, widthPx)),
      heightPx_(std::max(0, heightPx)),
      source_(std::move(source)),
      scale_(sanitizeScale(scale)),
      id_(nextTextureDataId++) {
  // With no source the picture is transparent at full size, so pixels() still matches the
  // dimensions.
  if (!source_) pixels_ = fitPixels(widthPx_, heightPx_, {});
}

const std::vector<std::uint8_t>& TextureData::pixels() const {
  if (source_) {
    // Moving the source out makes this a one-time decode; later calls return the stored pixels.
    auto source = std::move(source_);
    std::vector<std::uint8_t> px = fitPixels(widthPx_, heightPx_, {});
    // A failed read may have filled some rows, so the whole buffer is cleared again.
    if (heightPx_ > 0 && !(source->rewind() && source->read(px.data(), heightPx_))) px.assign(px.size(), 0);
    pixels_ = std::move(px);
  }
  return pixels_;
}

void TextureData::update(int widthPx, int heightPx, std::vector<std::uint8_t> rgbaPremultiplied) {
  widthPx_ = std::max(0, widthPx);
  heightPx_ = std::max(0, heightPx);
  // A source left pending would make the next pixels() call overwrite the new picture with the old
  // one.
  source_.reset();
  pixels_ = fitPixels(widthPx_, heightPx_, std::move(rgbaPremultiplied));
  opaque = false;
  // The scale and the regions of existing textures stay as they were, even when the pixel size
  // changes.
  ++version_;
  // Whoever shows it does not know: every stage is drawn again.
  Stage::requireRedrawOfAll();
}

namespace {
// The run's pictures that go to the GPU ahead of their first draw: a next run forgets them.
using UploadsAhead = std::vector<std::weak_ptr<TextureData>>;
UploadsAhead& uploadsAhead() { return RunContext::current().part<UploadsAhead>(RunPart::UploadsAhead); }
}  // namespace

void TextureData::uploadAhead(const std::shared_ptr<TextureData>& data) {
  // Held weakly: a picture dropped before its turn is not kept alive by the list.
  if (data) uploadsAhead().push_back(data);
}

std::vector<std::weak_ptr<TextureData>> TextureData::takeUploadsAhead() {
  std::vector<std::weak_ptr<TextureData>> out;
  out.swap(uploadsAhead());
  return out;
}

void TextureData::releasePixels() {
  source_.reset();
  // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
  std::vector<std::uint8_t>().swap(pixels_);
}

TexturePtr Texture::fromData(TextureDataPtr data) {
  if (!data) return empty();
  auto t = std::make_shared<Texture>();
  t->region_ = Rectangle(0, 0, data->widthPx() / data->scale(), data->heightPx() / data->scale());
  // Moved last, because the region above still reads the data.
  t->data_ = std::move(data);
  return t;
}

TexturePtr Texture::fromTexture(const TexturePtr& parent, const Rectangle& region, std::optional<Rectangle> frame) {
  const auto& base = parent ? parent : empty();
  auto t = std::make_shared<Texture>();
  t->data_ = base->data_;
  // Offsets add up: region (8, 4) of a parent at (100, 40) lies at (108, 44) in the root. Nothing
  // is clamped to the parent.
  t->region_ = Rectangle(base->region_.x + region.x, base->region_.y + region.y, region.width, region.height);
  t->frame_ = frame;
  return t;
}

TexturePtr Texture::fromColor(double width, double height, std::uint32_t argb, double scale) {
  scale = sanitizeScale(scale);
  auto px = [&](double v) {
    // Rounds up to whole pixels: 10.2 points at scale 2 give 21 pixels, so the texture measures
    // 10.5. Unusable sizes become 1 pixel.
    double p = std::ceil(v * scale);
    return (std::isfinite(p) && p >= 1) ? static_cast<int>(std::min(p, 8192.0)) : 1;
  };
  int w = px(width), h = px(height);
  std::uint32_t a = (argb >> 24) & 0xFF;
  // Premultiplies with rounding to nearest: 200 at alpha 128 gives (25600 + 127) / 255 = 100.
  auto pm = [a](std::uint32_t c) { return static_cast<std::uint8_t>((c * a + 127) / 255); };
  std::uint8_t r = pm((argb >> 16) & 0xFF), g = pm((argb >> 8) & 0xFF), b = pm(argb & 0xFF);
  std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4) {
    pixels[i] = r;
    pixels[i + 1] = g;
    pixels[i + 2] = b;
    pixels[i + 3] = static_cast<std::uint8_t>(a);
  }
  auto data = std::make_shared<TextureData>(w, h, std::move(pixels), scale);
  data->opaque = a == 255;
  return fromData(std::move(data));
}

TexturePtr Texture::empty() {
  // One instance serves all callers, so a change to its data would show everywhere.
  static const TexturePtr e = [] {
    auto t = std::make_shared<Texture>();
    t->data_ = std::make_shared<TextureData>(1, 1, std::vector<std::uint8_t>(4, 0), 1.0);
    t->region_ = Rectangle(0, 0, 1, 1);
    return t;
  }();
  return e;
}

double Texture::scale() const { return data_ ? data_->scale() : 1.0; }

void Texture::uvRect(double& u0, double& v0, double& u1, double& v1) const {
  double w = data_ ? data_->widthPx() / data_->scale() : 0;
  double h = data_ ? data_->heightPx() / data_->scale() : 0;
  // Without a usable size the whole range 0..1 is returned instead of dividing by zero.
  if (w <= 0 || h <= 0) {
    u0 = v0 = 0;
    u1 = v1 = 1;
    return;
  }
  // A region at x 50, 25 wide, in a picture of 200 points spans u 0.25 to 0.375.
  u0 = region_.x / w;
  v0 = region_.y / h;
  u1 = region_.right() / w;
  v1 = region_.bottom() / h;
}

}  // namespace orv::platform
