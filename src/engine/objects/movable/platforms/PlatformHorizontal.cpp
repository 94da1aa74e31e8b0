/*
 * Carries a platform along a list of tiles, one point at a time, and back again unless it is
 * one-way. move picks the direction, nextStep aims at the next point, and advanceTime covers the
 * distance in a fixed number of frames before it either stops or asks for another step. Starting
 * and stopping go through the base class, which sends the state messages and owns the start timer;
 * this class reuses that timer for the automatic return.
 */
#include "engine/objects/movable/platforms/PlatformHorizontal.h"

#include <cmath>

#include "engine/scene/IsoLayer.h"

namespace orv {

using namespace platform;

PlatformHorizontal::PlatformHorizontal(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                                       std::uint32_t delay, std::uint32_t pauseTime, std::uint32_t stepLenght,
                                       bool autoStart, std::vector<Point> pathArr, bool oneDirection,
                                       const MaskDirection& maskBitsBegin, const MaskDirection& maskBitsEnd,
                                       const std::string& type, bool autoUpdate_)
    : Platform(id, tileIndices, offsetY, layer, delay, pauseTime, oneDirection, maskBitsBegin, maskBitsEnd, type,
               autoUpdate_),
      path_arr_(std::move(pathArr)) {
  // The reader gives 0 for a file without `stepLenght`: the class's own length then, since a step
  // of no frames never ends and the platform would stay moving for good.
  if (stepLenght > 0) stepLenght_ = stepLenght;
  autoStart_ = autoStart;
  if (!path_arr_.empty()) {
    beginPos_ = path_arr_.front();
    endPos_ = path_arr_.back();
  }
  // The base start waits delay_ again, so with a delay of 500 the platform sets off after about
  // 1000 ms.
  if (autoStart_)
    setTimeout(
        [this] {
          if (weak_from_this().lock() && !isDisposed()) move();
        },
        delay_, this);
}

void PlatformHorizontal::move() {
  auto keep = sharedSelf(this);
  if (path_arr_.empty()) return;
  if (tileIndices_ == beginPos_) {
    directionMoving_ = Direction::FORWARD;
    stepNo_ = 0;
  } else {
    // Any tile other than the begin one counts as the far end, so with four points the first
    // target is index 2.
    directionMoving_ = Direction::BACKWARD;
    stepNo_ = static_cast<std::uint32_t>(path_arr_.size() - 1);
  }
  if (hasCustomSound_) {
    clearTimeout(soundTimeOut_);
    soundTimeOut_ = setTimeout(
        [this] {
          if (weak_from_this().lock() && !isDisposed()) playEffect("sPlanetMove");
        },
        delay_, this);
  }
  nextStep();
}

void PlatformHorizontal::nextStep() {
  const bool forward = directionMoving_ == Direction::FORWARD;
  // One step past an end (a path of a single point) goes nowhere.
  if (forward ? stepNo_ + 1 >= path_arr_.size() : stepNo_ == 0) return;
  stepNo_ = forward ? stepNo_ + 1 : stepNo_ - 1;
  nextPos_ = path_arr_[stepNo_];
  aimStepAt(nextPos_);
  startMoving();
}

// Between two points isMoving_ is still true, so the next step runs on the following frame and the
// delay holds back only the message; from rest, the platform waits for the timer.
void PlatformHorizontal::startMoving() {
  stepMovingNo_ = 0;
  lastTileIndices_ = tileIndices_;
  messageObj_.set(msgkey::place, "");
  Platform::startMoving();
}

// The index test ends the run even if the tile read differs from the path's, and the tile test
// also ends it on a middle point that lies on an end tile.
bool PlatformHorizontal::atAnEnd() const {
  return tileIndices_ == beginPos_ || tileIndices_ == endPos_ || stepNo_ == 0 || stepNo_ + 1 >= path_arr_.size();
}

void PlatformHorizontal::advanceTime(double time) {
  auto keep = sharedSelf(this);
  Platform::advanceTime(time);
  if (!isMoving_ || stepMovingNo_ >= stepLenght_) return;
  stepMovingNo_ += 1;
  // aimStepAt works in half tile widths, hence the doubling: a 32-unit tile in 65 frames gives a
  // step of 16/65, and 65 doubled steps make 32.
  cartPt_ = cartPt_ + Point(2 * step_.x, 2 * step_.y);
  if (auto l = layer()) isoPt_ = l->convertCartToIso(cartPt_, isoPt_.z);
  if (stepMovingNo_ >= stepLenght_) {
    // Rounding removes the error of the summed fractions before the tile is looked up.
    cartPt_ = Point(std::round(cartPt_.x), std::round(cartPt_.y));
    if (auto l = layer()) {
      isoPt_ = l->convertCartToIso(cartPt_, isoPt_.z);
      tileIndices_ = l->getTileIndices(cartPt_);
    }
    if (atAnEnd())
      stopMoving();
    else
      nextStep();
  }
  setPosition();
}

void PlatformHorizontal::stopMoving() {
  auto keep = sharedSelf(this);
  // Set before the base call, which sends this message.
  messageObj_.set(msgkey::place, directionMoving_ == Direction::FORWARD ? END : BEGIN);
  Platform::stopMoving();
  if (isDisposed()) return;
  if (hasCustomSound_) playEffect(soundCustom_);
  if (oneDirection_) return;
  // Must follow the base call, which clears this timer. The return then waits pauseTime_ plus
  // delay_: 4000 and 500 make 4500 ms.
  moveSetTimeout_ = setTimeout(
      [this] {
        if (!weak_from_this().lock() || isDisposed()) return;
        moveSetTimeout_ = 0;
        move();
      },
      pauseTime_, this);
}

void PlatformHorizontal::recive(Message& msg) {
  auto keep = sharedSelf(this);
  Platform::recive(msg);
  // During the first step tileIndices_ is still the begin tile, so a repeated message aims forward
  // again; after that it turns the platform back.
  if (isTrue(msg, msgkey::checked)) move();
}

void PlatformHorizontal::stage_removedFromStageHandler(Event* e) {
  clearTimeout(soundTimeOut_);
  soundTimeOut_ = 0;
  Platform::stage_removedFromStageHandler(e);
}

}  // namespace orv
