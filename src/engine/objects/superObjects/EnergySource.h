#pragma once
// A source of energy driven by switch messages: a giving source shows nothing at first and plays
// its giving animation, then a looped one; a taking source runs its looped animation from the
// start and plays its taking animation. A hidden source is revealed by its first message.
#include "GameFwd.h"
#include "engine/objects/superObjects/SuperObject.h"

namespace orv {

class EnergySource : public SuperObject {
 public:
  static constexpr const char* FILLING = "energy source - filling";
  static constexpr double GIVE_SOUND_DELAY_MS = 2000;

  EnergySource(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
               const std::string& animationOnStart, bool oneState, double delay, const std::string& type = "",
               bool autoUpdate = false, bool visible = true);

  // Always added to the source, stopped and hidden; "energyAnimLooped" of a taking source plays
  // at once.
  MovieClipExtendedPtr addMovieClipFromPrefix(const std::string& id, const std::string& prefix, Point offset,
                                              unsigned fps = 12, const std::string& hAlign = "left",
                                              const std::string& vAlign = "top", double scale = 1,
                                              bool addChild = false, bool looped = false) override;
  void recive(Message& msg) override;

  bool isGiving() const { return animationOnStart_.empty(); }

 private:
  void act();

  std::string animationOnStart_;
  bool oneState_ = false;
  const bool filling_ = false;
};

}  // namespace orv
