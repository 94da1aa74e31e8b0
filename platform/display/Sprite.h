#pragma once
// A container with an optional clip rectangle (in its own space) and flattening: a flattened
// sprite draws from one cached batch built on the next draw, until unflatten().
#include <optional>

#include "platform/PlatformFwd.h"
#include "platform/display/DisplayObjectContainer.h"

namespace orv::platform {

class Sprite : public DisplayObjectContainer {
 public:
  Sprite();
  ~Sprite() override;

  const std::optional<Rectangle>& clipRect() const { return clipRect_; }
  void setClipRect(std::optional<Rectangle> r);

  void flatten();
  void unflatten();
  bool isFlattened() const { return flattened_; }

  Rectangle getBounds(const DisplayObject* target) const override;
  DisplayObjectPtr hitTest(const Point& localPoint) override;
  void render(Painter& painter) override;
  void dispose() override;

 private:
  std::optional<Rectangle> clipRect_;
  bool flattened_ = false;
  bool flattenRequested_ = false;
  std::vector<QuadBatchPtr> flattenedBatches_;
};

}  // namespace orv::platform
