/*
 * Answers a message from an enemy whose place is the trap's own tile with a report that names both
 * the trap and the enemy. Nothing is remembered between messages, so each matching one gives a new
 * report.
 */
#include "engine/objects/traps/TrapTeleportation.h"

#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"

namespace orv {

using namespace platform;

namespace {

// Empty when the layer or its scene is missing, so two objects without a scene compare as being in
// the same one.
std::string sceneIdOf(const IsoDisplayObject& o) {
  auto l = o.layer();
  auto s = l ? l->scene() : nullptr;
  return s ? s->id() : std::string();
}

}  // namespace

TrapTeleportation::TrapTeleportation(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                                     double delay, const std::string& type, bool autoUpdate_)
    : Tile(id, tileIndices, offsetY, layer, delay, type, autoUpdate_, true) {}

TrapTeleportation::~TrapTeleportation() = default;

void TrapTeleportation::init(Event* e) {
  Tile::init(e);
  addImageAsContent("trap3", Point(-1, -3));
}

void TrapTeleportation::recive(Message& msg) {
  auto keep = selfIso();
  Tile::recive(msg);
  auto sender = msg.getObject(msgkey::sender);
  if (!sender || sender.get() == this || sender->type() != OPPONENT_TYPE) return;
  auto place = msg.getPoint(msgkey::place);
  if (!place || *place != tileIndices_) return;
  // Tile indices are not unique across scenes: (3, 4) in another scene has passed the test above
  // and is dropped here.
  if (sceneIdOf(*sender) != sceneIdOf(*this)) return;
  Message report;
  report.setObject(msgkey::sender, keep);
  report.setObject(msgkey::catchedObject, sender);
  report.set(msgkey::state, CATCHED);
  report.set(msgkey::order, REMOVE_LISTENER);
  send(report);
}

}  // namespace orv
