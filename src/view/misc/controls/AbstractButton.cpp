/*
 * Turns touches into a change of size and a click event, through steps that subclasses can
 * override: makeLayout, touchHandler and click. init starts the touch handling and notes the time
 * of arrival; departure stops the handling before the base class disposes the button.
 */
#include "view/misc/controls/AbstractButton.h"

#include "platform/clock/Timers.h"
#include "platform/core/Numbers.h"
#include "platform/display/Touch.h"

namespace orv::controls {

using namespace platform;

AbstractButton::AbstractButton(std::string imageActive, std::string imageNonActive, TextFieldPtr copyTfd)
    : imageActive_(std::move(imageActive)), imageNonActive_(std::move(imageNonActive)), copy_tfd_(std::move(copyTfd)) {}

void AbstractButton::init(Event* e) {
  // The base set-up without the event: the button stays subscribed to arrivals.
  (void)e;
  AbstractSprite::init(nullptr);
  listenToTouches();
  lastClickTime_ = num::toInt32(getTimer());
  makeLayout();
  setTouchable(true);
  setScale(scaleOut_);
}

void AbstractButton::makeLayout() {
  if (!imageActive_.empty()) {
    // Touchable is passed as true because addImage defaults to false, which would keep the picture
    // from taking touches.
    buttonImg_ = addImage(imageActive_, 0, 0, "center", "center", 1, true);
    addChild(buttonImg_);
  }
  if (copy_tfd_) addChild(copy_tfd_);
}

void AbstractButton::listenToTouches() {
  // Guarded because init and active both call this, and a second listener would handle each touch
  // twice.
  if (!touchListener_) touchListener_ = addEventListener(Event::TOUCH, [this](Event& ev) { touchHandler(ev); });
}

void AbstractButton::stopListeningToTouches() {
  if (touchListener_) removeEventListener(Event::TOUCH, touchListener_);
  touchListener_ = 0;
}

void AbstractButton::touchHandler(Event& e) {
  auto* te = dynamic_cast<TouchEvent*>(&e);
  if (!te) return;
  auto touches = te->getTouches(this);
  if (touches.empty()) return;
  const Touch& t = touches.front();
  if (t.phase == TouchPhase::Began) {
    setScale(scaleOver_);
  } else if (t.phase == TouchPhase::Ended) {
    // Here only init sets lastClickTime_, so the limit counts from arrival: after arriving at 1000
    // ms, a release at 1400 is dropped and one at 1500 clicks.
    if (getTimer() - lastClickTime_ < 500) return;
    setScale(scaleOut_);
    auto keep = sharedSelf(this);  // a click handler may take the button off the stage
    click();
  }
}

void AbstractButton::click() { dispatchEventWith(CLICK, true, data_); }

void AbstractButton::deactive() {
  setTouchable(false);
  stopListeningToTouches();
  isActive_ = false;
  setAlpha(deactiveAlpha_);
}

void AbstractButton::active() {
  setTouchable(true);
  listenToTouches();
  isActive_ = true;
  setAlpha(activeAlpha_);
}

void AbstractButton::stage_removedFromStageHandler(Event* e) {
  stopListeningToTouches();
  AbstractSprite::stage_removedFromStageHandler(e);
}

}  // namespace orv::controls
