#pragma once
// A street lamp that switch messages turn on and off, cross-fading its lit and unlit pictures,
// and that tells its listeners its new state.
#include "GameFwd.h"
#include "engine/objects/superObjects/SuperObject.h"
#include "platform/PlatformFwd.h"

namespace orv {

class StreetLamp : public SuperObject {
 public:
  StreetLamp(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer, double delay,
             const std::string& type = "", bool autoUpdate = false, bool visible = true);

  // A picture of the lit lamp for state "on", of the unlit lamp otherwise.
  platform::ImagePtr addContentWithState(const std::string& state, const std::string& textureName,
                                         platform::Point offset, const std::string& hAlign = "left",
                                         const std::string& vAlign = "top", double scale = 1);
  void recive(Message& msg) override;

  bool isLit() const { return lit_; }
  const platform::SpritePtr& litContent() const { return litContent_; }
  const platform::SpritePtr& unlitContent() const { return unlitContent_; }

 protected:
  void init(platform::Event* e = nullptr) override;
  void stage_removedFromStageHandler(platform::Event* e) override;

 private:
  bool lit_ = false;
  platform::SpritePtr litContent_, unlitContent_;
};

}  // namespace orv
