/*
 * Lets a finger pick up a block, slide it along one axis and put it down on a whole tile, keeping
 * the collision grid in step. A touch starts a timer; when it fires, startHold restores the cells
 * under the block, moves then go through updatePlatform, and the lift calls drop, which snaps the
 * block and closes its new cells. The stamp read in drop is what the next startHold gives back, so
 * the two must stay paired. The hero learns of each stage through state messages.
 */
#include "engine/objects/movable/ManualLockingTile.h"

#include <algorithm>
#include <cmath>

#include "core/SoundController.h"
#include "engine/objects/movable/platforms/PlatformManualTypeB.h"
#include "engine/objects/walkable/WalkableObject.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/clock/Timers.h"
#include "platform/core/Numbers.h"

namespace orv {

using namespace platform;

namespace {

// std::clamp would hand a NaN back unchanged and it would then stay in cartPt_, so it counts as no
// movement.
double clampStep(double v, double limit) { return std::isnan(v) ? 0 : std::clamp(v, -limit, limit); }

}  // namespace

ManualLockingTile::ManualLockingTile(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                                     const std::string& axis, std::vector<Point3> pathArr, double delay,
                                     const std::string& type, bool autoUpdate_, bool visible)
    : MovableObject(id, tileIndices, offsetY, layer, delay, type, autoUpdate_, visible), axis_(axis) {
  range_ = DragRange::fromPath(pathArr, Point3(tileIndices.x, tileIndices.y, offsetY), tileWidth());
  delay_ = 0;
  lastTileIndices_ = tileIndices_;
  if (auto l = layer) {
    tileIndices_ = l->getTileIndicesByRound(cartPt_);
    cartPt_ = l->getCartFromTileIndices(tileIndices_);
    // The height goes to the nearest multiple of 16, halves upward: 20 gives 16 and 24 gives 32.
    isoPt_ = l->convertCartToIso(cartPt_, num::toInt32(std::floor(offsetY / 16.0 + 0.5) * 16));
  }
  // The tile goes nowhere by itself: its next tile is the one it is on (left at (0, 0), it
  // would stop a hero walking off the tile (0, 0) as if it stood in his way).
  nextTileIndices_ = tileIndices_;
  setPosition();
}

void ManualLockingTile::playEffect(const std::string& soundId) { SoundController::soundsFX().play(soundId); }

void ManualLockingTile::addTouchArea() {
  // Taller than a floor tile's: the block stands above its tile.
  const double w = tileWidth();
  touchArea_ = makeFacesArea(w, 2.7 * 2 * w);
  touchArea_->setPosition(32 * 2, 3 * 2);
  touchArea_->flatten();
  addChild(touchArea_);
  touchArea_->addEventListener(
      Event::TOUCH,
      [this](Event& e) {
        if (auto* te = dynamic_cast<TouchEvent*>(&e)) touchHandler(*te);
      },
      this);
}

void ManualLockingTile::sendHeroState(const char* state) {
  Message m = fromMe();
  m.set(msgkey::order, PlatformManualTypeB::CHANGE_HERO_STATE);
  m.set(msgkey::state, state);
  send(m);
}

// The collision grid has two cells per tile step, so tile (3, 4) has its centre at (6, 8) and its
// edges at (6, 7), (7, 8), (6, 9) and (5, 8). The mask takes them in that order with the centre
// last. Without a scene every cell reads as 1, the value updatePlatform treats as blocked.
void ManualLockingTile::makeStampCollisionArray() {
  auto sc = scene();
  const std::int32_t cx = 2 * num::toInt32(tileIndices_.x), cy = 2 * num::toInt32(tileIndices_.y);
  auto cell = [&](std::int32_t x, std::int32_t y) -> std::uint32_t {
    return sc ? sc->getCollisionArrayElement(x, y) : 1;
  };
  stampCollisionArray_ =
      MaskDirection(cell(cx, cy - 1), cell(cx + 1, cy), cell(cx, cy + 1), cell(cx - 1, cy), cell(cx, cy));
}

void ManualLockingTile::startHold() {
  // Messages sent below may release the last outside reference, so this one keeps the object alive
  // until the method returns.
  auto keep = sharedSelf(this);
  dragTimeout_ = 0;
  holding_ = true;
  sendHeroState(PlatformManualTypeB::TILE_BEGAN);
  // Before the first drop there is no stamp, so it is taken from the grid as it stands now.
  if (!stampCollisionArray_) makeStampCollisionArray();
  // The cells under the tile are given back.
  sendCollisionCells(Message::Null{}, lastTileIndices_, *stampCollisionArray_);
}

void ManualLockingTile::drop() {
  auto keep = sharedSelf(this);
  holding_ = false;
  if (auto l = layer()) {
    tileIndices_ = l->getTileIndicesByRound(cartPt_);
    cartPt_ = l->getCartFromTileIndices(tileIndices_);
    isoPt_ = l->convertCartToIso(cartPt_, offsetY_);
  }
  nextTileIndices_ = tileIndices_;
  setPosition();
  // The stamp must be read before the block closes these cells; the other way round it would
  // record the block's own mask and the next hold would give back blocked cells.
  makeStampCollisionArray();
  sendHeroState(PlatformManualTypeB::TILE_ENDED);
  sendCollisionCells(Message::Null{}, tileIndices_, MaskDirection());
}

void ManualLockingTile::touchHandler(TouchEvent& e) {
  auto keep = sharedSelf(this);
  // Stopping the event here is what keeps a drag from reaching handlers further up.
  e.stopPropagation();
  const auto& all = e.allTouches();
  if (all.empty()) return;
  const auto own = e.getTouch(this);
  const Touch& touch = own ? *own : all.front();
  if (all.size() > 1) {
    // The finger on the tile lifts while another is down: a hold that began still puts the tile
    // down and blocks its cells; one still waiting never starts.
    if (touch.phase == TouchPhase::Ended) {
      clearTimeout(dragTimeout_);
      if (holding_) drop();
      isStarted_ = false;
    }
    return;
  }
  const double elapsed = getTimer() - touchTimeBegin_;
  switch (touch.phase) {
    case TouchPhase::Began:
      touchTimeBegin_ = getTimer();
      // startHold gives cells back at this position, so it is fixed before the timer can fire.
      lastTileIndices_ = tileIndices_;
      clearTimeout(dragTimeout_);
      dragTimeout_ = setTimeout(
          [this] {
            if (weak_from_this().lock() && !isDisposed()) startHold();
          },
          TOUCH_DELAY, this);
      break;
    case TouchPhase::Moved:
      // The hold begins at 180 ms but moves count only from 230 ms after the touch, so a move at
      // 200 ms is ignored even though the block is held.
      if (!holding_ || elapsed < DRAG_DELAY) break;
      if (!isStarted_) {
        isStarted_ = true;
        playEffect("sPawnCold");
        sendHeroState(PlatformManualTypeB::TILE_MOVED);
        // The message above can lead to this object's disposal, after which it must not be moved.
        if (isDisposed()) return;
      }
      updatePlatform(touch.getMovement(this));
      break;
    case TouchPhase::Ended:
      // Every hold that began ends on a tile that it blocks, wherever the path dot is.
      if (holding_) drop();
      playEffect("sEdgeTileManual");
      isStarted_ = false;
      // A tap shorter than the hold delay ends here: the pending hold is cancelled and no cells
      // were changed.
      clearTimeout(dragTimeout_);
      break;
    default:
      break;
  }
}

// Sees only walkers registered as listeners of this block, and only when their current tile
// matches exactly.
bool ManualLockingTile::walkerAt(const Point& tile) const {
  for (auto& l : listeners()) {
    auto walker = std::dynamic_pointer_cast<WalkableObject>(l);
    if (walker && walker->tileIndices() == tile) return true;
  }
  return false;
}

// Works from the block's corner: it tries the move, tests the tile ahead, clamps to the range,
// then derives the drawn position and the tile index from the centre.
void ManualLockingTile::updatePlatform(Point mov) {
  auto l = layer();
  auto sc = l ? l->scene() : nullptr;
  if (!l || !sc) return;
  mov.x = clampStep(mov.x, MAX_STEP);
  mov.y = clampStep(mov.y, MAX_STEP);
  Point next = cartPt_;
  const bool alongX = axis_ == Axis::X;
  if (alongX)
    next.x += mov.x;
  else
    next.y += mov.y;
  const Point nearTile = l->getTileIndices(next);
  // The probes are the corner and a point 32 further on both axes, so the leading side is tested.
  // From x = 64, a move of +5 probes 101 and a move of -5 probes 59.
  const Point farTile = l->getTileIndices(Point(next.x + 16 * 2, next.y + 16 * 2));
  const double tx = tileIndices_.x, ty = tileIndices_.y;
  auto centreBlocked = [&](double x, double y) {
    return sc->getCollisionArrayElement(2 * num::toInt32(x), 2 * num::toInt32(y)) == 1;
  };
  bool blocked = false;
  const double d = alongX ? mov.x : mov.y;
  if (d != 0) {
    const Point ahead = d < 0 ? (alongX ? Point(nearTile.x, ty) : Point(tx, nearTile.y))
                              : (alongX ? Point(farTile.x, ty) : Point(tx, farTile.y));
    blocked = centreBlocked(ahead.x, ahead.y) || walkerAt(ahead);
  }
  // A blocked move puts the block back on the corner of its current tile instead of leaving it
  // part way.
  if (blocked) next = l->getCartFromTileIndices(tileIndices_);
  if (alongX)
    next.x = std::clamp(next.x, std::min(range_.beginCartPos.x, range_.endCartPos.x),
                        std::max(range_.beginCartPos.x, range_.endCartPos.x));
  else
    next.y = std::clamp(next.y, std::min(range_.beginCartPos.y, range_.endCartPos.y),
                        std::max(range_.beginCartPos.y, range_.endCartPos.y));
  cartPt_ = next;
  // Lifted while dragged; drawn and sorted by its centre.
  const Point centre(cartPt_.x + 8 * 2, cartPt_.y + 8 * 2);
  isoPt_ = l->convertCartToIso(centre, offsetY_ + 16);
  // Taken from the centre, so the index changes once the block is half way over, not when its
  // corner crosses.
  tileIndices_ = l->getTileIndices(centre);
  nextTileIndices_ = tileIndices_;
  setPosition();
}

void ManualLockingTile::stage_removedFromStageHandler(Event* e) {
  auto keep = sharedSelf(this);
  // The hold is forgotten without a drop, so no cells are closed for a block that is leaving.
  holding_ = isStarted_ = false;
  if (touchArea_) {
    touchArea_->removeChildren(0, -1, true);
    touchArea_->removeFromParent(true);
    touchArea_.reset();
  }
  MovableObject::stage_removedFromStageHandler(e);
}

}  // namespace orv
