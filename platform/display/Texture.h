#pragma once
// Textures: a shared pixel store (uploaded to the GPU lazily by the renderer) and regions of it.
// Sizes are in points: pixels / scale (a picture of P pixels measures P / 2 at the factor 2).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/PlatformFwd.h"
#include "platform/display/Geom.h"

namespace orv::platform {

// The rows of a picture still encoded, read top-down as premultiplied RGBA8: the renderer fills
// its GPU copy from them band by band, so a big picture is never whole on the CPU as well.
class PixelSource {
 public:
  virtual ~PixelSource() = default;
  // Back to the top row; false when the picture cannot be read.
  virtual bool rewind() = 0;
  // The next `rows` rows (width * 4 bytes each) into `out`; false when they do not decode.
  virtual bool read(std::uint8_t* out, int rows) = 0;
};

// RGBA8 pixels, premultiplied alpha, rows top-down. The renderer owns the GPU copy.
class TextureData {
 public:
  TextureData(int widthPx, int heightPx, std::vector<std::uint8_t> rgbaPremultiplied, double scale = 1);
  // Pixels decoded only when read: by the renderer in bands, or whole by pixels().
  TextureData(int widthPx, int heightPx, std::unique_ptr<PixelSource> source, double scale = 1);
  int widthPx() const { return widthPx_; }
  int heightPx() const { return heightPx_; }
  double scale() const { return scale_; }
  // Decodes a pending source whole first (transparent where it does not decode).
  const std::vector<std::uint8_t>& pixels() const;
  // The rows not decoded yet; nullptr once the pixels are held or released.
  PixelSource* pixelSource() const { return source_.get(); }
  // Replaces the pixels (same size or new size); the GPU copy is refreshed on the next draw.
  void update(int widthPx, int heightPx, std::vector<std::uint8_t> rgbaPremultiplied);
  // Bumped by update(): the renderer uploads again when it differs from what it uploaded.
  std::uint64_t version() const { return version_; }
  // A unique id for batching (stable for the life of the data).
  std::uint64_t id() const { return id_; }
  // Drawn through mipmaps where the device allows them, so that it stays crisp when shrunk far
  // (font pages); read at upload.
  bool mipmaps = false;
  // Pictures read from files never change: once the GPU holds them the renderer drops the CPU
  // copy (pixels() is then empty; the sizes stay). One still encoded keeps its source, so that the
  // renderer can upload it again after letting its GPU copy go.
  bool releaseAfterUpload = false;
  // Every pixel's alpha is 255 (known where the picture is decoded): the painter draws it without
  // blending where nothing else makes it see-through. update() clears it; its caller sets it again.
  bool opaque = false;
  void releasePixels();

  // Pictures loaded and not drawn yet, which the renderer may upload ahead of their first draw a
  // slice a frame (main thread only). takeUploadsAhead() hands the list over and empties it.
  static void uploadAhead(const std::shared_ptr<TextureData>& data);
  static std::vector<std::weak_ptr<TextureData>> takeUploadsAhead();

 private:
  int widthPx_, heightPx_;
  mutable std::vector<std::uint8_t> pixels_;
  mutable std::unique_ptr<PixelSource> source_;
  double scale_;
  std::uint64_t version_ = 1, id_;
};

class Texture {
 public:
  // A whole picture.
  static TexturePtr fromData(TextureDataPtr data);
  // A sub-region (in points of the parent) with an optional trim frame: `frame` places the
  // region within a larger untrimmed picture (x, y negative or zero; width, height of the whole).
  static TexturePtr fromTexture(const TexturePtr& parent, const Rectangle& region,
                                std::optional<Rectangle> frame = std::nullopt);
  // A solid-colour picture (used for empty/missing textures and tests).
  static TexturePtr fromColor(double width, double height, std::uint32_t argb, double scale = 1);
  // A 1×1 transparent texture: what a missing name resolves to where a texture is required.
  static TexturePtr empty();

  // Size in points: the untrimmed frame when there is one.
  double width() const { return frame_ ? frame_->width : region_.width; }
  double height() const { return frame_ ? frame_->height : region_.height; }
  // The drawn region within the root picture, in points.
  const Rectangle& region() const { return region_; }
  const std::optional<Rectangle>& frame() const { return frame_; }
  double scale() const;
  const TextureDataPtr& data() const { return data_; }
  // Texture coordinates (0..1) of the region in the root picture.
  void uvRect(double& u0, double& v0, double& u1, double& v1) const;

 private:
  TextureDataPtr data_;
  Rectangle region_;
  std::optional<Rectangle> frame_;
};

}  // namespace orv::platform
