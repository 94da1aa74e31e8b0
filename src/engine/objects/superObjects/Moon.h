/*
 * Declares a SuperObject whose state is a phase counter, a phase total, a done flag and two
 * picture lists, one for the body and one for the indicator. Pictures come in through the two add
 * methods, messages through recive, and the getters expose the state for reading only.
 */
#pragma once
// The moon: a phase counter that each message with `checked` true advances, cross-fading its
// body and indicator pictures; on the last phase it completes.
#include <cstdint>
#include <vector>

#include "GameFwd.h"
#include "engine/objects/superObjects/SuperObject.h"
#include "platform/PlatformFwd.h"

namespace orv {

class Moon : public SuperObject {
 public:
  static constexpr double SOUND_DELAY_MS = 1500;
  static constexpr double BOB_Y = 20, BOB_TIME = 3;

  Moon(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer, double delay,
       const std::string& type = "", bool autoUpdate = false);

  platform::ImagePtr addBodyContent(const std::string& textureName, platform::Point offset,
                                    const std::string& hAlign = "left", const std::string& vAlign = "top",
                                    double scale = 1);
  platform::ImagePtr addHudContent(const std::string& textureName, platform::Point offset,
                                   const std::string& hAlign = "left", const std::string& vAlign = "top",
                                   double scale = 1);
  void recive(Message& msg) override;

  std::uint32_t phase() const { return phase_; }
  std::uint32_t numPhases() const { return numPhases_; }
  bool isDone() const { return done_; }
  // This and the next two getters return references into the object, not copies, so they must not
  // outlive it.
  const std::vector<platform::ImagePtr>& bodies() const { return bodies_; }
  const std::vector<platform::ImagePtr>& huds() const { return huds_; }
  const platform::SpritePtr& content() const { return content_; }

 protected:
  void init(platform::Event* e = nullptr) override;
  void stage_removedFromStageHandler(platform::Event* e) override;
  // startCompletion in the base calls this hook from its timer, after the listeners are told and
  // just before all children are removed.
  void beforeCompletionClears() override;

 private:
  platform::ImagePtr makePicture(const std::string& textureName, platform::Point offset, const std::string& hAlign,
                                 const std::string& vAlign, double scale);
  void killAllTweens();

  // Both are unsigned: a subtraction such as numPhases_ - phase_ wraps to a huge value if phase_
  // is ever the larger.
  std::uint32_t phase_ = 0, numPhases_ = 0;
  bool done_ = false;
  std::vector<platform::ImagePtr> bodies_, huds_;
  platform::SpritePtr content_, bodyContainer_, hudContainer_;
};

}  // namespace orv
