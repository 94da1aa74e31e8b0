/*
 * Runs a collectable from a stopped, bobbing clip to its removal. A state change from a switch
 * plays the clip, its completion marks the crystal picked and schedules a delayed call, and that
 * call sends the pick message and then destroys the clip. Separately, a message from a moving
 * platform fades in a crystal that is not yet visible.
 */
#include "engine/objects/collected/Crystal.h"

#include "core/SoundController.h"
#include "engine/objects/movable/platforms/Platform.h"
#include "engine/objects/switches/Switch.h"
#include "engine/scene/IsoLayer.h"
#include "platform/clock/FrameClock.h"
#include "platform/core/Numbers.h"
#include "platform/tween/Tweens.h"
#include "view/misc/MovieClipExtended.h"

namespace orv {

using namespace platform;

Crystal::Crystal(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                 const std::string& type, bool autoUpdate_, bool visible)
    : IsoDisplayObject(id, tileIndices, offsetY, layer, 0, type, autoUpdate_, visible) {}

Crystal::~Crystal() = default;

MovieClipExtendedPtr Crystal::addMovieClipFromPrefix(const std::string& id, const std::string& prefix, Point offset,
                                                     unsigned fps, const std::string& hAlign, const std::string& vAlign,
                                                     double scale, bool, bool looped) {
  auto mc = AbstractSprite::addMovieClipFromPrefix(id, prefix, offset, fps, hAlign, vAlign, scale, false, looped);
  addChild(mc);
  mc->stop();
  // The listener only compares this address and never follows it, so the clip holds no owning
  // reference to itself.
  const MovieClipExtended* raw = mc.get();
  mc->addEventListener(
      Event::COMPLETE, [this, raw](Event&) { animationComplete(raw); }, this);
  tween::MotionOptions bob;
  bob.ease = "Quad.easeInOut";
  bob.repeat = -1;
  bob.yoyo = true;
  // The bob repeats without end, so it has to be killed by hand. With a scale factor of 2, a clip
  // at y 50 swings between 50 and 30.
  tween::to(mc, 1, {{"y", mc->y() - 10.0 * scaleFactor_}}, bob);
  // A later clip takes this place, and completions of earlier ones are then ignored.
  crystal_mc_ = mc;
  return mc;
}

void Crystal::recive(Message& msg) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  IsoDisplayObject::recive(msg);
  if (isDisposed()) return;
  auto sender = msg.getObject(msgkey::sender);
  if (std::dynamic_pointer_cast<Switch>(sender) && msg.isString(msgkey::order, Switch::CHANGE_STATE)) {
    // Switching on and switching off both start it.
    SoundController::soundsFX().play("sClearLevel");
    if (crystal_mc_ && !picked_) crystal_mc_->play();
  } else if (std::dynamic_pointer_cast<Platform>(sender) && msg.isString(msgkey::state, Platform::MOVING) &&
             !isVisible_) {
    // Set before the fade, so further messages from a moving platform do not start it again.
    isVisible_ = true;
    tween::to(keep, FADE_IN_S, {{"autoAlpha", 1}});
  }
}

void Crystal::animationComplete(const MovieClipExtended* mc) {
  if (picked_ || !crystal_mc_ || crystal_mc_.get() != mc || isDisposed()) return;
  // Set before the delay rather than in pick(), so a switch message during the wait cannot replay
  // the clip.
  picked_ = true;
  auto weak = weakSelf(this);
  FrameClock::main().delayCall(
      [weak] {
        if (auto self = weak.lock(); self && !self->isDisposed()) self->pick();
      },
      PICK_DELAY_S, this);
}

void Crystal::pick() {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  Message m;
  m.setObject(msgkey::sender, keep);
  m.set(msgkey::state, PICKED);
  m.set(msgkey::order, PICK_CRYSTAL);
  // Goes out while the clip still exists; keep holds the crystal alive whatever the receivers
  // release.
  send(m);
  if (auto mc = crystal_mc_) {
    // The bob must not run on a disposed animation.
    tween::killTweensOf(mc);
    FrameClock::main().remove(mc.get());
    mc->removeFromParent(true);
    crystal_mc_.reset();
  }
}

// Refreshes the height before the base update, so that update works with the tile's current z.
// Without a layer, or outside the grid, the last height stays.
void Crystal::advanceTime(double time) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  if (auto l = layer()) {
    const Point& t = tileIndices_;
    // Only a tile at exactly these indices counts (the look-up clamps indices into the grid).
    if (t.x >= 0 && t.y >= 0 && t.x < l->cols() && t.y < l->rows())
      if (auto tile = l->getTile(num::toInt32(t.x), num::toInt32(t.y))) isoPt_.z = tile->isoPt().z;
  }
  IsoDisplayObject::advanceTime(time);
}

void Crystal::stage_removedFromStageHandler(Event* e) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  // Also cancels a pending pick: a crystal taken off the stage during the wait sends no pick
  // message.
  FrameClock::main().removeDelayedCallsOf(this);
  for (auto& mc : movieclips_arr_)
    if (mc) {
      FrameClock::main().remove(mc.get());
      tween::killTweensOf(mc);
    }
  IsoDisplayObject::stage_removedFromStageHandler(e);
}

}  // namespace orv
