#pragma once
// The goal of a level: it stands at the height of the tile under it, its animation held on the
// first frame and bobbing. When a floor switch it listens to changes state it plays its sound and
// its animation, and a quarter of a second after the animation ends it asks the rules to pick it.
// A hidden crystal fades in when a platform it listens to starts moving.
#include <memory>
#include <string>

#include "GameFwd.h"
#include "engine/objects/primitives/IsoDisplayObject.h"

namespace orv {

class Crystal : public IsoDisplayObject {
 public:
  static constexpr const char* PICK_CRYSTAL = "crystal pick crystal";
  static constexpr const char* PICKED = "crystal was picked";
  // Between the end of the animation and the pick order, seconds.
  static constexpr double PICK_DELAY_S = 0.25;
  // A hidden crystal's fade in, seconds.
  static constexpr double FADE_IN_S = 0.25;

  Crystal(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
          const std::string& type = "", bool autoUpdate = true, bool visible = true);
  ~Crystal() override;

  // Always added to the crystal, stopped on its first frame, bobbing; the last one made is the
  // crystal's animation.
  MovieClipExtendedPtr addMovieClipFromPrefix(const std::string& id, const std::string& prefix, platform::Point offset,
                                              unsigned fps = 12, const std::string& hAlign = "left",
                                              const std::string& vAlign = "top", double scale = 1,
                                              bool addChild = false, bool looped = false) override;
  void recive(Message& msg) override;
  void advanceTime(double time) override;

  const MovieClipExtendedPtr& crystalClip() const { return crystal_mc_; }
  bool isPicked() const { return picked_; }

 protected:
  void stage_removedFromStageHandler(platform::Event* e) override;

 private:
  void animationComplete(const MovieClipExtended* mc);
  void pick();

  MovieClipExtendedPtr crystal_mc_;
  // The pick is asked for once, however often the animation ends.
  bool picked_ = false;
};

}  // namespace orv
