/*
 * Turns switch messages into an animation, a sound and a notice to the listeners, after a delay. A
 * message to a hidden source only reveals it; later ones set a timer that ends in act. Two clips,
 * found by name, work in turn: the end of "energyAnim" brings "energyAnimLooped" into view. An
 * empty start animation name makes the source a giving one, which decides how the loop starts and
 * which sound is played.
 */
#include "engine/objects/superObjects/EnergySource.h"

#include "core/SoundController.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "view/misc/MovieClipExtended.h"

namespace orv {

using namespace platform;

namespace {

// A missing clip is passed over, so a source without one still plays its sound and tells its
// listeners.
void playFromStart(const MovieClipExtendedPtr& mc) {
  if (!mc) return;
  mc->setVisible(true);
  mc->setCurrentFrame(0);
  mc->play();
  FrameClock::main().add(mc);
}

}  // namespace

EnergySource::EnergySource(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                           const std::string& animationOnStart, bool oneState, double delay, const std::string& type,
                           bool autoUpdate_, bool visible)
    : SuperObject(id, tileIndices, offsetY, layer, delay, type, autoUpdate_, visible),
      animationOnStart_(animationOnStart),
      oneState_(oneState) {}

MovieClipExtendedPtr EnergySource::addMovieClipFromPrefix(const std::string& id, const std::string& prefix,
                                                          Point offset, unsigned fps, const std::string& hAlign,
                                                          const std::string& vAlign, double scale, bool, bool looped) {
  // The base is told not to add the clip, because it is added here whatever the caller asked for.
  auto mc = SuperObject::addMovieClipFromPrefix(id, prefix, offset, fps, hAlign, vAlign, scale, false, looped);
  addChild(mc);
  mc->stop();
  mc->setVisible(false);
  if (id == "energyAnimLooped" && !isGiving()) playFromStart(mc);
  if (id == "energyAnim") {
    // Capturing the shared pointer instead would make the clip hold itself and never be freed.
    MovieClipExtended* raw = mc.get();  // the listener lives in it
    mc->addEventListener(
        Event::COMPLETE,
        [this, raw](Event&) {
          // Looked up only when the animation ends, so the two clips may be added in either order.
          // Without a loop, "energyAnim" is left visible.
          auto looped = movieClip("energyAnimLooped");
          if (!looped) return;
          if (isGiving()) {
            raw->setVisible(false);
            playFromStart(looped);
          } else {
            looped->setVisible(true);
          }
        },
        this);
  }
  return mc;
}

void EnergySource::recive(Message& msg) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  SuperObject::recive(msg);
  if (msg.isString(msgkey::order, REMOVE_LISTENER) || !msg.isString(msgkey::order, SWITCH_CHANGE_STATE)) return;
  // The visible flag changes as soon as the fade begins, so a second message during that second
  // already sets the timer.
  if (!isVisible_) {
    // The reveal uses this message up.
    autoAlpha(1, 1);
    return;
  }
  std::weak_ptr<EnergySource> weak = std::static_pointer_cast<EnergySource>(keep);
  // The delay is in seconds: 1.5 waits 1500 ms.
  superTimeout_ = setTimeout(
      [weak] {
        if (auto self = weak.lock(); self && !self->isDisposed()) self->act();
      },
      delay_ * 1000, this);
}

void EnergySource::act() {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  playFromStart(movieClip("energyAnim"));
  if (isGiving()) {
    std::weak_ptr<EnergySource> weak = std::static_pointer_cast<EnergySource>(keep);
    // Only the sound waits; the listeners are told without waiting for it.
    setTimeout(
        [weak] {
          if (auto self = weak.lock(); self && !self->isDisposed()) self->playOwnSoundOr("sEnergyGive");
        },
        GIVE_SOUND_DELAY_MS, this);
  } else {
    SoundController::soundsFX().play("sEnergyTake");
  }
  // The source passes on no switch value: its notice always says false.
  tellListeners(filling_, FILLING, oneState_);
}

}  // namespace orv
