/*
 * Extends the base walker's step with notices to listeners, step sounds and coloured staff orbs.
 * The base sets the next tile and calls startWalking, which tells listeners on both tiles before
 * the base starts the walk. On each frame of the step, checkCollisionWithOtherWalkable runs before
 * the hero moves, and a collision ends the step through walkingFinished. That method lets the base
 * settle the hero first, then reports standing from the tile reached.
 */
#include "engine/objects/walkable/Hero.h"

#include <array>
#include <random>

#include "core/SoundController.h"
#include "engine/objects/anims/RandomSource.h"
#include "engine/objects/movable/MovableObject.h"
#include "engine/scene/IsoLayer.h"
#include "platform/core/Numbers.h"
#include "platform/display/ColorMatrixFilter.h"

namespace orv {

using namespace platform;

namespace {

int randomStepSound() { return 1 + std::uniform_int_distribution<int>(0, 2)(runRandomEngine()); }

}  // namespace

Hero::Hero(const std::string& id, Point tileIndices, int offset, const IsoLayerPtr& layer, unsigned steps,
           const std::string& type, unsigned trapsLimit_, const std::string& animState)
    : WalkableObject(id, tileIndices, offset, layer, steps, type, animState), trapsLimit(num::toInt32(trapsLimit_)) {
  // backToLastPosition and a step whose tile is missing both return the hero here, so it must name
  // a real tile before the first step.
  lastTileIndices_ = tileIndices;
}

void Hero::init(Event* e) {
  WalkableObject::init(e);
  // Set up once: moving to the other scene's layer neither sets the hero up again nor disposes
  // it; it goes with its layer.
  if (e) {
    stopListeningAddedToStage();
    stopListeningRemovedFromStage();
  }
}

void Hero::textureCompleteHandler() {
  WalkableObject::textureCompleteHandler();
  // A colour set while the character was loading is shown now (none: 16777215).
  applyEnergyColour();
}

void Hero::setEnergyContainer(double value) {
  energyContainer_ = value;
  applyEnergyColour();
}

// Runs on each colour change and again once the armature exists; an orb whose bone, child armature
// or slot is missing is skipped, and the others are still tinted.
void Hero::applyEnergyColour() {
  if (!armature_) return;
  static const std::array<std::pair<const char*, const char*>, 3> orbs{{{"staff_energy", "orb_energy_bone"},
                                                                        {"staff_transfer", "orb_transfer_bone"},
                                                                        {"staff_absorb", "orb_absorb_bone"}}};
  bool none = energyContainer_ == NO_ENERGY;
  // The "none" test above uses the unmasked value: 0x1FFFFFF masks to white here, yet its orbs
  // stay visible.
  std::uint32_t rgb = num::toUint32(energyContainer_) & 0xFFFFFF;
  for (const auto& [boneName, slotName] : orbs) {
    auto bone = armature_->getBone(boneName);
    auto child = bone ? bone->childArmature() : nullptr;
    auto slot = child ? child->getSlot(slotName) : nullptr;
    if (!slot || !slot->display()) continue;
    auto filter = std::make_shared<ColorMatrixFilter>();
    filter->tint(rgb, 1.0);
    slot->display()->setFilter(filter);
    slot->display()->setVisible(!none);
  }
}

// The base snaps to the current tileIndices_, so these must already name the destination. The flag
// drops last, so listeners told of the standing still find isTeleporting true.
void Hero::refresh() {
  walkingFinished();
  isTeleporting = false;
}

void Hero::checkCollisionWithOtherWalkable() {
  auto keep = sharedSelf(this);
  std::string myScene = sceneId();
  for (auto& listener : listeners()) {
    if (listener.get() == this) continue;
    if (auto walker = std::dynamic_pointer_cast<WalkableObject>(listener)) {
      if (walker->sceneId() == myScene &&
          (walker->lastTileIndices() == nextTileIndices_ || walker->tileIndices() == nextTileIndices_))
        collision(walker);
    } else if (auto movable = std::dynamic_pointer_cast<MovableObject>(listener)) {
      // The second test catches a head-on swap: hero going (3,2) to (4,2), object going (4,2) to
      // (3,2).
      if (movable->sceneId() == myScene &&
          (movable->tileIndices() == nextTileIndices_ || movable->nextTileIndices() == tileIndices_))
        collision(movable);
    }
  }
}

void Hero::noticeListeners(const char* state, bool includeNextTile) {
  auto l = layer();
  std::string layerId = l ? l->id() : std::string();
  Message msg;
  msg.setObject(msgkey::sender, sharedSelf(this));
  msg.set(msgkey::state, state);
  msg.set(msgkey::place, tileIndices_);
  if (includeNextTile) msg.set(msgkey::nextPlace, nextTileIndices_);
  // The loop walks a copy, so a listener that changes the list while being notified does not
  // disturb it.
  auto snapshot = listeners();
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    auto& o = *it;
    auto ol = o->layer();
    // The layer id is compared, not the layer: the same indices on the layer of that id in
    // the other scene count too.
    if (!ol || ol->id() != layerId) continue;
    bool here = o->tileIndices() == tileIndices_ || (includeNextTile && o->tileIndices() == nextTileIndices_);
    if (here) notify(o->id(), msg);
  }
}

void Hero::startWalking() {
  auto keep = sharedSelf(this);
  // Sent while tileIndices_ is still the tile being left, so place and nextPlace differ.
  noticeListeners(WALKING, true);
  SoundController::soundsFX().play("sHeroSteps" + std::to_string(randomStepSound()));
  WalkableObject::startWalking();
}

void Hero::walkingFinished() {
  auto keep = sharedSelf(this);
  WalkableObject::walkingFinished();
  noticeListeners(STANDING, false);
}

}  // namespace orv
