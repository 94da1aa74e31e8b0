/*
 * Walks the path by index: nextStep moves stepArrayNo_ one point on, checks that the way is open
 * and hands over to the base classes, and walkingFinished either goes straight on or, at an end,
 * turns and pauses. Pauses and retries share one timer, cancelled before it is set again, so at
 * most one step is waiting. lastStepArrayNo_ keeps the index from before the step, for the case
 * that the step is undone. The patrol begins once the character has loaded.
 */
#include "engine/objects/walkable/OpponentPointToPoint.h"

#include <algorithm>
#include <cmath>

#include "core/SoundController.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/clock/FrameClock.h"

namespace orv {

using namespace platform;

OpponentPointToPoint::OpponentPointToPoint(const std::string& id, Point tileIndices, int offsetY,
                                           const IsoLayerPtr& layer, std::vector<Point> pathArr, unsigned steps,
                                           unsigned pauseTime, bool oneDirection, const std::string& type,
                                           bool autoUpdate_)
    : Opponent(id, tileIndices, offsetY, layer, steps, oneDirection, type, autoUpdate_),
      path_arr_(std::move(pathArr)),
      pauseTime_(pauseTime) {
  // With an empty path both ends keep their defaults, and walkingFinished returns before it
  // compares them.
  if (!path_arr_.empty()) {
    beginPos_ = path_arr_.front();
    endPos_ = path_arr_.back();
  }
}

void OpponentPointToPoint::textureCompleteHandler() {
  Opponent::textureCompleteHandler();
  if (armature_ && !isDisposed()) autoMove();
}

void OpponentPointToPoint::autoMove() { nextStep(); }

void OpponentPointToPoint::cancelRetry() {
  clearTimeout(nextStepTimeout_);
  nextStepTimeout_ = 0;
}

void OpponentPointToPoint::retryLater(double ms) {
  cancelRetry();
  if (isDisposed()) return;
  std::weak_ptr<WalkableObject> weak = selfWalker();
  nextStepTimeout_ = setTimeout(
      [weak] {
        auto self = std::static_pointer_cast<OpponentPointToPoint>(weak.lock());
        if (self && !self->isDisposed()) self->nextStep();
      },
      ms, this);
}

void OpponentPointToPoint::nextStep() {
  auto keep = selfWalker();
  cancelRetry();
  // A patrol needs two ends and a next point in each direction.
  if (path_arr_.size() < 2 || isDisposed()) return;
  const int remembered = stepArrayNo_;
  // Saved before the index moves, so that backToLastPosition can take the step back.
  lastStepArrayNo_ = remembered;
  const int last = static_cast<int>(path_arr_.size()) - 1;
  // The clamp turns a step past an end into one towards the end itself. A new enemy has index 0
  // and faces BACKWARD, so -1 becomes 0, and on the first point its direction is (0, 0).
  stepArrayNo_ = std::clamp(stepArrayNo_ + (directionMoving_ == FORWARD ? 1 : -1), 0, last);
  direction_ = path_arr_[static_cast<std::size_t>(stepArrayNo_)] - tileIndices_;

  // Only a step to a neighbouring tile (or on the spot) is a step; anything else, like an edge
  // that is shut, turns the enemy back.
  const double dx = direction_.x, dy = direction_.y;
  // With whole numbers this allows (0, 0), (1, 0), (-1, 0), (0, 1) and (0, -1); a diagonal (1, 1)
  // sums to 2 and is refused.
  bool open = std::isfinite(dx) && std::isfinite(dy) && std::abs(dx) + std::abs(dy) <= 1 && dx == std::floor(dx) &&
              dy == std::floor(dy);
  if (open) {
    auto l = layer();
    auto sc = l ? l->scene() : nullptr;
    // The grid has two cells per tile, with the edge between two tiles at an odd index: from (3,
    // 4) to (4, 4) the cell is (7, 8), between the tile cells (6, 8) and (8, 8). The bounds keep
    // the casts in range.
    const double cx = 2 * tileIndices_.x + dx, cy = 2 * tileIndices_.y + dy;
    open = sc && std::isfinite(cx) && std::isfinite(cy) && std::fabs(cx) < 1e9 && std::fabs(cy) < 1e9 &&
           sc->collisionArr().isOpen(static_cast<std::int64_t>(cx), static_cast<std::int64_t>(cy));
  }
  if (!open) {
    // No step was made, so the index goes back before the turn: blocked on the way from 2 to 3,
    // the retry heads for 1.
    stepArrayNo_ = remembered;
    changeDirection();
    retryLater(RETRY_MS);
    return;
  }
  Opponent::nextStep();
}

void OpponentPointToPoint::collision(const IsoDisplayObjectPtr& other) {
  auto keep = selfWalker();
  if (std::dynamic_pointer_cast<Hero>(other)) {
    // The name is copied into the delayed call, so the loop matches the start even if the enemy
    // has turned by then.
    const std::string d = directionName();
    gotoAndPlay("block_" + d + "_start");
    SoundController::soundsFX().play("sEnemyAngry");
    std::weak_ptr<WalkableObject> weak = keep;
    FrameClock::main().delayCall(
        [weak, d] {
          if (auto self = weak.lock(); self && !self->isDisposed()) self->gotoAndPlay("block_" + d);
        },
        BLOCK_LOOP_DELAY_S, this);
  }
  WalkableObject::collision(other);
}

void OpponentPointToPoint::stop() { backToLastPosition(); }

void OpponentPointToPoint::backToLastPosition() {
  auto keep = selfWalker();
  WalkableObject::backToLastPosition();
  // The direction stays as it was, so the retry heads for the same point again.
  if (stepArrayNo_ != lastStepArrayNo_) stepArrayNo_ = lastStepArrayNo_;
  retryLater(RETRY_MS);
}

void OpponentPointToPoint::stopWalking() {
  auto keep = selfWalker();
  state_ = STANDING;
  // A one-direction enemy gets no timer and stays at the end it has reached.
  if (oneDirection_) return;
  cancelRetry();
  if (isDisposed()) return;
  std::weak_ptr<WalkableObject> weak = keep;
  nextStepTimeout_ = setTimeout(
      [weak] {
        auto self = std::static_pointer_cast<OpponentPointToPoint>(weak.lock());
        if (self && !self->isDisposed()) self->autoMove();
      },
      pauseTime_, this);
}

void OpponentPointToPoint::walkingFinished() {
  auto keep = selfWalker();
  Opponent::walkingFinished();
  cancelRetry();
  if (path_arr_.empty() || isDisposed()) return;
  // Positions are compared, not indices, so a path that crosses one of its end points midway turns
  // there too.
  if (tileIndices_ == beginPos_ || tileIndices_ == endPos_) {
    changeDirection();
    stopWalking();
  } else {
    nextStep();
  }
}

void OpponentPointToPoint::unlinkedFromThePlatform() {
  auto keep = selfWalker();
  Opponent::unlinkedFromThePlatform();
  // Any pause or retry still waiting is cancelled by nextStep itself.
  nextStep();
}

void OpponentPointToPoint::stage_removedFromStageHandler(Event* e) {
  auto keep = selfWalker();
  cancelRetry();
  // Drops the angry loop that collision may have left waiting.
  FrameClock::main().removeDelayedCallsOf(this);
  Opponent::stage_removedFromStageHandler(e);
}

void OpponentPointToPoint::dispose() {
  if (isDisposed()) return;
  auto keep = shared_from_this();
  // Repeats the clean-up of the stage handler, so that disposing doesn't depend on the enemy
  // having left the stage first.
  cancelRetry();
  FrameClock::main().removeDelayedCallsOf(this);
  Opponent::dispose();
}

}  // namespace orv
