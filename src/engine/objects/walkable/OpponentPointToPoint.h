#pragma once
// An enemy that patrols a path of tiles back and forth, pausing at both ends, turning back where
// the way is blocked, and going back to its tile (angry, when it ran into him) where the hero is.
#include <memory>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "engine/objects/walkable/Opponent.h"
#include "platform/clock/Timers.h"

namespace orv {

class OpponentPointToPoint : public Opponent {
 public:
  // Before a blocked or occupied step is tried again, milliseconds.
  static constexpr double RETRY_MS = 1000;
  // From the angry start to the angry loop, seconds.
  static constexpr double BLOCK_LOOP_DELAY_S = 0.6;

  // `pauseTime` in milliseconds. A path of fewer than two points gives no patrol: the enemy
  // stands where it is.
  OpponentPointToPoint(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                       std::vector<platform::Point> pathArr, unsigned steps, unsigned pauseTime, bool oneDirection,
                       const std::string& type = "", bool autoUpdate = true);

  // Starts the next step of the patrol.
  void autoMove();
  void stop() override;
  void backToLastPosition() override;
  void collision(const IsoDisplayObjectPtr& other) override;
  void stopWalking() override;
  void dispose() override;

  const std::vector<platform::Point>& path() const { return path_arr_; }
  int stepArrayNo() const { return stepArrayNo_; }
  unsigned pauseTime() const { return pauseTime_; }

 protected:
  void textureCompleteHandler() override;
  void nextStep() override;
  void walkingFinished() override;
  void unlinkedFromThePlatform() override;
  void stage_removedFromStageHandler(platform::Event* e) override;

 private:
  void retryLater(double ms);
  void cancelRetry();

  std::vector<platform::Point> path_arr_;
  platform::Point beginPos_, endPos_;
  int stepArrayNo_ = 0;
  int lastStepArrayNo_ = 0;
  unsigned pauseTime_ = 0;
  platform::TimerId nextStepTimeout_ = 0;
};

}  // namespace orv
