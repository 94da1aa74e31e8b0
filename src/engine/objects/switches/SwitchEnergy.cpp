#include "engine/objects/switches/SwitchEnergy.h"

#include "engine/objects/walkable/Hero.h"

namespace orv {

using namespace platform;

void SwitchEnergy::tooltipContainer_touchHandler(TouchEvent& e) {
  auto keep = sharedSelf(this);
  // Any number of fingers: the first touch decides.
  if (!endedTouchOnButton(e, false)) return;
  sendEnergyOrder(UNFILL_ENERGY);
  changeState();
}

void SwitchEnergy::recive(Message& msg) {
  auto keep = sharedSelf(this);
  auto hero = msg.getObjectAs<Hero>(msgkey::sender);
  auto state = heroReportHere(msg);
  // The colour is looked at only when he comes to stand here.
  if (hero && state && *state == WalkableObject::STANDING && hero->energyContainer() != energyType_) {
    Message relay = fromMe();
    relay.set(msgkey::state, WalkableObject::STANDING);
    relay.setNull(msgkey::order);
    relay.setObject(msgkey::objectOnTile, hero);
    notifyAllMyListeners(relay);
    return;
  }
  Switch::recive(msg);
}

}  // namespace orv
