#pragma once
// A switch whose button sends the hero to a tile of the level's other scene (the rules do the
// swap), with a departure animation at the source and an arrival animation when the teleported
// hero stands on a teleport. It never toggles, and its button opens each time he stands on it.
#include <memory>
#include <optional>
#include <string>

#include "GameFwd.h"
#include "engine/objects/switches/Switch.h"

namespace orv {

class Teleport : public Switch {
 public:
  static constexpr const char* SWAP_SCENE = "teleport - swap scene";
  static constexpr const char* ON_PLACE = "teleport - object on teleport";
  // After a teleported hero stands here, the arrival animation starts, milliseconds.
  static constexpr double ARRIVAL_DELAY_MS = 230;

  Teleport(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
           platform::Point destPosition, const std::string& type = "", bool autoUpdate = false,
           std::optional<std::string> heroState = std::nullopt);

  // The ids "teleportBeginAnim" and "teleportEndAnim" give the departure and arrival roles;
  // any other id leaves the animation hidden for good.
  void addAnimContent(const std::string& id, const std::string& prefix, platform::Point offset, unsigned fps);
  void recive(Message& msg) override;

  const platform::Point& destPosition() const { return destPosition_; }
  const MovieClipExtendedPtr& beginAnim() const { return beginAnim_; }
  const MovieClipExtendedPtr& endAnim() const { return endAnim_; }

 protected:
  void tooltipContainer_touchHandler(platform::TouchEvent& e) override;
  void stage_removedFromStageHandler(platform::Event* e) override;

 private:
  static void playOnce(const MovieClipExtendedPtr& mc);

  platform::Point destPosition_;
  MovieClipExtendedPtr beginAnim_, endAnim_;
};

}  // namespace orv
