/*
 * Drops an object from a source point onto its tile and reports the impact. The first accepted
 * switch message starts the fall, whose tween ends in explode; that tells the listeners directly
 * and then sends the screen flash through the mediator. The target is read from isoPt_ in the
 * constructor, so a later change of tile does not move it.
 */
#include "engine/objects/superObjects/Meteor.h"

#include "core/SoundController.h"
#include "platform/clock/FrameClock.h"
#include "platform/tween/Tweens.h"
#include "view/misc/MovieClipExtended.h"

namespace orv {

using namespace platform;

Meteor::Meteor(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer, double delay,
               Point sourcePos, const std::string& type, bool autoUpdate_, bool visible)
    : SuperObject(id, tileIndices, offsetY, layer, delay, type, autoUpdate_, visible),
      sourcePos_(sourcePos),
      targetPos_(isoPt_.x, isoPt_.y) {}

void Meteor::recive(Message& msg) {
  auto keep = selfIso();
  SuperObject::recive(msg);
  if (msg.isString(msgkey::order, REMOVE_LISTENER)) return;
  if (!ready_ || !msg.isString(msgkey::order, SWITCH_CHANGE_STATE)) return;
  // Cleared before the fall, so that further messages are ignored; it is not set again.
  ready_ = false;
  fall();
}

void Meteor::destroy() { fall(); }

void Meteor::wait() {
  // Without this, two tweens would move the meteor and each would end in an explosion.
  tween::killTweensOf(this);
  fall();
}

void Meteor::fall() {
  auto keep = selfIso();
  // The source and the target are display units as they stand, without the asset factor.
  DisplayObject::setPosition(sourcePos_.x, sourcePos_.y);
  swapAnim(movieClip("fall"));
  SoundController::soundsFX().play("sStarfall");
  std::weak_ptr<Meteor> weak = std::static_pointer_cast<Meteor>(keep);
  tween::to(keep, FALL_TIME, {{"x", targetPos_.x}, {"y", targetPos_.y}},
            {.ease = "Linear.easeNone", .onComplete = [weak] {
               if (auto self = weak.lock(); self && !self->isDisposed()) self->explode();
             }});
}

void Meteor::explode() {
  auto keep = selfIso();
  swapAnim(movieClip("explosion"));
  Message toListeners;
  toListeners.setObject(msgkey::sender, keep);
  toListeners.set(msgkey::state, DESTROYED);
  toListeners.set(msgkey::checked, true);
  // The same order as a switch's, so an EnergySource among the listeners reacts to it, while a
  // Mask turns it down because of the sender's type.
  toListeners.set(msgkey::order, SWITCH_CHANGE_STATE);
  notifyAllMyListeners(toListeners);
  Message flash;
  flash.setObject(msgkey::sender, keep);
  flash.set(msgkey::state, DESTROYED);
  flash.set(msgkey::order, FLASH_SCREEN);
  send(flash);
}

void Meteor::stage_removedFromStageHandler(Event* e) {
  auto keep = selfIso();
  // Clip and tween are stopped before the base clean-up, so that neither runs on for a meteor off
  // the stage.
  if (currentAnim_) FrameClock::main().remove(currentAnim_.get());
  tween::killTweensOf(this);
  SuperObject::stage_removedFromStageHandler(e);
}

}  // namespace orv
