/*
 * Switches a tile between two animated states on messages that carry a checked flag. recive stores
 * the flag in isVisible_ and starts a timer; applyChange then swaps the animation, flips the
 * roots, plays a sound and sends the matching mask. State clips are registered through
 * addTileMaskContent, and the one for beginState_ must be there before init shows it.
 */
#include "engine/objects/tiles/TileMask.h"

#include "core/SoundController.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "view/misc/MovieClipExtended.h"

namespace orv {

using namespace platform;

TileMask::TileMask(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                   const std::string& beginState, bool denialResponse, const MaskDirection& maskBitsVisible,
                   const MaskDirection& maskBitsUnvisible, double delay, const std::string& type, bool autoUpdate_,
                   bool visible, bool rootsVisible)
    : Tile(id, tileIndices, offsetY, layer, delay, type, autoUpdate_, visible),
      beginState_(beginState),
      denialResponse_(denialResponse),
      rootsVisible_(rootsVisible) {
  maskBitsUnblocked_ = maskBitsVisible;
  maskBitsBlocked_ = maskBitsUnvisible;
  containerAnim_ = make<Sprite>();
}

TileMask::~TileMask() = default;

void TileMask::addTileMaskContent(const std::string& state, const std::string& prefix, Point offset, unsigned fps,
                                  bool loop) {
  auto mc = addMovieClipFromPrefix(state, prefix, offset, fps, "left", "top", 1, false, loop);
  mc->stop();
  animsRef_dic_[state] = mc;
}

MovieClipExtendedPtr TileMask::stateAnim(const std::string& state) const {
  auto it = animsRef_dic_.find(state);
  return it == animsRef_dic_.end() ? nullptr : it->second;
}

void TileMask::init(Event* e) {
  Tile::init(e);
  addChild(containerAnim_);
  swapAnim(beginState_);
}

void TileMask::swapAnim(const std::string& state) {
  // Guards the container and clips against a late call after disposal.
  if (isDisposed()) return;
  showStateAnim(*containerAnim_, currentAnim_, stateAnim(state));
  // Names a state only while its clip is shown; a state without a clip clears it.
  currentState_ = currentAnim_ ? state : std::string();
}

void TileMask::recive(Message& msg) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  Tile::recive(msg);
  // Other messages have had their effect in the base and leave state and timer alone.
  if (!msg.has(msgkey::checked) || msg.isString(msgkey::order, REMOVE_LISTENER)) return;
  // The tile stays drawn; the flag only chooses the mask.
  isVisible_ = msg.getBool(msgkey::checked).value_or(false);
  // A newer message replaces the waiting one: with a delay of 2 s, flags at 0 s and 1 s lead to
  // one change, at 3 s, using the second flag.
  clearTimeout(delaySetTimeout_);
  std::weak_ptr<IsoDisplayObject> weak = keep;
  delaySetTimeout_ = setTimeout(
      [weak] {
        auto self = std::static_pointer_cast<TileMask>(weak.lock());
        if (self && !self->isDisposed()) self->applyChange();
      },
      delay_ * 1000, this);
}

void TileMask::applyChange() {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  delaySetTimeout_ = 0;
  // The animation depends on both the flag and denialResponse_, while the mask below depends on
  // the flag alone.
  if (isVisible_)
    swapAnim(denialResponse_ ? UNBLOCKED : BLOCKED);
  else
    swapAnim(denialResponse_ ? BLOCKED : UNBLOCKED);
  // Flips at each applied change rather than following the flag, so two changes with the same flag
  // bring the roots back to where they were.
  rootsVisible_ = !rootsVisible_;
  if (rootsVisible_)
    SoundController::soundsFX().play("sShowTileGarden");
  else if (hasCustomSound_)
    SoundController::soundsFX().play(soundCustom_);
  sendMask(isVisible_ ? *maskBitsUnblocked_ : *maskBitsBlocked_);
}

void TileMask::stage_removedFromStageHandler(Event* e) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  if (currentAnim_) FrameClock::main().remove(currentAnim_.get());
  Tile::stage_removedFromStageHandler(e);
}

}  // namespace orv
