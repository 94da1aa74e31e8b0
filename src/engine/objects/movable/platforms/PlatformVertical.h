#pragma once
// A lift: moves its height between a bottom and a top height, pausing at each end; it can start
// by itself, returns by itself unless told to stay, and a checked message sends it to the other
// end.
#include "GameFwd.h"
#include "engine/objects/movable/platforms/Platform.h"

namespace orv {

class PlatformVertical : public Platform {
 public:
  // `delay` and `pauseTime` in milliseconds; `speed` is the height change per 1/50 s.
  PlatformVertical(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                   std::uint32_t delay, std::uint32_t pauseTime, double speed, bool autoStart, std::int32_t yTop,
                   std::int32_t yBottom, bool oneDirection, bool autoStop, const MaskDirection& maskBitsBegin,
                   const MaskDirection& maskBitsEnd, const std::string& type = "", bool autoUpdate = true,
                   bool visible = true);

  void moveUp();
  void moveDown();
  void advanceTime(double time) override;
  void recive(Message& msg) override;

  std::int32_t yTop() const { return yTop_; }
  std::int32_t yBottom() const { return yBottom_; }
  bool autoStop() const { return autoStop_; }

 protected:
  void startMoving() override;
  void stopMoving() override;

 private:
  std::int32_t yTop_, yBottom_;
  bool autoStop_ = false;
  bool nextMoveUp_ = true;
};

}  // namespace orv
