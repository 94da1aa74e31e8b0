/*
 * Carries a platform along a list of tiles, counting its motion in frames. move() picks the
 * direction from the current tile and calls nextStep(), which works out the step per frame to the
 * next path point and starts the motion. advanceTime() applies that step and, on the last frame of
 * a tile, calls either nextStep() again or stopMoving(). stopMoving() records the end reached and,
 * unless the platform is one-way, sets a timer that calls move() for the way back.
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
  stepLenght_ = stepLenght;
  autoStart_ = autoStart;
  if (!path_arr_.empty()) {
    beginPos_ = path_arr_.front();
    endPos_ = path_arr_.back();
  }
  if (autoStart_)
    setTimeout(
        [this] {
          // The lock is taken when the timer fires: while the constructor runs no shared_ptr owns
          // the object, so it would still be empty.
          if (weak_from_this().lock() && !isDisposed()) move();
        },
        delay_, this);
}

void PlatformHorizontal::move() {
  auto keep = selfIso();
  if (path_arr_.empty()) return;
  if (tileIndices_ == beginPos_) {
    directionMoving_ = FORWARD;
    stepNo_ = 0;
  } else {
    // Every tile other than beginPos_ counts as the far end: with 4 path points the index starts
    // at 3 and nextStep() aims for point 2.
    directionMoving_ = BACKWARD;
    stepNo_ = static_cast<std::uint32_t>(path_arr_.size() - 1);
  }
  if (hasCustomSound_) {
    // Drops a sound still waiting from an earlier move(), so that two quick starts play it once.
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
  const bool forward = directionMoving_ == FORWARD;
  // One step past an end (a path of a single point) goes nowhere.
  if (forward ? stepNo_ + 1 >= path_arr_.size() : stepNo_ == 0) return;
  stepNo_ = forward ? stepNo_ + 1 : stepNo_ - 1;
  nextPos_ = path_arr_[stepNo_];
  auto l = layer();
  const double tw = tileWidth(), th = l ? l->tileHeight() : tw;
  // Measured from where the platform is, so that a start in the middle of a step (a checked
  // message while it moves) still ends on the target tile. At rest this is the tile it stands on.
  const Point from = tw != 0 ? Point(cartPt_.x / tw, cartPt_.y / tw) : tileIndices_;
  // A step length of 0 divides nothing: the platform then starts without ever moving.
  const double frames = stepLenght_;
  // Half a tile is divided here because advanceTime() adds twice the step. With a tile width of
  // 64, one tile in 32 frames gives 1 * 32 / 32 = 1, so cartPt_.x gains 2 a frame and 64 in all.
  step_.x = frames > 0 ? (nextPos_.x - from.x) * (tw / 2) / frames : 0;
  step_.y = frames > 0 ? (nextPos_.y - from.y) * (th / 2) / frames : 0;
  startMoving();
}

void PlatformHorizontal::startMoving() {
  stepMovingNo_ = 0;
  lastTileIndices_ = tileIndices_;
  messageObj_.set(msgkey::place, "");
  Platform::startMoving();
}

bool PlatformHorizontal::atAnEnd() const {
  return tileIndices_ == beginPos_ || tileIndices_ == endPos_ || stepNo_ == 0 || stepNo_ + 1 >= path_arr_.size();
}

void PlatformHorizontal::advanceTime(double time) {
  auto keep = selfIso();
  Platform::advanceTime(time);
  if (!isMoving_ || stepMovingNo_ >= stepLenght_) return;
  stepMovingNo_ += 1;
  cartPt_ = cartPt_ + Point(2 * step_.x, 2 * step_.y);
  if (auto l = layer()) isoPt_ = l->convertCartToIso(cartPt_, isoPt_.z);
  if (stepMovingNo_ >= stepLenght_) {
    // Removes the fractions gathered over the frames before the tile is looked up, so that a sum
    // such as 127.9999 does not fall into the tile before.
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
  auto keep = selfIso();
  // Set before the base call, so that whatever it does with messageObj_ already finds the end
  // reached.
  messageObj_.set(msgkey::place, directionMoving_ == FORWARD ? END : BEGIN);
  Platform::stopMoving();
  if (isDisposed()) return;
  if (hasCustomSound_) playEffect(soundCustom_);
  if (oneDirection_) return;
  moveSetTimeout_ = setTimeout(
      [this] {
        if (!weak_from_this().lock() || isDisposed()) return;
        // The timer has fired, so its id is forgotten before the next trip starts.
        moveSetTimeout_ = 0;
        move();
      },
      pauseTime_, this);
}

void PlatformHorizontal::recive(Message& msg) {
  auto keep = selfIso();
  Platform::recive(msg);
  if (isTrue(msg, msgkey::checked)) move();
}

void PlatformHorizontal::stage_removedFromStageHandler(Event* e) {
  clearTimeout(soundTimeOut_);
  soundTimeOut_ = 0;
  Platform::stage_removedFromStageHandler(e);
}

}  // namespace orv
