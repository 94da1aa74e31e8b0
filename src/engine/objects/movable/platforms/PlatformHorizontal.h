#pragma once
// A platform that travels tile by tile along a path between the path's first and last tile,
// pausing at each end; it can start by itself, and a checked message starts it towards the other
// end. Its movement is counted in frames.
#include <vector>

#include "GameFwd.h"
#include "engine/objects/movable/platforms/Platform.h"

namespace orv {

class PlatformHorizontal : public Platform {
 public:
  static constexpr const char* FORWARD = "forward";
  static constexpr const char* BACKWARD = "backward";

  // `delay` and `pauseTime` in milliseconds; `stepLenght` is frames per tile.
  PlatformHorizontal(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                     std::uint32_t delay, std::uint32_t pauseTime, std::uint32_t stepLenght, bool autoStart,
                     std::vector<platform::Point> pathArr, bool oneDirection, const MaskDirection& maskBitsBegin,
                     const MaskDirection& maskBitsEnd, const std::string& type = "", bool autoUpdate = true);

  // Sets off towards the end the platform is not at. An empty path goes nowhere.
  void move();
  void advanceTime(double time) override;
  void recive(Message& msg) override;

  const std::vector<platform::Point>& pathArr() const { return path_arr_; }
  std::uint32_t stepNo() const { return stepNo_; }
  const std::string& directionMoving() const { return directionMoving_; }

 protected:
  virtual void nextStep();
  void startMoving() override;
  void stopMoving() override;
  void stage_removedFromStageHandler(platform::Event* e) override;

 private:
  bool atAnEnd() const;

  std::vector<platform::Point> path_arr_;
  platform::Point beginPos_, endPos_, nextPos_;
  std::uint32_t stepNo_ = 0;
  std::string directionMoving_ = FORWARD;
  platform::TimerId soundTimeOut_ = 0;
};

}  // namespace orv
