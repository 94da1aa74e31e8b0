/*
 * Moves a platform from one listed position to the next, one step per call of moveWithDirection().
 * nextStep() advances the index stepPositionNo_ and spreads the distance over stepLenght_ frames;
 * advanceTime() adds a share each frame and stops at the position, so going on takes another call.
 */
#include "engine/objects/movable/platforms/PlatformManual.h"

#include <cmath>

#include "engine/scene/IsoLayer.h"

namespace orv {

using namespace platform;

PlatformManual::PlatformManual(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                               const std::string& group, std::uint32_t stepLenght, std::vector<Point3> positionsArr,
                               bool oneDirection, const std::string& type, bool autoUpdate_)
    : Platform(id, tileIndices, offsetY, layer, 0, 0, oneDirection, MaskDirection(), MaskDirection(), type, autoUpdate_,
               true),
      group_(group),
      positions_arr_(std::move(positionsArr)) {
  stepLenght_ = stepLenght;
}

void PlatformManual::moveWithDirection(const std::string& direction) {
  if (state_ == MOVING) return;
  directionMoving_ = direction;
  nextStep();
}

void PlatformManual::nextStep() {
  const std::int32_t last = static_cast<std::int32_t>(positions_arr_.size()) - 1;
  // Anything but BACKWARD counts as forward. The index is signed so that a step back from 0 can
  // reach -1 and be caught below; with 3 positions a step forward from 2 gives 3 and is put back
  // to 2. An empty list ends at 0.
  stepPositionNo_ += directionMoving_ == BACKWARD ? -1 : 1;
  if (stepPositionNo_ < 0 || stepPositionNo_ > last) {
    // Past an end: back onto it, and nothing moves.
    stepPositionNo_ = stepPositionNo_ < 0 ? 0 : std::max(last, 0);
    return;
  }
  nextPos_ = positions_arr_[static_cast<std::size_t>(stepPositionNo_)];
  auto l = layer();
  const double tw = tileWidth(), th = l ? l->tileHeight() : tw;
  const Point from = tw != 0 ? Point(cartPt_.x / tw, cartPt_.y / tw) : tileIndices_;
  const double frames = stepLenght_;
  // A step length of 0 divides nothing: the platform then starts without ever moving.
  step_.x = frames > 0 ? (nextPos_.x - from.x) * (tw / 2) / frames : 0;
  step_.y = frames > 0 ? (nextPos_.y - from.y) * (th / 2) / frames : 0;
  // Not halved like x and y, since advanceTime() adds the height step once: a rise of 32 in 16
  // frames is 2 a frame.
  step_.z = frames > 0 ? (nextPos_.z - isoPt_.z) / frames : 0;
  startMoving();
}

void PlatformManual::startMoving() {
  stepMovingNo_ = 0;
  lastTileIndices_ = tileIndices_;
  Platform::startMoving();
}

void PlatformManual::advanceTime(double time) {
  auto keep = selfIso();
  Platform::advanceTime(time);
  // A step length of 0 always returns here, which leaves the position to a subclass that sets it
  // by other means.
  if (!isMoving_ || stepMovingNo_ >= stepLenght_) return;
  stepMovingNo_ += 1;
  cartPt_ = cartPt_ + Point(2 * step_.x, 2 * step_.y);
  auto l = layer();
  // Saved first because the conversion replaces the whole of isoPt_; without a layer the height
  // still advances.
  const double z = isoPt_.z;
  if (l) isoPt_ = l->convertCartToIso(cartPt_, z);
  isoPt_.z = z + step_.z;
  if (stepMovingNo_ >= stepLenght_) {
    cartPt_ = Point(std::round(cartPt_.x), std::round(cartPt_.y));
    if (l) tileIndices_ = l->getTileIndices(cartPt_);
    stopMoving();
  }
  setPosition();
}

}  // namespace orv
