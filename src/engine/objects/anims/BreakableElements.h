#pragma once
// A decoration of pieces that stand still, drift at a constant speed, break apart and fade while
// drifting on, then start again at another of the listed places, chosen at random.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "engine/objects/anims/RandomSource.h"
#include "engine/objects/primitives/IsoDisplayObject.h"

namespace orv {

class BreakableElements : public IsoDisplayObject {
 public:
  struct Position {
    platform::Point pos;
    // Drift per frame, design units.
    platform::Point speed;
    // Whole seconds from the start of the drift to the break.
    std::uint32_t breakDelay = 0;
  };

  // Fixed wait added to the delay before the drift and after the break, milliseconds.
  static constexpr double FIXED_WAIT_MS = 3000;

  // `delay` is in seconds, its fraction kept.
  BreakableElements(const std::string& id, platform::Point tileIndices, int offsetZ, const IsoLayerPtr& layer,
                    std::vector<Position> positionsArr, double delay, const std::string& type = "",
                    bool autoUpdate = true, bool visible = true);
  ~BreakableElements() override;

  void advanceTime(double time) override;
  void setRandomSource(RandomSource random) { random_ = random ? std::move(random) : defaultRandomSource(); }

  bool isAnimating() const { return isAnimating_; }
  std::size_t positionInArr() const { return positionInArr_; }
  double speedX() const { return speedX_; }
  double speedY() const { return speedY_; }
  std::uint32_t breakDelay() const { return breakDelay_; }
  const std::vector<Position>& positions() const { return positions_arr_; }
  // The pieces: the pictures of the content, in the order added.
  const std::vector<platform::DisplayObjectPtr>& pieces() const { return content_arr_; }

 protected:
  void init(platform::Event* e = nullptr) override;
  void stage_removedFromStageHandler(platform::Event* e) override;

 private:
  void newCycle();
  void startDrift();
  void breakApart();
  double waitMs() const;
  platform::TimerId later(double ms, void (BreakableElements::*step)());

  std::vector<Position> positions_arr_;
  std::size_t positionInArr_ = 0;
  std::uint32_t breakDelay_ = 0;
  double speedX_ = 0, speedY_ = 0;
  bool isAnimating_ = false;
  platform::TimerId breakTimeout_ = 0;
  RandomSource random_ = defaultRandomSource();
};

}  // namespace orv
