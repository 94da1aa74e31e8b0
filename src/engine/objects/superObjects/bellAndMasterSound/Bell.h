#pragma once
// A bell that a floor switch rings: after its delay it swings, sounds and tells its listeners
// the switch's latest value.
#include "GameFwd.h"
#include "engine/objects/superObjects/SuperObject.h"

namespace orv {

class Bell : public SuperObject {
 public:
  static constexpr const char* RINGING = "bell ringing";

  Bell(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer, bool oneState,
       double delay, const std::string& type = "", bool autoUpdate = false);

  // The bell's animation, stopped and added; a later call replaces it.
  virtual MovieClipExtendedPtr addBellContent(const std::string& prefix, platform::Point offset, unsigned fps);
  void recive(Message& msg) override;

  bool isRinging() const { return ringing_; }
  bool isOneState() const { return oneState_; }
  const MovieClipExtendedPtr& bellAnim() const { return bell_mc_; }

 protected:
  void stage_removedFromStageHandler(platform::Event* e) override;
  void ring();

  bool ringing_ = false, oneState_ = false;
  MovieClipExtendedPtr bell_mc_;
};

}  // namespace orv
