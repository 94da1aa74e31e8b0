/*
 * Shows one of four animations at a time and moves between them: a floor switch message starts
 * "opening" or "closing" after a delay, and the end of that animation leads to "open" or "closed".
 * The name of the animation in view is the shared state; show changes it and the end handlers
 * check it. Clips are registered by state name before init, which puts them in the container and
 * shows "closed".
 */
#include "engine/objects/superObjects/Mask.h"

#include "core/SoundController.h"
#include "engine/objects/superObjects/IsFloorSwitch.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "view/misc/MovieClipExtended.h"

namespace orv {

using namespace platform;

Mask::Mask(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer, bool oneState, double delay,
           const std::string& type, bool autoUpdate_)
    : IsoDisplayObject(id, tileIndices, offsetY, layer, delay, type, autoUpdate_),
      animContainer_(make<Sprite>()),
      oneState_(oneState) {}

MovieClipExtendedPtr Mask::addMaskContent(const std::string& state, const std::string& prefix, Point offset,
                                          unsigned fps, bool loop) {
  auto mc = addMovieClipFromPrefix(state, prefix, offset, fps, "left", "top", 1, false, loop);
  mc->stop();
  mc->setVisible(false);
  // A second clip for the same state replaces the first, which is taken out and disposed of.
  if (auto old = anim(state)) old->removeFromParent(true);
  anims_[state] = mc;
  if (state == "opening" || state == "closing") {
    const std::string next = state == "opening" ? "open" : "closed";
    const MovieClipExtended* raw = mc.get();  // the listener lives in it
    mc->addEventListener(
        Event::COMPLETE,
        [this, raw, next](Event&) {
          // Only the end of the animation shown counts.
          if (anim(shown_).get() == raw) show(next);
        },
        this);
  }
  return mc;
}

MovieClipExtendedPtr Mask::anim(const std::string& state) const {
  auto it = anims_.find(state);
  return it == anims_.end() ? nullptr : it->second;
}

void Mask::init(Event* e) {
  IsoDisplayObject::init(e);
  addChild(animContainer_);
  // All four stay in the container, so that one taken out of view keeps its place on the frame
  // clock and its end handler.
  for (auto& [state, mc] : anims_) animContainer_->addChild(mc);
  show("closed");
}

void Mask::show(const std::string& state) {
  if (auto old = anim(shown_)) {
    old->stop();
    old->setVisible(false);
  }
  auto mc = anim(state);
  // Without a clip for the state nothing is shown and the name is emptied, so no end handler
  // matches until the next call.
  shown_ = mc ? state : "";
  if (!mc) return;
  mc->setVisible(true);
  // Rewinds each time, so showing the same state again restarts it.
  mc->setCurrentFrame(0);
  mc->play();
  FrameClock::main().add(mc);
}

void Mask::recive(Message& msg) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  IsoDisplayObject::recive(msg);
  if (msg.isString(msgkey::order, REMOVE_LISTENER) || !msg.isString(msgkey::order, "switch - change state") ||
      !isFloorSwitch(msg.getObject(msgkey::sender).get()))
    return;
  // A message without a checked value closes the mask.
  const bool open = msg.getBool(msgkey::checked).value_or(false);
  filling_ = open;
  std::weak_ptr<Mask> weak = std::static_pointer_cast<Mask>(keep);
  // Each message gets its own timer and keeps its own value for the animation. With a delay of 2
  // s, opening at 0 s and closing at 1 s, the timer at 2 s plays "opening" but tells the listeners
  // false, and the one at 3 s plays "closing".
  setTimeout(
      [weak, open] {
        if (auto self = weak.lock(); self && !self->isDisposed()) self->act(open);
      },
      delay_ * 1000, this);
}

void Mask::act(bool open) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  show(open ? "opening" : "closing");
  // A custom sound replaces the default for both opening and closing.
  SoundController::soundsFX().play(hasCustomSound_ ? soundCustom_ : "sMaskWater");
  // The latest switch message's value, which need not be the one that started this timer.
  tellListeners(filling_, FILLING, oneState_);
}

}  // namespace orv
