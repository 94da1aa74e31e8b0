/*
 * A message with a checked value goes through recive, which settles checked_ at once and starts a
 * timer; applyChange, run by that timer, turns the tile's alpha and sends a single cell rewrite.
 * While the timer runs, checked() already gives the new value although the picture and the cells
 * are still the old ones.
 */
#include "engine/objects/tiles/TileTwoStates.h"

#include "core/SoundController.h"
#include "platform/clock/Timers.h"

namespace orv {

using namespace platform;

TileTwoStates::TileTwoStates(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                             bool checkboxMode, bool checked, const MaskDirection& maskBitsVisible,
                             const MaskDirection& maskBitsUnvisible, double delay, const std::string& type,
                             bool autoUpdate_, bool visible)
    : Tile(id, tileIndices, offsetY, layer, delay, type, autoUpdate_, visible),
      checked_(checked),
      checkboxMode_(checkboxMode) {
  // Both masks must be set before the first change, since applyChange and the accessors
  // dereference them without a test.
  maskBitsUnblocked_ = maskBitsVisible;
  maskBitsBlocked_ = maskBitsUnvisible;
}

TileTwoStates::~TileTwoStates() = default;

bool TileTwoStates::isChangePending() const {
  return delaySetTimeout_ != 0 && Timers::instance().isPending(delaySetTimeout_);
}

void TileTwoStates::recive(Message& msg) {
  auto keep = selfIso();
  Tile::recive(msg);
  if (!msg.has(msgkey::checked) || msg.isString(msgkey::order, REMOVE_LISTENER)) return;
  // In checkbox mode only the presence of the value counts: from false, three messages end at
  // true, even if each carried false. Otherwise a value that can't be read as a boolean counts as
  // false.
  checked_ = checkboxMode_ ? !checked_ : msg.getBool(msgkey::checked).value_or(false);
  // A burst within the delay ends in one change, for the last value.
  clearTimeout(delaySetTimeout_);
  // The weak pointer lets a removed tile go while its change is still waiting.
  std::weak_ptr<IsoDisplayObject> weak = keep;
  delaySetTimeout_ = setTimeout(
      [weak] {
        auto self = std::static_pointer_cast<TileTwoStates>(weak.lock());
        if (self && !self->isDisposed()) self->applyChange();
      },
      delay_ * 1000, this);
}

void TileTwoStates::applyChange() {
  auto keep = selfIso();
  delaySetTimeout_ = 0;
  if (checked_) {
    autoAlpha(1, 1);
    if (hasCustomSound_) SoundController::soundsFX().play(soundCustom_);
  } else {
    autoAlpha(0, 1);
  }
  sendMask(isVisible_ ? *maskBitsUnblocked_ : *maskBitsBlocked_);
}

void TileTwoStates::sendMask(const MaskDirection& mask) {
  Message msg;
  msg.setObject(msgkey::sender, selfIso());
  msg.set(msgkey::state, isVisible_);
  msg.set(msgkey::order, CHANGE_ARRAY_COLLISION);
  msg.set(msgkey::position, tileIndices_);
  msg.set(msgkey::mask, mask);
  send(msg);
}

}  // namespace orv
