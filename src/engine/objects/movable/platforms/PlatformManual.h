#pragma once
// A platform that steps forward or backward along a list of positions (tile x, tile y, height),
// one position per call. It is the base of the dragged and the totem platforms, and a tappable
// tile of its group.
#include <vector>

#include "GameFwd.h"
#include "engine/objects/movable/platforms/Platform.h"

namespace orv {

class PlatformManual : public Platform {
 public:
  static constexpr const char* FORWARD = "forward";
  static constexpr const char* BACKWARD = "backward";

  PlatformManual(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                 const std::string& group, std::uint32_t stepLenght, std::vector<Point3> positionsArr,
                 bool oneDirection, const std::string& type = "", bool autoUpdate = true);

  // "forward" or "backward"; ignored while the platform moves.
  void moveWithDirection(const std::string& direction);
  void advanceTime(double time) override;

  const std::string& group() const { return group_; }
  const std::vector<Point3>& positionsArr() const { return positions_arr_; }
  std::int32_t stepPositionNo() const { return stepPositionNo_; }

 protected:
  virtual void nextStep();
  void startMoving() override;

  std::string group_;
  std::vector<Point3> positions_arr_;
  Point3 nextPos_;
  std::int32_t stepPositionNo_ = 0;
  std::string directionMoving_ = FORWARD;
  double touchTimeBegin_ = 0;
};

}  // namespace orv
