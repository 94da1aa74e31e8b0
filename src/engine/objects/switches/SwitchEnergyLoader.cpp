/*
 * Turns a tap on the button into an energy order followed by the usual toggle. The touch handler
 * filters the tap, sends the order, toggles and closes the button. The order text is a parameter
 * of the sending method, so a derived switch can send the same message with another order.
 */
#include "engine/objects/switches/SwitchEnergyLoader.h"

namespace orv {

using namespace platform;

SwitchEnergyLoader::SwitchEnergyLoader(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                                       double energyType, bool checkboxMode, bool oneState, double delay,
                                       unsigned autoBackTime, const std::string& type, bool autoUpdate_, bool visible,
                                       std::optional<std::string> heroState)
    : Switch(id, tileIndices, offsetY, layer, false, checkboxMode, oneState, delay, autoBackTime, type, autoUpdate_,
             visible, std::move(heroState), false),
      energyType_(energyType) {}

void SwitchEnergyLoader::sendEnergyOrder(const char* order) {
  Message m = fromMe();
  m.set(msgkey::energy, energyType_);
  m.setNull(msgkey::state);
  m.set(msgkey::order, order);
  send(m);
}

void SwitchEnergyLoader::tooltipContainer_touchHandler(TouchEvent& e) {
  // Keeps the switch alive until the handler ends, whatever the messages sent below cause to be
  // released.
  auto keep = selfSwitch();
  if (!endedTouchOnButton(e, true)) return;
  // The rules colour the hero before the listeners hear of the toggle.
  sendEnergyOrder(FILL_ENERGY);
  changeState();
  tooltipHide();
}

}  // namespace orv
