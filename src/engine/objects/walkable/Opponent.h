#pragma once
// What every enemy shares: the hero taken from its listeners, the step sound that fades with the
// distance to him, and the rule that makes it collide with him. Enemies never send anything.
#include <memory>
#include <optional>
#include <string>

#include "GameFwd.h"
#include "engine/objects/walkable/WalkableObject.h"

namespace orv {

class Opponent : public WalkableObject {
 public:
  static constexpr const char* FORWARD = "forward";
  static constexpr const char* BACKWARD = "backward";

  Opponent(const std::string& id, platform::Point tileIndices, int offset, const IsoLayerPtr& layer, unsigned steps,
           bool oneDirection, const std::string& type, bool autoUpdate = true);

  void changeDirection();
  const std::string& directionMoving() const { return directionMoving_; }

  // The volume of the step sound at a distance in tiles: 1/d under ten tiles, none from ten on.
  // On the hero's own tile (d = 0) it is 1, the loudest it gets.
  static std::optional<double> stepSoundVolume(double distance);

  // The hero among the listeners, the last one added.
  HeroPtr heroRef() const;

 protected:
  // Distance in tiles under which the step sound plays.
  static constexpr unsigned SOUND_RANGE = 10;

  void nextStep() override;
  void startWalking() override;
  void checkCollisionWithOtherWalkable() override;
  bool heroInMyScene(const Hero& hero) const;

  bool oneDirection_ = false;
  std::string directionMoving_ = BACKWARD;
};

}  // namespace orv
