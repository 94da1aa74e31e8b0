#pragma once
// An animated mask (a decoration, not a collision mask) with the states "closed", "opening",
// "open" and "closing": a floor switch's message opens or closes it after its delay, with a
// sound, and its listeners learn the switch's latest value.
#include <map>

#include "GameFwd.h"
#include "engine/objects/primitives/IsoDisplayObject.h"
#include "platform/PlatformFwd.h"

namespace orv {

class Mask : public IsoDisplayObject {
 public:
  static constexpr const char* FILLING = "energy source - filling";

  Mask(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer, bool oneState,
       double delay, const std::string& type = "", bool autoUpdate = false);

  // The animation of one state, stopped and not shown.
  MovieClipExtendedPtr addMaskContent(const std::string& state, const std::string& prefix, platform::Point offset,
                                      unsigned fps, bool loop);
  void recive(Message& msg) override;

  // The state shown ("" before the set-up or when its animation is missing).
  const std::string& shownState() const { return shown_; }
  bool isFilling() const { return filling_; }
  MovieClipExtendedPtr anim(const std::string& state) const;

 protected:
  void init(platform::Event* e = nullptr) override;

 private:
  void show(const std::string& state);
  void act(bool open);

  std::map<std::string, MovieClipExtendedPtr> anims_;
  std::string shown_;
  platform::SpritePtr animContainer_;
  bool filling_ = false, oneState_ = false;
};

}  // namespace orv
