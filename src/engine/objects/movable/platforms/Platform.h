#pragma once
// Base of the floor tiles that move and carry the walkers standing on them. It tells its own
// listeners when a move starts and the mediator when a move starts and stops, and keeps its
// entry in the layer's tile cells on the tile where it stands.
#include <memory>
#include <string>

#include "GameFwd.h"
#include "engine/data/MaskDirection.h"
#include "engine/geom/Point3.h"
#include "engine/mediator/Message.h"
#include "engine/objects/tiles/Tile.h"

namespace orv {

class Platform : public Tile {
 public:
  static constexpr const char* STANDING = "platfrom standing";
  static constexpr const char* MOVING = "platform moving";
  static constexpr const char* STOPED = "platform stop";
  static constexpr const char* BEGIN = "platfrom begin";
  static constexpr const char* END = "platfrom end";
  static constexpr const char* PLATFORM_CHANGED_STATE = "platfrom changed state";

  // `delay` and `pauseTime` are milliseconds.
  Platform(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
           std::uint32_t delay, std::uint32_t pauseTime, bool oneDirection, const MaskDirection& maskBitsBegin,
           const MaskDirection& maskBitsEnd, const std::string& type = "", bool autoUpdate = true, bool visible = true);
  ~Platform() override;

  // The masks the level gives for the two ends; the cells at a stop come from the neighbours.
  MaskDirection maskBitsBegin, maskBitsEnd;

  // Read-outs.
  bool isMoving() const { return isMoving_; }
  const Point3& step() const { return step_; }
  const Message& messageObj() const { return messageObj_; }
  std::uint32_t pauseTime() const { return pauseTime_; }
  std::uint32_t stepLenght() const { return stepLenght_; }
  double stepMovingNo() const { return stepMovingNo_; }
  bool oneDirection() const { return oneDirection_; }
  bool autoStart() const { return autoStart_; }
  // A start or an automatic return is waiting.
  bool hasPendingMove() const;

 protected:
  virtual void stopMoving();
  virtual void startMoving();
  void touchHandler(platform::TouchEvent& e) override;
  void stage_removedFromStageHandler(platform::Event* e) override;

  // Every effect of the platform family goes through here.
  virtual void playEffect(const std::string& soundId);
  // Moves this platform's entry in the layer's tile cells to `to`. An object that the platform
  // covered in the cell it leaves gets that cell back, so a platform passing over floor tiles
  // does not erase them from the cell index, and the collision cells it had before the platform
  // came: the platform's start closed them, and nothing else would open them again.
  void moveInTileCells(const platform::Point& to);
  // The centre and edge cells of a tile in the scene's collision grid.
  MaskDirection cellsAt(const platform::Point& tile) const;
  // Whether a message value is a true one (a true flag or a non-zero number).
  static bool isTrue(const Message& msg, std::string_view key);
  // The per-frame step in x and y that brings the platform to tile `target` in `stepLenght_`
  // frames, measured from where it is: a start in the middle of a step (a checked message while
  // it moves) still ends on the target tile. At rest that is the tile it stands on.
  void aimStepAt(const platform::Point& target);

  bool oneDirection_ = true;
  double speed_ = 0.25;
  std::uint32_t pauseTime_ = 4000;
  bool autoStart_ = false;
  double stepMovingNo_ = 0;
  std::uint32_t stepLenght_ = 65;
  bool isMoving_ = false;
  platform::TimerId moveSetTimeout_ = 0;
  Point3 step_;
  Message messageObj_;

 private:
  std::weak_ptr<IsoDisplayObject> covered_;
  platform::Point coveredAt_;
  MaskDirection coveredCells_;
  bool hasCoveredCell_ = false;
};

}  // namespace orv
