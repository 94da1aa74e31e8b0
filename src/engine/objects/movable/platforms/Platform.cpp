#include "engine/objects/movable/platforms/Platform.h"

#include <cmath>

#include "core/SoundController.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/core/Numbers.h"

namespace orv {

using namespace platform;

Platform::Platform(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer, std::uint32_t delay,
                   std::uint32_t pauseTime, bool oneDirection, const MaskDirection& begin, const MaskDirection& end,
                   const std::string& type, bool autoUpdate_, bool visible)
    : Tile(id, tileIndices, offsetY, layer, delay, type, autoUpdate_, visible),
      maskBitsBegin(begin),
      maskBitsEnd(end),
      oneDirection_(oneDirection),
      pauseTime_(pauseTime) {}

Platform::~Platform() = default;

// A non-zero id is not enough, as the timer may already have run, so the timer list is asked as
// well.
bool Platform::hasPendingMove() const { return moveSetTimeout_ != 0 && Timers::instance().isPending(moveSetTimeout_); }

void Platform::aimStepAt(const Point& target) {
  // The cartesian tile is a square of the tile width on both axes (the projection and the snap at
  // the step's end use it), so the y step is measured in the width too: the layer's tile height
  // would stop the platform short of its tile on a layer with cells that are not square.
  const double tw = tileWidth();
  const Point from = tw != 0 ? Point(cartPt_.x / tw, cartPt_.y / tw) : tileIndices_;
  // A step length of 0 divides nothing: the platform then starts without ever moving.
  const double frames = stepLenght_;
  step_.x = frames > 0 ? (target.x - from.x) * (tw / 2) / frames : 0;
  step_.y = frames > 0 ? (target.y - from.y) * (tw / 2) / frames : 0;
}

// A flag is tried before a number. A missing key, a value of another kind, 0 and NaN all count as
// false.
bool Platform::isTrue(const Message& msg, std::string_view key) {
  if (auto b = msg.getBool(key)) return *b;
  if (auto n = msg.getNumber(key)) return *n != 0 && !std::isnan(*n);
  return false;
}

void Platform::playEffect(const std::string& soundId) { SoundController::soundsFX().play(soundId); }

void Platform::startMoving() {
  // A new start replaces whatever was waiting, the automatic return included: left alone, a
  // stale return would set off again after the platform has reached the other end.
  clearTimeout(moveSetTimeout_);
  // Timers made by this object die with it (owner `this`), so the raw capture cannot dangle.
  moveSetTimeout_ = setTimeout(
      [this] {
        auto keep = weakSelf<IsoDisplayObject>(this).lock();
        if (!keep || isDisposed()) return;
        moveSetTimeout_ = 0;
        state_ = MOVING;
        messageObj_.set(msgkey::state, MOVING);
        messageObj_.set(msgkey::order, PLATFORM_CHANGED_STATE);
        Message toListeners;
        toListeners.setObject(msgkey::sender, keep);
        toListeners.set(msgkey::state, MOVING);
        notifyAllMyListeners(toListeners);
        if (isDisposed()) return;
        send(messageObj_);
        if (isDisposed()) return;
        if (!isVisible_) {
          playEffect("sShowTileDesert");
          autoAlpha(1, 0.25);
        }
        isMoving_ = true;
      },
      delay_, this);
}

void Platform::stopMoving() {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  // A start message still waiting belongs to a move that has just ended.
  clearTimeout(moveSetTimeout_);
  moveSetTimeout_ = 0;
  isMoving_ = false;
  messageObj_.set(msgkey::state, STOPED);
  messageObj_.set(msgkey::order, PLATFORM_CHANGED_STATE);
  state_ = STANDING;
  moveInTileCells(tileIndices_);
  send(messageObj_);
}

void Platform::moveInTileCells(const Point& to) {
  auto l = layer();
  if (!l) return;
  auto self = sharedSelf<IsoDisplayObject>(this);
  auto inGrid = [&](const Point& p) { return p.x >= 0 && p.y >= 0 && p.x < l->cols() && p.y < l->rows(); };
  if (hasCoveredCell_ && coveredAt_ == to) {
    l->moveTileTo(self, to);
    return;
  }
  IsoDisplayObjectPtr under;
  if (inGrid(to)) {
    under = l->getTile(num::toInt32(to.x), num::toInt32(to.y));
    if (under == self) under.reset();
  }
  auto previous = covered_.lock();
  const Point previousAt = coveredAt_;
  const MaskDirection previousCells = coveredCells_;
  l->moveTileTo(self, to);
  // Taken before the stop that follows has the cells joined to the platform's neighbours.
  if (under) coveredCells_ = cellsAt(to);
  if (hasCoveredCell_ && previous && !previous->isDisposed() && previous->layer() == l &&
      !l->getTile(num::toInt32(previousAt.x), num::toInt32(previousAt.y))) {
    l->moveTile(previous, previousAt, previousAt);
    sendCollisionCells(Message::Null{}, previousAt, previousCells);
  }
  covered_ = under;
  coveredAt_ = to;
  hasCoveredCell_ = under != nullptr;
}

MaskDirection Platform::cellsAt(const Point& tile) const {
  auto sc = scene();
  const std::int32_t cx = 2 * num::toInt32(tile.x), cy = 2 * num::toInt32(tile.y);
  auto cell = [&](std::int32_t x, std::int32_t y) -> std::uint32_t {
    return sc ? sc->getCollisionArrayElement(x, y) : 1;
  };
  return MaskDirection(cell(cx, cy - 1), cell(cx + 1, cy), cell(cx, cy + 1), cell(cx - 1, cy), cell(cx, cy));
}

void Platform::touchHandler(TouchEvent& e) {
  // A moving platform is no destination.
  if (state_ == MOVING) return;
  Tile::touchHandler(e);
}

void Platform::stage_removedFromStageHandler(Event* e) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  isMoving_ = false;
  clearTimeout(moveSetTimeout_);
  moveSetTimeout_ = 0;
  Tile::stage_removedFromStageHandler(e);
}

}  // namespace orv
