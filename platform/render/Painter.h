#pragma once
// The painter walks the display tree (through DisplayObject::render) and collects quads into
// batches; a batch breaks only when texture, blend mode, filter, clip or render target changes.
// An image of an opaque picture (TextureData::opaque) at full alpha with the normal blend is
// drawn without blending: the blend is part of the batch key.
// It keeps a matrix and alpha stack. The GL backend draws the batches.
//
// How display objects draw (the contract with display/*.cpp):
// - A container's render() does, for each child with hasVisibleArea():
//     painter.pushState(); painter.setStateTo(*child); child->render(painter); painter.popState();
//   renderFrame() does the same for the root. setStateTo concats the child's
//   transformationMatrix() onto the parent's matrix, multiplies alpha, takes the blend mode
//   (Auto inherits) and takes the filter (a ColorMatrixFilter on an object applies to its whole
//   subtree; an inner filter replaces an outer one).
// - Leaves call batchQuad() with corners in their own space (order top-left, top-right,
//   bottom-left, bottom-right) and premultiplied vertex colours of the object's own colour
//   (alpha 255 for an opaque quad); the painter multiplies by the state's alpha.
// - A clipping sprite calls pushClip(clipRect) after its setStateTo and popClip() before its
//   popState; the clip is intersected in stage space (a rotated clip uses its bounding box).
//   Quads under an empty clip are dropped.
// - Flattening: Sprite::render, when flattened and its cache is missing or stale, calls
//     painter.beginRecording(); DisplayObjectContainer::render(painter); batches = painter.endRecording();
//   and then, every frame (also the first), for each batch: painter.batchQuadBatch(*batch).
//   Recorded vertices are in the space that was current when beginRecording was called (the
//   sprite's own space), with alpha 1 at the sprite, no clip and no filter at the sprite: so the
//   replay applies the sprite's current matrix, alpha, blend and filter. A recorded batch keeps
//   the blend mode (Auto when inherited) and the filter of its children in its own
//   blendMode()/filter(); batchQuadBatch lets those override the state's. Clip rectangles of
//   sprites inside a flattened subtree are not kept in the recording. Recordings may nest.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// The one two-way pair of layers: the painter draws display objects, and display objects draw
// themselves through the painter (their .cpp files include this header, their headers do not).
#include "platform/PlatformFwd.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/QuadBatch.h"
#include "platform/display/Texture.h"

namespace orv::platform {

class RenderBackend;

struct PainterState {
  Matrix matrix;  // current object's space -> stage (or target) space
  double alpha = 1;
  BlendMode blend = BlendMode::Normal;
  ColorMatrixFilterPtr filter;
  std::optional<Rectangle> clip;  // in stage (target) space
};

class Painter {
 public:
  // Without a backend the painter only counts and batches (benchmarks, tests of batching).
  explicit Painter(RenderBackend* backend = nullptr);
  ~Painter();

  // One frame: clears to the colour, renders `root` and flushes.
  void renderFrame(DisplayObject& root, std::uint32_t clearColor, double stageWidth, double stageHeight,
                   int viewportWidthPx, int viewportHeightPx);

  // Called by render() of display objects.
  void pushState();
  void popState();
  PainterState& state() { return stack_.back(); }
  // Concats the object's transform and multiplies alpha, blend mode, filter, into the state.
  void setStateTo(const DisplayObject& obj);
  // Adds a quad of four corners in the current object's space.
  void batchQuad(const TexturePtr& texture, const std::array<BatchVertex, 4>& local, bool smoothing = true);
  // The same for the one quad of a picture (an image): drawn without blending where the picture
  // is opaque and the quad at full alpha, unless a blended batch of that picture can take it.
  void batchPictureQuad(const TexturePtr& texture, const std::array<BatchVertex, 4>& local, bool smoothing = true);
  void batchQuadBatch(const QuadBatch& batch);
  // Intersects the clip with a rectangle given in the current object's space.
  void pushClip(const Rectangle& localRect);
  void popClip();
  // Draws what is collected.
  void flush();

  // Recording: while active, flushes go into the list instead of the backend (flattening).
  void beginRecording();
  std::vector<QuadBatchPtr> endRecording();

  // Statistics of the last frame.
  int drawCount() const { return drawCount_; }
  int quadCount() const { return quadCount_; }

  RenderBackend* backend() const { return backend_; }

 private:
  struct Recording {
    std::vector<PainterState> savedStack;
    std::vector<std::optional<Rectangle>> savedClips;
    std::vector<QuadBatchPtr> batches;
  };
  void addQuadVertices(const TexturePtr& texture, bool smoothing, BlendMode blend, const ColorMatrixFilterPtr& filter,
                       const BatchVertex* v, std::size_t count);
  const TextureData* curData_ = nullptr;
  std::vector<Recording> recordings_;
  RenderBackend* backend_;
  std::vector<PainterState> stack_;
  // the batch being collected
  TexturePtr curTexture_;
  bool curSmoothing_ = true;
  PainterState curState_;
  std::vector<BatchVertex> verts_;
  int drawCount_ = 0, quadCount_ = 0;
  std::vector<std::optional<Rectangle>> clipStack_;
};

}  // namespace orv::platform
