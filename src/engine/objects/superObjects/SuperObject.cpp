/*
 * Gives the puzzle objects their shared parts: no touch, clips kept by id, one clip shown at a
 * time, and a common ending. Subclasses call swapAnim to change the visible clip and
 * startCompletion once when they are finished. The ending runs from a timer and goes in a fixed
 * order: camera, flash, sound, listeners, the subclass hook, then removal of the children.
 */
#include "engine/objects/superObjects/SuperObject.h"

#include "core/SoundController.h"
#include "engine/IsoCamera.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "view/misc/MovieClipExtended.h"

namespace orv {

using namespace platform;

SuperObject::SuperObject(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer, double delay,
                         const std::string& type, bool autoUpdate_, bool visible)
    : Tile(id, tileIndices, offsetY, layer, delay, type, autoUpdate_, visible) {}

SuperObject::~SuperObject() = default;

void SuperObject::init(Event* e) {
  Tile::init(e);
  // A subclass that needs taps must turn touch on again after calling this init, as SmallBell
  // does.
  setTouchable(false);
}

void SuperObject::touchHandler(TouchEvent&) {}

MovieClipExtendedPtr SuperObject::addMovieClipFromPrefix(const std::string& id, const std::string& prefix, Point offset,
                                                         unsigned fps, const std::string& hAlign,
                                                         const std::string& vAlign, double scale, bool addChild,
                                                         bool looped) {
  auto mc = Tile::addMovieClipFromPrefix(id, prefix, offset, fps, hAlign, vAlign, scale, addChild, looped);
  contentHash_dic_[id] = mc;
  return mc;
}

MovieClipExtendedPtr SuperObject::movieClip(const std::string& id) const {
  // The cast also gives null when the content under this id is not a frame animation.
  return std::dynamic_pointer_cast<MovieClipExtended>(getContent(id));
}

void SuperObject::swapAnim(const MovieClipExtendedPtr& mc) {
  if (!animContainer_) animContainer_ = make<Sprite>();
  if (animContainer_->parentRaw() != this) addChild(animContainer_);
  // The old clip goes first, so passing null simply leaves the container empty.
  if (currentAnim_) {
    currentAnim_->stop();
    currentAnim_->removeFromParent();
  }
  // An animation swapped out on the stage was disposed as it left: it is not shown again.
  currentAnim_ = mc && !mc->isDisposed() ? mc : nullptr;
  if (!currentAnim_) return;
  animContainer_->addChild(mc);
  mc->setCurrentFrame(0);
  mc->play();
  FrameClock::main().add(mc);
}

void SuperObject::startCompletion() {
  std::weak_ptr<SuperObject> weak = std::static_pointer_cast<SuperObject>(selfIso());
  // The camera delay is in seconds: 1.5 becomes 1500 ms, and without camera data it is 0.
  const double delayS = cameraData_ ? cameraData_->delay : 0;
  setTimeout(
      [weak] {
        auto self = weak.lock();
        if (!self || self->isDisposed()) return;
        Message camera;
        camera.set(msgkey::state, IsoCamera::INTERACTION);
        camera.set(msgkey::order, IsoCamera::MOVE_AND_BACK);
        self->send(camera);
        Message flash;
        flash.setObject(msgkey::sender, self);
        flash.set(msgkey::state, COMPLETE);
        flash.set(msgkey::order, FLASH_SCREEN);
        self->send(flash);
        SoundController::soundsFX().play("sMoonConditionFinal");
        Message done;
        done.setObject(msgkey::sender, self);
        done.set(msgkey::checked, true);
        // The order is explicitly null, so listeners that test for a particular order pass over
        // this message and only `checked` carries the result.
        done.setNull(msgkey::order);
        self->notifyAllMyListeners(done);
        // Telling the listeners may have disposed this object, and then its children must not be
        // touched again.
        if (self->isDisposed()) return;
        // The hook needs the children still in place, to stop tweens and clock entries before they
        // are disposed.
        self->beforeCompletionClears();
        self->removeChildren(0, -1, true);
      },
      delayS * 1000, this);
}

void SuperObject::playOwnSoundOr(const std::string& fallback) const {
  // An object marked as having its own sound but with an empty id stays silent; the fallback is
  // not used.
  const std::string& id = hasCustomSound_ ? soundCustom_ : fallback;
  if (!id.empty()) SoundController::soundsFX().play(id);
}

}  // namespace orv
