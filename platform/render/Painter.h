#pragma once
// The painter walks the display tree (through DisplayObject::render) and collects quads into
// batches; a batch breaks only when texture, blend mode, filter, clip or render target changes.
// It keeps a matrix and alpha stack. The GL backend draws the batches.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/display/DisplayObject.h"
#include "platform/display/Filter.h"
#include "platform/display/QuadBatch.h"
#include "platform/display/Texture.h"

namespace orv::platform {

class RenderBackend;

struct PainterState {
  Matrix matrix;  // current object's space -> stage (or target) space
  double alpha = 1;
  BlendMode blend = BlendMode::Normal;
  std::shared_ptr<ColorMatrixFilter> filter;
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
  void batchQuadBatch(const QuadBatch& batch);
  // Intersects the clip with a rectangle given in the current object's space.
  void pushClip(const Rectangle& localRect);
  void popClip();
  // Draws what is collected.
  void flush();

  // Recording: while active, flushes go into the list instead of the backend (flattening).
  void beginRecording();
  std::vector<std::shared_ptr<QuadBatch>> endRecording();

  // Statistics of the last frame.
  int drawCount() const { return drawCount_; }
  int quadCount() const { return quadCount_; }

  RenderBackend* backend() const { return backend_; }

 private:
  RenderBackend* backend_;
  std::vector<PainterState> stack_;
  // the batch being collected
  TexturePtr curTexture_;
  bool curSmoothing_ = true;
  PainterState curState_;
  std::vector<BatchVertex> verts_;
  int drawCount_ = 0, quadCount_ = 0;
  bool recording_ = false;
  std::vector<std::shared_ptr<QuadBatch>> recorded_;
  std::vector<std::optional<Rectangle>> clipStack_;
};

// The GL side (render/GLBackend): uploads textures, draws vertex lists, reads pixels back.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void beginFrame(std::uint32_t clearColor, double stageWidth, double stageHeight, int vpW, int vpH) = 0;
  virtual void draw(const std::vector<BatchVertex>& verts, const TexturePtr& texture, bool smoothing,
                    BlendMode blend, const ColorMatrixFilter* filter, const std::optional<Rectangle>& clip) = 0;
  virtual void endFrame() = 0;
  // RGBA8 rows top-down of the current back buffer (read before the swap).
  virtual std::vector<std::uint8_t> readPixels(int& w, int& h) = 0;
};

}  // namespace orv::platform
