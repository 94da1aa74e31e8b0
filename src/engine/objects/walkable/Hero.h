#pragma once
// The player's walker: driven one tile per step by the game rules, it tells the objects on its
// tiles when it walks and stands, plays its step sounds and shows the energy colour it carries.
// It sets itself up once, so that moving it to the other scene's layer keeps it alive.
#include <cstdint>
#include <string>

#include "GameFwd.h"
#include "engine/objects/walkable/WalkableObject.h"

namespace orv {

class Hero : public WalkableObject {
 public:
  static constexpr const char* TELEPORTING = "Hero teleporting";
  static constexpr const char* CLEAR_PATH = "clear path";
  static constexpr const char* COLLIDING = "Hero colliding";
  // The energy colour that means "no energy".
  static constexpr double NO_ENERGY = 16777215;

  // The last tile indices start equal to the tile indices.
  Hero(const std::string& id, platform::Point tileIndices, int offset, const IsoLayerPtr& layer, unsigned steps,
       const std::string& type, unsigned trapsLimit, const std::string& animState);

  int trapsLimit = 0;
  bool isTeleporting = false;

  // Snaps to its tile, stands, reports, tells the objects on the new tile; ends a teleport.
  void refresh();

  double energyContainer() const { return energyContainer_; }
  // Tints the three orbs with the 24-bit colour; 16777215 hides them. Before the character has
  // loaded the colour is only kept, and shown once it has.
  void setEnergyContainer(double value);

 protected:
  void init(platform::Event* e = nullptr) override;
  void textureCompleteHandler() override;
  void checkCollisionWithOtherWalkable() override;
  void walkingFinished() override;
  void startWalking() override;

 private:
  void applyEnergyColour();
  // Listeners, last added first, standing on one of the tiles on a layer of the hero's layer id.
  void noticeListeners(const char* state, bool includeNextTile);

  double energyContainer_ = NO_ENERGY;
};

}  // namespace orv
