#include "platform/display/Sprite.h"

#include "platform/display/QuadBatch.h"
#include "platform/render/Painter.h"

namespace orv::platform {

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

void Sprite::setClipRect(std::optional<Rectangle> r) {
  if (clipRect_ == r) return;
  clipRect_ = r;
  setRequiresRedraw();
}

void Sprite::flatten() {
  flattened_ = true;
  flattenRequested_ = true;  // (re)record on the next draw
  setRequiresRedraw();
}

void Sprite::unflatten() {
  flattened_ = false;
  flattenRequested_ = false;
  flattenedBatches_.clear();
  setRequiresRedraw();
}

Rectangle Sprite::getBounds(const DisplayObject* target) const {
  Rectangle b = DisplayObjectContainer::getBounds(target);
  if (!clipRect_) return b;
  Rectangle clip = transformRect(getTransformationMatrix(target), *clipRect_);
  Rectangle i = b.intersection(clip);
  // intersection() loses the position when nothing overlaps, so the empty result is placed at the
  // clip's corner instead.
  if (i.isEmpty()) return {clip.x, clip.y, 0, 0};
  return i;
}

DisplayObjectPtr Sprite::hitTest(const Point& localPoint) {
  // Children cut away by the clip cannot be touched either.
  if (clipRect_ && !clipRect_->containsPoint(localPoint)) return nullptr;
  return DisplayObjectContainer::hitTest(localPoint);
}

void Sprite::render(Painter& painter) {
  if (clipRect_) painter.pushClip(*clipRect_);
  if (flattened_) {
    if (flattenRequested_) {
      // Record the subtree relative to this sprite's space; the replay below and on later
      // frames applies the current transform, alpha and clip.
      painter.beginRecording();
      DisplayObjectContainer::render(painter);
      flattenedBatches_ = painter.endRecording();
      flattenRequested_ = false;
    }
    for (const auto& b : flattenedBatches_) painter.batchQuadBatch(*b);
  } else {
    DisplayObjectContainer::render(painter);
  }
  if (clipRect_) painter.popClip();
}

void Sprite::dispose() {
  if (isDisposed()) return;
  flattenedBatches_.clear();
  DisplayObjectContainer::dispose();
}

}  // namespace orv::platform
