#pragma once
// The OpenGL ES 2.0 side of the painter: shaders for textured, untextured and colour-matrix
// quads (premultiplied alpha), blend modes, scissor clipping, lazy texture upload and pixel
// read-back. Needs a current GL context for its whole life. GL textures are cached by
// TextureData id with a weak reference to the data; when the data is gone the next frame deletes
// its GL texture (so a stale name from an earlier context never deletes a texture of this one).
// A picture that can be read again (still encoded on the CPU) leaves the GPU when a picture is
// uploaded and it was drawn in neither this frame nor the last (the menu screen's page while a
// chapter plays, say), and at a collection between frames when the last frame did not draw it.
// It is uploaded again when next drawn. Pictures loaded and not drawn yet (TextureData::uploadAhead)
// go to the GPU ahead of their first draw, a slice of rows each frame, so that the frame that
// first shows them does not stall; until then they count as drawn, so that nothing evicts them.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/PlatformFwd.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderBackend.h"

namespace orv::platform {

class GLBackend : public RenderBackend {
 public:
  GLBackend();
  ~GLBackend() override;
  GLBackend(const GLBackend&) = delete;
  GLBackend& operator=(const GLBackend&) = delete;

  // False when the shaders did not compile (no usable GL).
  bool ok() const { return ok_; }

  void beginFrame(std::uint32_t clearColor, double stageWidth, double stageHeight, int vpW, int vpH) override;
  void draw(const std::vector<BatchVertex>& verts, const TexturePtr& texture, bool smoothing, BlendMode blend,
            const ColorMatrixFilter* filter, const std::optional<Rectangle>& clip) override;
  void endFrame() override;
  std::vector<std::uint8_t> readPixels(int& w, int& h) override;

  // Drops the CPU copy of a picture read from a file once uploaded: only for a backend that
  // lives as long as the pictures (another backend could not upload them again).
  bool releaseUploadedPictures = false;

  // GL textures alive (tests of the cache).
  std::size_t textureCount() const { return textures_.size(); }
  // Deletes the GL textures whose pixel store has gone; returns how many.
  std::size_t collectTextures();
  // Deletes the GL textures of pictures that can be read again and were drawn in none of the
  // last `frames` frames, the one being drawn counted (between frames, 1 means the last frame
  // drawn); returns how many.
  std::size_t evictIdleTextures(std::uint64_t frames = 2);
  // Between frames: deletes the textures whose pictures are gone and those the last frame did
  // not draw, and waits until their memory has gone.
  void collectBetweenFrames();
  // Rows of pictures waiting for their first draw that one frame uploads ahead (bytes).
  static constexpr std::size_t kAheadBytesPerFrame = 4u << 20;
  // Frames a picture uploaded ahead is kept without being drawn (3 s at 50 frames a second).
  static constexpr std::uint64_t kAheadGraceFrames = 150;
  // Uploads up to `bytes` of rows of the pictures waiting for their first draw (those queued
  // before the last frame ended); called by beginFrame. Returns true while some wait still.
  bool uploadAhead(std::size_t bytes = kAheadBytesPerFrame);

 private:
  struct Program {
    unsigned id = 0;
    int aPos = -1, aUv = -1, aColor = -1;
    int uProj = -1, uTex = -1, uMatrix = -1, uOffset = -1;
  };
  struct TexEntry {
    std::weak_ptr<TextureData> data;
    unsigned name = 0;
    std::uint64_t version = 0;
    std::uint64_t lastDrawn = 0;  // frame number
    bool mipmapped = false;
    // Rows filled so far from `source`; the texture is whole when it reaches the height.
    int rows = 0, height = 0;
    const PixelSource* source = nullptr;
  };
  // After textures were deleted: waits until the driver has let go of their memory.
  void finishDeletes();
  // Deletes the GL textures of the entries `drop` picks; returns how many.
  std::size_t deleteTexturesWhere(const std::function<bool(const TexEntry&)>& drop);
  bool buildProgram(Program& p, bool textured, bool matrix);
  void warmUpMipmaps();
  unsigned textureFor(const TextureDataPtr& data);
  // Allocates the bound texture for an upload from `source`; false when it cannot be read.
  bool beginBands(TexEntry& e, PixelSource& source, int w, int h);
  // Fills up to `maxRows` more rows of the bound texture band by band; false when they fail.
  bool fillBands(TexEntry& e, PixelSource& source, int w, int maxRows);
  // The parameters and mipmaps of a whole texture (bound).
  void finishUpload(TexEntry& e, const TextureData& data);
  // Forgets a texture whose rows do not decode: it draws nothing from now on.
  void dropFailed(TextureData& data);
  void ensureIndices(std::size_t quads);

  bool ok_ = false;
  // Mipmaps of textures whose sides are not powers of two (an extension in ES 2, core in ES 3).
  bool npotMipmaps_ = false;
  Program progs_[4];  // [textured][matrix]
  unsigned vbo_ = 0, ibo_ = 0;
  std::size_t vboBytes_ = 0, iboQuads_ = 0;
  double stageW_ = 1, stageH_ = 1;
  int vpW_ = 1, vpH_ = 1;
  std::uint64_t frame_ = 0;
  std::unordered_map<std::uint64_t, TexEntry> textures_;
  std::vector<std::weak_ptr<TextureData>> ahead_;  // waiting for their first draw, in load order
  std::vector<std::uint8_t> band_;
};

}  // namespace orv::platform
