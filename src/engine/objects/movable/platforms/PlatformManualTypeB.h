#pragma once
// The dragged platform: held by the player's finger (after 180 ms) and dragged (from 230 ms) along
// one axis, X, Y or Z, between its first two positions. An arrow tooltip shows while it is held,
// it sounds at the ends of its range, and when the finger lifts it snaps to the nearest tile and
// to a height on a grid of 16. Its touches never reach the camera.
#include <memory>
#include <vector>

#include "GameFwd.h"
#include "engine/objects/movable/platforms/PlatformManual.h"
#include "platform/PlatformFwd.h"

namespace orv {

class PlatformManualTypeB : public PlatformManual {
 public:
  static constexpr const char* CHANGE_HERO_STATE = "platfromManualTypeB - CHANGE_HERO_STATE";
  static constexpr const char* TILE_BEGAN = "platfromManualTypeB - began";
  static constexpr const char* TILE_MOVED = "platfromManualTypeB - moved";
  static constexpr const char* TILE_ENDED = "platfromManualTypeB - ended";

  // Only the first two positions (tile x, tile y, height) are used: the two ends. With one
  // position both ends are that position; with none, both are where the platform stands.
  PlatformManualTypeB(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                      const std::string& group, const std::string& axis, std::vector<Point3> positionsArr,
                      bool oneDirection, const std::string& type = "", bool autoUpdate = false);

  void advanceTime(double time) override;

  const std::string& axis() const { return axis_; }
  // Read-outs.
  const Point3& beginPos() const { return beginPos_; }
  const Point3& endPos() const { return endPos_; }
  const platform::Point& beginCartPos() const { return beginCartPos_; }
  const platform::Point& endCartPos() const { return endCartPos_; }
  const platform::SpritePtr& tooltipContainer() const { return tooltipContainer_; }
  const platform::SpritePtr& arrowsContainer() const { return arrowsContainer_; }
  // The arrows at the begin side and at the end side of the axis (empty until the tooltip is made).
  platform::ImagePtr beginArrow() const;
  platform::ImagePtr endArrow() const;
  bool isStarted() const { return isStarted_; }
  // A hold began ("began" sent) and has not been closed yet.
  bool isHeld() const { return holding_; }

 protected:
  void init(platform::Event* e = nullptr) override;
  void touchHandler(platform::TouchEvent& e) override;
  void stage_removedFromStageHandler(platform::Event* e) override;
  virtual void tooltipShow();
  virtual void tooltipHide();

 private:
  static constexpr double TOUCH_DELAY = 180;
  // A drag starts no earlier than this after the touch began.
  static constexpr double DRAG_DELAY = TOUCH_DELAY + 50;

  void addTooltip();
  void addArrows();
  void touchPhaseEnded();
  void updatePlatform();
  void startHold();
  void sendHeroState(const char* state);

  std::string axis_ = "Y";
  Point3 beginPos_, endPos_;
  platform::Point beginCartPos_, endCartPos_;
  platform::TimerId dragTimeout_ = 0;
  bool isStarted_ = false;
  bool holding_ = false;
  std::int32_t stepInternal_ = 0, lastStepInternal_ = 0;
  platform::ImagePtr leftArrow_, rightArrow_, upArrow_, downArrow_, axisZUpArrow_, axisZDownArrow_;
  platform::SpritePtr arrowsContainer_;
  platform::SpritePtr tooltipContainer_;
};

}  // namespace orv
