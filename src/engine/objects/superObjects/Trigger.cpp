/*
 * Turns the walking and standing reports of tiles into orders about tutorial markers and captions.
 * recive filters the messages and sendOrder wraps each order with the trigger as sender.
 */
#include "engine/objects/superObjects/Trigger.h"

#include "engine/objects/tiles/Tile.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/objects/walkable/WalkableObject.h"

namespace orv {

using namespace platform;

Trigger::Trigger(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                 std::optional<TriggerData> data, bool checkEnergy, const std::string& type, bool autoUpdate_,
                 bool visible)
    : IsoDisplayObject(id, tileIndices, offsetY, layer, 0, type, autoUpdate_, visible),
      triggerData(std::move(data)),
      checkEnergy_(checkEnergy) {}

void Trigger::sendOrder(const char* order) {
  Message m;
  m.setObject(msgkey::sender, selfIso());
  m.setNull(msgkey::state);
  m.set(msgkey::order, order);
  send(m);
}

void Trigger::recive(Message& msg) {
  auto keep = selfIso();
  IsoDisplayObject::recive(msg);
  if (msg.isString(msgkey::order, REMOVE_LISTENER) || !msg.getObjectAs<Tile>(msgkey::sender)) return;
  // Tested before visited_, so hiding still works after the trigger has fired.
  if (msg.isString(msgkey::state, WalkableObject::WALKING)) {
    sendOrder(HIDE_MARKERS);
    return;
  }
  if (!msg.isString(msgkey::state, WalkableObject::STANDING) || visited_) return;
  // Set before anything is sent, so a standing report that arrives during a send cannot fire the
  // trigger again.
  visited_ = true;
  if (checkEnergy_) {
    auto hero = msg.getObjectAs<Hero>(msgkey::objectOnTile);
    if (hero && hero->energyContainer() != Hero::NO_ENERGY) return;
  }
  if (!triggerData) return;
  // The rules read the lists within each send, so the data goes only after both.
  if (!triggerData->markers_arr.empty()) sendOrder(SHOW_MARKERS);
  // triggerData is public and may have been cleared during the first send, hence the second test.
  if (triggerData && !triggerData->descriptions_arr.empty()) sendOrder(SHOW_DESCRIPTIONS);
  triggerData.reset();
}

}  // namespace orv
