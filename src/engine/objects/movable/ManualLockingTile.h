#pragma once
// The locking tile: a block that the player drags along X or Y between two positions, at most 10
// units per touch move, stopping in front of blocked tiles and walkers. At rest it blocks its
// tile completely in the collision grid; while held it gives back the cells that were there
// before it came (its stamp). Its touches never reach the camera.
#include <optional>
#include <vector>

#include "GameFwd.h"
#include "engine/data/MaskDirection.h"
#include "engine/geom/Point3.h"
#include "engine/objects/movable/MovableObject.h"
#include "platform/PlatformFwd.h"

namespace orv {

class ManualLockingTile : public MovableObject {
 public:
  // `pathArr` holds the two ends (tile x, tile y, height). With one position both ends are that
  // position; with none, both are where the tile stands.
  ManualLockingTile(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                    const std::string& axis, std::vector<Point3> pathArr, double delay = 0,
                    const std::string& type = "tile", bool autoUpdate = false, bool visible = true);

  const std::string& axis() const { return axis_; }
  // Read-outs.
  const std::optional<MaskDirection>& stamp() const { return stampCollisionArray_; }
  const platform::Point& beginCartPos() const { return beginCartPos_; }
  const platform::Point& endCartPos() const { return endCartPos_; }
  const platform::SpritePtr& lockingTouchArea() const { return touchArea_; }
  bool isStarted() const { return isStarted_; }
  bool isHeld() const { return holding_; }

 protected:
  void addTouchArea() override;
  void touchHandler(platform::TouchEvent& e) override;
  void stage_removedFromStageHandler(platform::Event* e) override;
  virtual void playEffect(const std::string& soundId);

 private:
  static constexpr double MAX_STEP = 10;
  static constexpr double TOUCH_DELAY = 180;
  static constexpr double DRAG_DELAY = TOUCH_DELAY + 50;

  void makeStampCollisionArray();
  void updatePlatform(platform::Point mov);
  void startHold();
  void drop();
  void sendHeroState(const char* state);
  void sendCells(const platform::Point& position, const MaskDirection& mask);
  bool walkerAt(const platform::Point& tile) const;

  std::string axis_ = "Y";
  Point3 beginPos_, endPos_;
  platform::Point beginCartPos_, endCartPos_;
  platform::TimerId dragTimeout_ = 0;
  bool isStarted_ = false;
  bool holding_ = false;
  double touchTimeBegin_ = 0;
  std::optional<MaskDirection> stampCollisionArray_;
  platform::SpritePtr touchArea_;
};

}  // namespace orv
