#pragma once
// A decoration that plays a frame animation once, waits whole seconds and plays it again at
// another of its listed places, chosen at random. Places are display positions in design units.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "engine/objects/anims/RandomSource.h"
#include "engine/objects/primitives/IsoDisplayObject.h"

namespace orv {

class BackgroundAnimation : public IsoDisplayObject {
 public:
  // `delay` (seconds) becomes the whole-second wait between runs; the first run starts at once.
  BackgroundAnimation(const std::string& id, platform::Point tileIndices, int offsetZ, const IsoLayerPtr& layer,
                      std::vector<platform::Point> positionsArr, double delay = 0, const std::string& type = "",
                      bool autoUpdate = false, bool visible = true);
  ~BackgroundAnimation() override;

  // The animation from the frames of the prefix: on the frame clock, not looping, started and
  // added; the last one added is the one replayed.
  void addSnakeContent(const std::string& prefix, platform::Point offset, unsigned fps);

  void setRandomSource(RandomSource random) { random_ = random ? std::move(random) : defaultRandomSource(); }

  const MovieClipExtendedPtr& bkgnAnim() const { return bkgnAnim_mc_; }
  const std::vector<platform::Point>& positions() const { return positions_arr_; }
  std::size_t positionInArr() const { return positionInArr_; }
  std::uint32_t restartDelay() const { return restartDelay_; }

 protected:
  void init(platform::Event* e = nullptr) override;
  void stage_removedFromStageHandler(platform::Event* e) override;

 private:
  void wait(double seconds);
  void playAtNewPlace();
  void animComplete();

  MovieClipExtendedPtr bkgnAnim_mc_;
  std::vector<platform::Point> positions_arr_;
  std::size_t positionInArr_ = 0;
  std::uint32_t restartDelay_ = 0;
  RandomSource random_ = defaultRandomSource();
};

}  // namespace orv
