/*
 * Reuses the pause popup's chapter column, with a spinner in place of the icon while loading goes
 * on. The owner then moves it along from outside: showStartButton swaps the spinner for the icon
 * and START, and touchActive begins to accept the closing tap. Repeating either call while its
 * button or listener exists does nothing.
 */
#include "view/popups/PopupLoading.h"

#include <numbers>

#include "platform/clock/FrameClock.h"
#include "platform/display/Touch.h"
#include "platform/tween/Tweens.h"
#include "utils/Layout.h"

namespace orv {

using namespace platform;

PopupLoading::PopupLoading(LevelData levelData) : PopupPause(std::move(levelData)) {}

void PopupLoading::makeLayout() {
  PopupSettings::makeLayout();
  bkgn_->setAlpha(1);
}

DisplayObjectPtr PopupLoading::hitTest(const Point& localPoint) {
  // The inherited test still decides whether the point hits; only the result changes, from the
  // child found to the popup.
  return PopupPause::hitTest(localPoint) ? sharedSelf<DisplayObject>(this) : nullptr;
}

void PopupLoading::addLeftSideOfContent() {
  PopupPause::addLeftSideOfContent();
  // The spinner moves: the column is drawn as it is.
  leftSide_spr_->unflatten();
  leftSide_spr_->setY(alignTop(0, 150));
  icon_img_->setAlpha(0);
  const Rectangle b = icon_img_->getBounds(icon_img_.get());
  // Moves the pivot to the picture's centre, so that the later scaling grows it evenly about the
  // spinner's position. Bounds at 0, 0 of 100 by 80 give a pivot of 50, 40.
  icon_img_->setPivotX(b.x + b.width / 2);
  icon_img_->setPivotY(b.y + b.height / 2);
  icon_img_->setY(30 * 2.0);
  spinner_ = addImage("menuSpinner", 0, 30 * 2.0, "center", "center");
  leftSide_spr_->addChild(spinner_);
  std::weak_ptr<Image> weak = spinner_;
  spinListener_ = addEventListener(Event::ENTER_FRAME, [weak](Event&) {
    // Adds 5 degrees, in radians, per frame whatever the time passed: a full turn takes 360 / 5 =
    // 72 frames.
    if (auto s = weak.lock()) s->setRotation(s->rotation() + 5 * std::numbers::pi / 180);
  });
}

// Runs at the end of the spinner's fade and again when the popup leaves the stage; the checks let
// the second call find nothing to do.
void PopupLoading::stopSpinner() {
  if (spinListener_) removeEventListener(Event::ENTER_FRAME, spinListener_);
  spinListener_ = 0;
  if (spinner_) {
    FrameClock::main().removeTweens(spinner_.get());
    spinner_->removeFromParent(true);
    spinner_.reset();
  }
}

void PopupLoading::showStartButton() {
  // back_btn_ is first made below, so it also marks that the change to START has already begun.
  if (isDisposed() || !icon_img_ || back_btn_) return;
  icon_img_->setAlpha(0);
  icon_img_->setScale(1);
  tween::MotionOptions iconOpt;
  // Waits until the spinner's fade, which has length 1, is over.
  iconOpt.delay = 1.1;
  iconOpt.ease = "Linear.easeNone";
  tween::to(icon_img_, 1, {{"alpha", 1}, {"scaleX", 2}, {"scaleY", 2}}, iconOpt);

  if (spinner_) {
    auto tw = FrameClock::main().tween(spinner_, 1);
    tw->scaleTo(1);
    tw->fadeTo(0);
    auto weak = weakSelf<AbstractSprite>(this);
    tw->onComplete = [weak] {
      if (auto p = std::static_pointer_cast<PopupLoading>(weak.lock())) p->stopSpinner();
    };
  }

  // addRightSideOfContent is empty in this class, so the right side gets its place only now.
  rightSide_spr_->setPosition(alignRight(0, 60), 0);
  rightSide_spr_->setAlpha(0);
  // It only shows where to tap: the popup as a whole takes the touches.
  back_btn_ = addTextButton(
      "START", {.width = 100, .height = 40, .fontSize = 21, .x = -51, .y = 135, .markerX = -10, .markerY = 130});
  listenToClick(back_btn_, backListener_, &PopupLoading::backClick);

  tween::MotionOptions in;
  in.delay = 1;
  in.ease = "Linear.easeNone";
  tween::to(rightSide_spr_, 1, {{"alpha", 1}}, in);
  tween::MotionOptions pulse;
  pulse.delay = 2;
  pulse.ease = "Linear.easeNone";
  pulse.repeat = -1;
  pulse.yoyo = true;
  // Both tweens drive the same sprite's alpha: the fade-in runs from 1 to 2, then the pulse swings
  // between 1 and 0.75. Overwriting would let the pulse cancel the fade-in while that still waits.
  pulse.overwrite = false;
  tween::to(rightSide_spr_, 2, {{"alpha", 0.75}}, pulse);
}

void PopupLoading::touchActive() {
  if (isDisposed() || touchListener_) return;
  touchListener_ = addEventListener(Event::TOUCH, [this](Event& e) {
    auto* te = dynamic_cast<TouchEvent*>(&e);
    if (!te) return;
    auto touches = te->getTouches(this);
    if (touches.empty() || touches.front().phase != TouchPhase::Ended) return;
    // Closing may drop the last owner while this handler is still running.
    auto keep = sharedSelf(this);
    close();
  });
}

void PopupLoading::removeListeners() {
  if (touchListener_) removeEventListener(Event::TOUCH, touchListener_);
  touchListener_ = 0;
  PopupPause::removeListeners();
}

void PopupLoading::stage_removedFromStageHandler(Event* e) {
  if (icon_img_) tween::killTweensOf(icon_img_.get());
  // The pulse repeats without end, so it has to be killed here.
  tween::killTweensOf(rightSide_spr_.get());
  stopSpinner();
  PopupPause::stage_removedFromStageHandler(e);
}

}  // namespace orv
