/*
 * Moves a lift's height by a signed step until it meets its top or bottom, where it is put exactly
 * on the limit and stopped. Stopping records which end was reached and, unless the lift is one-way
 * or told to stay, sets a timer that sends it off again. A checked message starts it without
 * waiting for that timer.
 */
#include "engine/objects/movable/platforms/PlatformVertical.h"

#include <cmath>

namespace orv {

using namespace platform;

PlatformVertical::PlatformVertical(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                                   std::uint32_t delay, std::uint32_t pauseTime, double speed, bool autoStart,
                                   std::int32_t yTop, std::int32_t yBottom, bool oneDirection, bool autoStop,
                                   const MaskDirection& maskBitsBegin, const MaskDirection& maskBitsEnd,
                                   const std::string& type, bool autoUpdate_, bool visible)
    : Platform(id, tileIndices, offsetY, layer, delay, pauseTime, oneDirection, maskBitsBegin, maskBitsEnd, type,
               autoUpdate_, visible),
      yTop_(yTop),
      yBottom_(yBottom),
      autoStop_(autoStop) {
  // The reader gives 0 for a file without `speed`: the class's own speed then, as for one that is
  // not a finite number; a lift of no speed never reaches an end and stays moving for good.
  if (std::isfinite(speed) && speed != 0) speed_ = speed;
  autoStart_ = autoStart;
  // Must be set before the start below, which only sets the lift going: at or above the top it
  // heads down, from anywhere lower up.
  step_.z = isoPt_.z >= yTop_ ? -speed_ : speed_;
  setAlpha(visible ? 1 : 0);
  if (autoStart_) startMoving();
}

void PlatformVertical::moveUp() {
  step_.z = speed_;
  startMoving();
}

void PlatformVertical::moveDown() {
  step_.z = -speed_;
  startMoving();
}

void PlatformVertical::startMoving() {
  // Clears the end noted by the last stop, since a lift on its way is at neither.
  messageObj_.set(msgkey::place, "");
  Platform::startMoving();
}

void PlatformVertical::advanceTime(double time) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  Platform::advanceTime(time);
  if (!isMoving_) return;
  // The speed is a height change per 1/50 s, whatever the frame rate.
  const double frames = std::isfinite(time) && time > 0 ? time * 50 : 0;
  // With speed 2 and a time of 0.1 s, frames is 5 and the height changes by 10.
  isoPt_.z += step_.z * frames;
  if (isoPt_.z >= yTop_) {
    // Set exactly to the limit before the stop, because stopMoving tells the ends apart with ==.
    isoPt_.z = yTop_;
    stopMoving();
  } else if (isoPt_.z <= yBottom_) {
    isoPt_.z = yBottom_;
    stopMoving();
  }
  setPosition();
}

void PlatformVertical::stopMoving() {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  step_.z = 0;
  // A stop at any height other than the top counts as the bottom end, so the next move is up.
  if (isoPt_.z == yTop_) {
    messageObj_.set(msgkey::place, BEGIN);
    nextMoveUp_ = false;
  } else {
    messageObj_.set(msgkey::place, END);
    nextMoveUp_ = true;
  }
  Platform::stopMoving();
  // Tested after the base's stop, so a lift disposed of during it gets no timer.
  if (oneDirection_ || autoStop_ || isDisposed()) return;
  moveSetTimeout_ = setTimeout(
      [this] {
        auto keep = weak_from_this().lock();
        if (!keep || isDisposed()) return;
        moveSetTimeout_ = 0;
        if (nextMoveUp_)
          moveUp();
        else
          moveDown();
      },
      pauseTime_, this);
}

void PlatformVertical::recive(Message& msg) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  Platform::recive(msg);
  if (!isTrue(msg, msgkey::checked)) return;
  // Anywhere below the top the lift is sent up, even if it was on its way down.
  if (isoPt_.z >= yTop_)
    moveDown();
  else
    moveUp();
}

}  // namespace orv
