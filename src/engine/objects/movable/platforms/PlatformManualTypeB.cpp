/*
 * Lets a finger drag a platform along one axis between two ends. A touch starts a timer whose
 * startHold() opens the hold; touchHandler() then turns finger moves into a new cartPt_ or height,
 * has updatePlatform() clamp it, and derives isoPt_ and the tile from the result.
 * touchPhaseEnded() snaps the platform and closes the hold. holding_ marks an open hold and
 * isStarted_ a drag within it. The frame-by-frame motion of the base class stays idle, because the
 * step length passed to it is 0.
 */
#include "engine/objects/movable/platforms/PlatformManualTypeB.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/IsoLayer.h"
#include "platform/clock/Timers.h"
#include "platform/core/Numbers.h"
#include "platform/display/Quad.h"
#include "platform/tween/Tweens.h"
#include "utils/Fade.h"

namespace orv {

using namespace platform;

namespace {

constexpr double TOOLTIP_FADE = 0.15;

}  // namespace

PlatformManualTypeB::PlatformManualTypeB(const std::string& id, Point tileIndices, int offsetY,
                                         const IsoLayerPtr& layer, const std::string& group, const std::string& axis,
                                         std::vector<Point3> positionsArr, bool oneDirection, const std::string& type,
                                         bool autoUpdate_)
    : PlatformManual(id, tileIndices, offsetY, layer, group, 0, std::move(positionsArr), oneDirection, type,
                     autoUpdate_),
      axis_(axis),
      arrowsContainer_(make<Sprite>()),
      tooltipContainer_(make<Sprite>()) {
  const Point3 here(tileIndices.x, tileIndices.y, offsetY);
  beginPos_ = positions_arr_.empty() ? here : positions_arr_[0];
  endPos_ = positions_arr_.size() < 2 ? beginPos_ : positions_arr_[1];
  const double tw = tileWidth();
  // updatePlatform() compares these ends with cartPt_, so they are converted from tiles once: tile
  // 3 at a width of 64 becomes 192.
  beginCartPos_ = Point(beginPos_.x * tw, beginPos_.y * tw);
  endCartPos_ = Point(endPos_.x * tw, endPos_.y * tw);
  delay_ = 0;
  lastTileIndices_ = tileIndices_;
}

// An axis other than X or Z is treated as Y, here as in the other methods that branch on it.
ImagePtr PlatformManualTypeB::beginArrow() const {
  if (axis_ == "X") return leftArrow_;
  if (axis_ == "Z") return axisZDownArrow_;
  return upArrow_;
}

ImagePtr PlatformManualTypeB::endArrow() const {
  if (axis_ == "X") return rightArrow_;
  if (axis_ == "Z") return axisZUpArrow_;
  return downArrow_;
}

void PlatformManualTypeB::init(Event* e) {
  PlatformManual::init(e);
  setTimeout(
      [this] {
        if (weak_from_this().lock() && !isDisposed()) addTooltip();
      },
      100, this);
}

void PlatformManualTypeB::addTooltip() {
  // Touches must not land on the tooltip, which is a child of the very platform being dragged.
  tooltipContainer_->setTouchable(false);
  tooltipContainer_->setVisible(false);
  tooltipContainer_->setAlpha(0);
  tooltipContainer_->setPosition(31 * 2, -10 * 2);
  auto image = [this](const char* name) { return addImage(name, 0, 0, "center", "center", 1); };
  std::string bg;
  ImagePtr first, second;
  // Each arrow is kept twice: as first or second for the adding below, and as a member for
  // beginArrow() and endArrow(). The members of the other two axes stay null.
  if (axis_ == "X") {
    bg = "manualTilesToolTipBg_X";
    first = leftArrow_ = image("manualTilesToolTipArrow_leftUp");
    second = rightArrow_ = image("manualTilesToolTipArrow_rightDown");
  } else if (axis_ == "Z") {
    bg = "manualTilesToolTipBg_Z";
    first = axisZDownArrow_ = image("manualTilesToolTipArrow_down");
    second = axisZUpArrow_ = image("manualTilesToolTipArrow_up");
  } else {
    bg = "manualTilesToolTipBg_Y";
    first = upArrow_ = image("manualTilesToolTipArrow_rightUp");
    second = downArrow_ = image("manualTilesToolTipArrow_leftDown");
  }
  tooltipContainer_->addChild(image(bg.c_str()));
  arrowsContainer_->addChild(first);
  arrowsContainer_->addChild(second);
  tooltipContainer_->addChild(arrowsContainer_);
  addChild(tooltipContainer_);
}

// Kept for a direction hint drawn on the platform itself; nothing shows it.
void PlatformManualTypeB::addArrows() {
  auto arrows = make<Sprite>();
  arrows->setVisible(false);
  const char* names[2] = {"directionRightTop", "directionLeftDown"};
  if (axis_ == "X") {
    names[0] = "directionLeftTop";
    names[1] = "directionRightDown";
  } else if (axis_ == "Z") {
    names[0] = "directionUp";
    names[1] = "directionDown";
  }
  for (const char* n : names) arrows->addChild(addImage(n, 0, 0, "center", "center", 1));
  addChild(arrows);
}

void PlatformManualTypeB::advanceTime(double time) {
  // A frame counter that touchHandler() compares with lastStepInternal_, so that several touch
  // events within one frame move the platform once.
  ++stepInternal_;
  PlatformManual::advanceTime(time);
}

void PlatformManualTypeB::tooltipShow() {
  // Ends a fade still running, so that two tweens do not pull the alpha in opposite directions.
  tween::killTweensOf(tooltipContainer_.get(), true);
  fadeAuto(tooltipContainer_, 1, TOOLTIP_FADE);
}

void PlatformManualTypeB::tooltipHide() {
  tween::killTweensOf(tooltipContainer_.get(), true);
  fadeAuto(tooltipContainer_, 0, TOOLTIP_FADE);
}

void PlatformManualTypeB::sendHeroState(const char* state) {
  Message m;
  m.setObject(msgkey::sender, selfIso());
  m.set(msgkey::order, CHANGE_HERO_STATE);
  m.set(msgkey::state, state);
  send(m);
}

// Runs when the touch has lasted TOUCH_DELAY. Setting state_ to MOVING makes moveWithDirection()
// ignore calls during the hold, although startMoving() runs only with the first accepted drag.
void PlatformManualTypeB::startHold() {
  auto keep = selfIso();
  dragTimeout_ = 0;
  state_ = MOVING;
  holding_ = true;
  // Called before the tooltip shows, so that the arrow of an end the platform already stands at is
  // hidden by then.
  updatePlatform();
  tooltipShow();
  sendHeroState(TILE_BEGAN);
  // Marks the current frame as used: the first drag is accepted in a later one.
  lastStepInternal_ = stepInternal_;
}

void PlatformManualTypeB::touchHandler(TouchEvent& e) {
  auto keep = selfIso();
  // Dragging a platform never pans the camera.
  e.stopPropagation();
  const auto& all = e.allTouches();
  if (all.empty()) return;
  const auto own = e.getTouch(this);
  const Touch& touch = own ? *own : all.front();

  if (all.size() > 1) {
    // With two or more fingers down no move is applied. The tooltip goes, but holding_ stays set,
    // so the hold can still be closed by a later Ended.
    if (state_ == MOVING) {
      tooltipHide();
      clearTimeout(dragTimeout_);
    }
    // The finger on the platform lifts while another is down: the hold still ends, and a hold
    // still waiting to start never will.
    if (touch.phase == TouchPhase::Ended) {
      clearTimeout(dragTimeout_);
      if (holding_ || isStarted_) touchPhaseEnded();
      tooltipHide();
    }
    return;
  }

  const double elapsed = getTimer() - touchTimeBegin_;
  switch (touch.phase) {
    case TouchPhase::Began: {
      touchTimeBegin_ = getTimer();
      // A new touch replaces a pending timer, which leaves one hold at most waiting to open.
      clearTimeout(dragTimeout_);
      dragTimeout_ = setTimeout(
          [this] {
            if (weak_from_this().lock() && !isDisposed()) startHold();
          },
          TOUCH_DELAY, this);
      break;
    }
    case TouchPhase::Moved: {
      // A drag needs a hold that is still open, and one handled move per frame.
      if (!holding_ || elapsed < DRAG_DELAY || stepInternal_ == lastStepInternal_) break;
      // The first accepted move of a hold starts the motion and sends TILE_MOVED once. Disposal is
      // checked afterwards because these calls can reach other objects.
      if (!isStarted_) {
        state_ = MOVING;
        isStarted_ = true;
        startMoving();
        sendHeroState(TILE_MOVED);
        playEffect("sStartTileManual");
        if (isDisposed()) return;
      }
      arrowsContainer_->setVisible(true);
      auto l = layer();
      if (!l) break;
      const Point mov = touch.getMovement(this) * 0.5;
      // The finger moves in the isometric plane, so its shift is added there and converted back;
      // only then can one cartesian axis be kept and the other restored.
      Point3 moved = isoPt_.cloneP3();
      moved.x += mov.x;
      moved.y += mov.y;
      Point cart = l->convertIsoToCart(moved);
      double z = isoPt_.z;
      if (axis_ == "X") {
        cart.y = cartPt_.y;
      } else if (axis_ == "Z") {
        cart = cartPt_;
        // A drag upwards raises the platform.
        z -= mov.y / 2;
      } else {
        cart.x = cartPt_.x;
      }
      // Both values are stored before the clamp, which edits cartPt_ or isoPt_.z in place. The
      // conversion has to follow it, or the platform would be drawn beyond its end. On Z, a mov.y
      // of -8 raises the height by 4.
      cartPt_ = cart;
      isoPt_.z = z;
      updatePlatform();
      isoPt_ = l->convertCartToIso(cartPt_, isoPt_.z);
      tileIndices_ = l->getTileIndicesByRound(cartPt_);
      moveInTileCells(tileIndices_);
      setPosition();
      lastStepInternal_ = stepInternal_;
      break;
    }
    case TouchPhase::Ended: {
      clearTimeout(dragTimeout_);
      if (holding_ || isStarted_) {
        // Every hold that began is closed, wherever the path dot is and however long it lasted.
        touchPhaseEnded();
      } else if (!isSelected) {
        // A tap (the hold never began, also at exactly 180 ms): the floor tile's rule.
        isStarted_ = false;
        state_ = STANDING;
        Tile::touchHandler(e);
      }
      tooltipHide();
      break;
    }
    default:
      break;
  }
}

// Points value at the one coordinate the axis may change and clamps it there. The begin end must
// be the smaller one, because values at or below it are set to begin first.
void PlatformManualTypeB::updatePlatform() {
  double* value = nullptr;
  double begin = 0, end = 0;
  if (axis_ == "X") {
    value = &cartPt_.x;
    begin = beginCartPos_.x;
    end = endCartPos_.x;
  } else if (axis_ == "Z") {
    value = &isoPt_.z;
    begin = beginPos_.z;
    end = endPos_.z;
  } else {
    value = &cartPt_.y;
    begin = beginCartPos_.y;
    end = endCartPos_.y;
  }
  auto arrive = [this](const ImagePtr& arrow) {
    // Once per arrival: the arrow comes back only when the platform has left the end.
    if (arrow && arrow->visible()) {
      playEffect("sEdgeTileManual");
      arrow->setVisible(false);
    }
  };
  // Written as a negation so that NaN also lands on begin. In a range from 64 to 192, 50 and 64
  // give 64, 200 gives 192, and 100 stays and shows both arrows.
  if (!(*value > begin)) {
    *value = begin;
    arrive(beginArrow());
  } else if (*value >= end) {
    *value = end;
    arrive(endArrow());
  } else {
    if (auto a = beginArrow()) a->setVisible(true);
    if (auto a = endArrow()) a->setVisible(true);
  }
}

void PlatformManualTypeB::touchPhaseEnded() {
  auto keep = selfIso();
  if (auto l = layer()) {
    tileIndices_ = l->getTileIndicesByRound(cartPt_);
    cartPt_ = l->getCartFromTileIndices(tileIndices_);
    // The nearest multiple of 16, halves upwards.
    isoPt_.z = num::toInt32(std::floor(isoPt_.z / 16 + 0.5) * 16);
    // Converted after the height is rounded, since the conversion takes the height as input: 23
    // has become 16 by now, and 24 has become 32.
    isoPt_ = l->convertCartToIso(cartPt_, isoPt_.z);
  }
  setPosition();
  // Cleared before stopMoving() and the TILE_ENDED message, so that code they reach sees isHeld()
  // as false; isStarted_ stays set until both are done.
  holding_ = false;
  stopMoving();
  sendHeroState(TILE_ENDED);
  isStarted_ = false;
}

void PlatformManualTypeB::stage_removedFromStageHandler(Event* e) {
  auto keep = selfIso();
  tween::killTweensOf(tooltipContainer_.get());
  // Clears the flags directly instead of calling touchPhaseEnded(): a platform leaving the stage
  // is not snapped, and no state is sent from here.
  holding_ = isStarted_ = false;
  PlatformManual::stage_removedFromStageHandler(e);
}

}  // namespace orv
