#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/PlatformFwd.h"
#include "platform/display/Geom.h"
#include "platform/display/QuadBatch.h"
#include "platform/render/Painter.h"

namespace orv::platform {

// The GL side (render/GLBackend): uploads textures, draws vertex lists, reads pixels back.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void beginFrame(std::uint32_t clearColor, double stageWidth, double stageHeight, int vpW, int vpH) = 0;
  virtual void draw(const std::vector<BatchVertex>& verts, const TexturePtr& texture, bool smoothing, BlendMode blend,
                    const ColorMatrixFilter* filter, const std::optional<Rectangle>& clip) = 0;
  virtual void endFrame() = 0;
  // RGBA8 rows top-down of the current back buffer (read before the swap).
  virtual std::vector<std::uint8_t> readPixels(int& w, int& h) = 0;
};

}  // namespace orv::platform
