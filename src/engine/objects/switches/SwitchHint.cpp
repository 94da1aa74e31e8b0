/*
 * A tap that ends on the button sends the hint order, plays the hint's own sound, then toggles and
 * closes the button. The switch starts unchecked, and the last argument to the base constructor
 * mutes the general switch sound, leaving "sHint" as the sound of a use.
 */
#include "engine/objects/switches/SwitchHint.h"

#include "core/SoundController.h"

namespace orv {

using namespace platform;

SwitchHint::SwitchHint(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                       HintData hintData_, bool checkboxMode, bool oneState, double delay, unsigned autoBackTime,
                       const std::string& type, bool autoUpdate_, bool visible, std::optional<std::string> heroState)
    : Switch(id, tileIndices, offsetY, layer, false, checkboxMode, oneState, delay, autoBackTime, type, autoUpdate_,
             visible, std::move(heroState), true),
      hintData(std::move(hintData_)) {}

void SwitchHint::tooltipContainer_touchHandler(TouchEvent& e) {
  auto keep = selfSwitch();
  if (!endedTouchOnButton(e, true)) return;
  Message m = fromMe();
  // State is sent as an explicit null, so the order text alone carries the request.
  m.setNull(msgkey::state);
  m.set(msgkey::order, SHOW_HINT);
  send(m);
  SoundController::soundsFX().play("sHint");
  changeState();
  // The button closes after every use.
  tooltipHide();
}

}  // namespace orv
