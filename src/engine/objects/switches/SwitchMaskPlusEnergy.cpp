/*
 * Checks a totem's angle reports against the key and lets the result set three things together:
 * the picture shown, isLocked_, which stops touches on the button, and active_, which stops
 * messages from reaching the base class. The order inside recive matters: first the angle report,
 * then the unchecking caused by another mask switch, and last the gate that passes messages on to
 * Switch only while this one is active and unchecked.
 */
#include "engine/objects/switches/SwitchMaskPlusEnergy.h"

#include <cmath>

#include "core/SoundController.h"
#include "platform/core/Numbers.h"

namespace orv {

using namespace platform;

SwitchMaskPlusEnergy::SwitchMaskPlusEnergy(const std::string& id, Point tileIndices, int offsetY,
                                           const IsoLayerPtr& layer, double energyType, std::vector<std::string> key,
                                           bool active, bool checkboxMode, bool oneState, double delay,
                                           unsigned autoBackTime, const std::string& type, bool autoUpdate_,
                                           bool visible, std::optional<std::string> heroState)
    : SwitchEnergyLoader(id, tileIndices, offsetY, layer, energyType, checkboxMode, oneState, delay, autoBackTime, type,
                         autoUpdate_, visible, std::move(heroState)),
      key_(std::move(key)),
      isLocked_(!active) {
  // active_ belongs to Switch, so it is set in the body and not in the initializer list; isLocked_
  // starts as its opposite.
  active_ = active;
}

void SwitchMaskPlusEnergy::init(Event* e) {
  Switch::init(e);
  if (!active_) {
    removeStateContent(contentStateOff_);
    addStateData(contentStateInactive_);
  }
}

// A key of "90" and "0" matches the angles 90, 0, 180, but not a lone 90, whose second angle is
// missing. An empty key matches every report.
bool SwitchMaskPlusEnergy::keyMatches(const std::vector<std::string>& key, const std::vector<double>& angles) {
  for (std::size_t i = 0; i < key.size(); ++i) {
    if (i >= angles.size()) return false;
    // NaN (a text that spells no number) equals nothing.
    if (!(num::toNumber(key[i]) == angles[i])) return false;
  }
  return true;
}

void SwitchMaskPlusEnergy::tooltipContainer_touchHandler(TouchEvent& e) {
  auto keep = selfSwitch();
  if (e.allTouches().size() > 1 || isLocked_) return;
  if (!endedTouchOnButton(e, true)) return;
  if (std::isfinite(energyType_) && energyType_ != 0) sendEnergyOrder(FILL_ENERGY);
  changeState();
  tooltipHide();
}

void SwitchMaskPlusEnergy::changeState() {
  auto keep = selfSwitch();
  Switch::changeState();
  // The button closes after every toggle, also one by another mask switch or the fall-back.
  cancelTooltipOpening();
  tooltipHide();
}

void SwitchMaskPlusEnergy::recive(Message& msg) {
  auto keep = selfSwitch();
  if (isDisposed()) return;
  auto sender = msg.getObject(msgkey::sender);
  // Only the totem with eyes reports a list of angles.
  if (sender && sender.get() != this && msg.isString(msgkey::state, TOTEM_CHANGE_BLOCK_ANGLE)) {
    if (auto angles = msg.getNumbers(msgkey::angle)) {
      const bool match = keyMatches(key_, *angles);
      if (match) {
        SoundController::soundsFX().play("sEyesChangeCorrect");
        // A match shows the "on" picture without touching checked_: the switch is merely unlocked,
        // and a tap still has to toggle it.
        removeStateContent(contentStateInactive_);
        removeStateContent(contentStateOff_);
        addStateData(contentStateOn_);
        isLocked_ = false;
      } else {
        SoundController::soundsFX().play("sEyesChange");
        removeStateContent(contentStateOn_);
        removeStateContent(contentStateOff_);
        addStateData(contentStateInactive_);
        isLocked_ = true;
        tooltipHide();
      }
      active_ = match;
    }
  }
  // If B is checked and hears that A became checked, B toggles itself back. B's own message then
  // carries checked false, so this condition fails in A and the exchange ends.
  if (std::dynamic_pointer_cast<SwitchMaskPlusEnergy>(sender) && sender.get() != this &&
      msg.getBool(msgkey::checked).value_or(false) && checked_)
    changeState();
  // Both flags may have changed just above, so a message that unlocks the switch can go on to
  // Switch::recive in the same call.
  if (!active_ || checked_) {
    // A destroyed object is dropped all the same: it is gone from its layer and must not be
    // told anything once this switch listens again.
    if (msg.isString(msgkey::order, REMOVE_LISTENER) && msg.isString(msgkey::state, DESTROYED))
      IsoDisplayObject::recive(msg);
    return;
  }
  Switch::recive(msg);
}

}  // namespace orv
