#pragma once
// The sun: a phase counter that each message with `checked` true advances, playing the phase's
// animation and then fading in the phase's glow; after the last phase it completes.
#include <cstdint>
#include <vector>

#include "GameFwd.h"
#include "engine/objects/superObjects/SuperObject.h"
#include "platform/PlatformFwd.h"

namespace orv {

class Sun : public SuperObject {
 public:
  Sun(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer, double delay,
      const std::string& type = "", bool autoUpdate = false);

  // One phase animation, stopped and not looping; `state` only names it.
  MovieClipExtendedPtr addBodyContent(const std::string& state, const std::string& prefix, platform::Point offset,
                                      unsigned fps, bool loop);
  // One glow picture, placed at the offset as it stands (root units, y down).
  platform::ImagePtr addGlow(const std::string& textureName, platform::Point offset, const std::string& hAlign = "left",
                             const std::string& vAlign = "top", double scale = 1);
  void recive(Message& msg) override;

  std::uint32_t phase() const { return phase_; }
  std::uint32_t numPhases() const { return numPhases_; }
  bool isDone() const { return done_; }
  const std::vector<MovieClipExtendedPtr>& phaseAnims() const { return anims_; }
  const std::vector<platform::ImagePtr>& glows() const { return glows_; }

 protected:
  void init(platform::Event* e = nullptr) override;
  void stage_removedFromStageHandler(platform::Event* e) override;
  void beforeCompletionClears() override;

 private:
  void showGlow(std::size_t phaseIndex);
  void killAllTweens();

  std::uint32_t phase_ = 0, numPhases_ = 0;
  bool done_ = false;
  std::vector<MovieClipExtendedPtr> anims_;
  std::vector<platform::ImagePtr> glows_;
  platform::SpritePtr content_, bodyContainer_, glowContainer_;
};

}  // namespace orv
