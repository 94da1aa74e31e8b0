/*
 * Turns a floor switch's message into a delayed ring. recive stores the switch's value in ringing_
 * and starts a timer; ring then plays the animation and sound and passes the stored value on to
 * the listeners. In this class ringing_ is therefore the switch's value, not a sign that the
 * animation is running.
 */
#include "engine/objects/superObjects/bellAndMasterSound/Bell.h"

#include "engine/objects/superObjects/IsFloorSwitch.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "view/misc/MovieClipExtended.h"

namespace orv {

using namespace platform;

Bell::Bell(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer, bool oneState, double delay,
           const std::string& type, bool autoUpdate_)
    : SuperObject(id, tileIndices, offsetY, layer, delay, type, autoUpdate_), oneState_(oneState) {}

MovieClipExtendedPtr Bell::addBellContent(const std::string& prefix, Point offset, unsigned fps) {
  // The old animation leaves the clock before it is dropped, so the clock does not go on driving a
  // replaced one.
  if (bell_mc_) {
    FrameClock::main().remove(bell_mc_.get());
    bell_mc_->removeFromParent(true);
  }
  bell_mc_ = AbstractSprite::addMovieClipFromPrefix("", prefix, offset, fps, "left", "top", 1, false, false);
  bell_mc_->stop();
  addChild(bell_mc_);
  return bell_mc_;
}

void Bell::recive(Message& msg) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  SuperObject::recive(msg);
  if (msg.isString(msgkey::order, REMOVE_LISTENER) || !msg.isString(msgkey::order, SWITCH_CHANGE_STATE) ||
      !isFloorSwitch(msg.getObject(msgkey::sender).get()))
    return;
  // The bell rings either way; the flag holds the latest value when the timer fires.
  ringing_ = msg.getBool(msgkey::checked).value_or(false);
  std::weak_ptr<Bell> weak = std::static_pointer_cast<Bell>(keep);
  // delay_ is in seconds and the timer takes milliseconds: 1.5 becomes 1500. The weak pointer lets
  // the bell go while a timer is pending.
  setTimeout(
      [weak] {
        if (auto self = weak.lock(); self && !self->isDisposed()) self->ring();
      },
      delay_ * 1000, this);
}

// Without an animation the bell still sounds and tells its listeners.
void Bell::ring() {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  if (bell_mc_) {
    bell_mc_->setCurrentFrame(0);
    bell_mc_->play();
    FrameClock::main().add(bell_mc_);
  }
  playOwnSoundOr("sBell1");
  tellListeners(ringing_, nullptr, oneState_);
}

void Bell::stage_removedFromStageHandler(Event* e) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  if (bell_mc_) FrameClock::main().remove(bell_mc_.get());
  SuperObject::stage_removedFromStageHandler(e);
}

}  // namespace orv
