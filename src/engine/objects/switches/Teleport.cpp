/*
 * Turns a touch on the button into a scene swap request to the listeners, and plays a clip at the
 * departure and at the arrival. A standing hero's report is kept in msg_ by recive, and the touch
 * handler reads the object to move from it, so the report has to come before the touch. The
 * arrival clip runs on a timer that such a report starts when the hero is marked as teleporting.
 */
#include "engine/objects/switches/Teleport.h"

#include "core/SoundController.h"
#include "engine/objects/walkable/Hero.h"
#include "platform/clock/FrameClock.h"
#include "view/misc/MovieClipExtended.h"

namespace orv {

using namespace platform;

Teleport::Teleport(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer, Point destPosition,
                   const std::string& type, bool autoUpdate_, std::optional<std::string> heroState)
    : Switch(id, tileIndices, offsetY, layer, false, false, true, 0, 0, type, autoUpdate_, true, std::move(heroState),
             false),
      destPosition_(destPosition) {}

void Teleport::addAnimContent(const std::string& id, const std::string& prefix, Point offset, unsigned fps) {
  auto mc = addMovieClipFromPrefix(id, prefix, offset, fps, "center", "center", 1, false, false);
  // Centred on its offset.
  const Rectangle own = mc->getBounds(mc.get());
  // The bounds need not start at zero, so their origin is added: x = -10 with a width of 60 gives
  // a pivot of 20.
  mc->setPivotX(own.x + own.width / 2);
  mc->setPivotY(own.y + own.height / 2);
  mc->setVisible(false);
  mc->stop();
  MovieClipExtended* raw = mc.get();  // the listener lives in it
  mc->addEventListener(Event::COMPLETE, [raw](Event&) { raw->setVisible(false); });
  addChild(mc);
  if (id == "teleportBeginAnim")
    beginAnim_ = mc;
  else if (id == "teleportEndAnim")
    endAnim_ = mc;
}

void Teleport::playOnce(const MovieClipExtendedPtr& mc) {
  if (!mc || mc->isDisposed()) return;
  // Rewinds first, since a clip that has run through would otherwise not start from its beginning.
  mc->setCurrentFrame(0);
  mc->play();
  mc->setVisible(true);
}

void Teleport::tooltipContainer_touchHandler(TouchEvent& e) {
  auto keep = sharedSelf<Switch>(this);
  if (!endedTouchOnButton(e, true)) return;
  tooltipHide();
  Message swap = fromMe();
  if (auto onPlace = msg_.getObject(msgkey::sender)) swap.setObject(msgkey::objectOnPlace, onPlace);
  swap.set(msgkey::state, ON_PLACE);
  swap.set(msgkey::destPosition, destPosition_);
  swap.set(msgkey::order, SWAP_SCENE);
  // The key is set in both cases, so a receiver finds an explicit null when no hero state was
  // given.
  if (heroState_)
    swap.set(msgkey::heroState, *heroState_);
  else
    swap.setNull(msgkey::heroState);
  send(swap);
  playOnce(beginAnim_);
  SoundController::soundsFX().play("sTeleportSound");
  if (cameraData_) {
    Message camera = fromMe();
    camera.set(msgkey::state, CAMERA_ACTION);
    camera.set(msgkey::order, CAMERA_MOVE_AND_BACK);
    send(camera);
  }
}

void Teleport::recive(Message& msg) {
  auto keep = sharedSelf<Switch>(this);
  Switch::recive(msg);
  if (isDisposed()) return;
  auto state = heroReportHere(msg);
  if (!state || *state != WalkableObject::STANDING) return;
  auto hero = msg.getObjectAs<Hero>(msgkey::sender);
  if (hero && hero->isTeleporting) {
    // The timer holds the teleport weakly, so a pending arrival neither prolongs its life nor
    // plays once it is disposed.
    std::weak_ptr<Teleport> weak = std::static_pointer_cast<Teleport>(keep);
    delaySetTimeout_ = setTimeout(
        [weak] {
          if (auto self = weak.lock(); self && !self->isDisposed()) playOnce(self->endAnim_);
        },
        ARRIVAL_DELAY_MS, this);
  }
  msg_ = msg;
}

void Teleport::stage_removedFromStageHandler(Event* e) {
  auto keep = sharedSelf<Switch>(this);
  if (beginAnim_) FrameClock::main().remove(beginAnim_.get());
  if (endAnim_) FrameClock::main().remove(endAnim_.get());
  Switch::stage_removedFromStageHandler(e);
}

}  // namespace orv
