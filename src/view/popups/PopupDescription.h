#pragma once
// The voice-over captions of a tutorial trigger: a strip along the bottom of the screen where
// each caption replaces the last at its delay, with its voice line; the popup closes at the last
// caption's delay + duration. It takes no taps: play goes on under it.
#include <memory>
#include <vector>

#include "GameFwd.h"
#include "engine/data/DescriptionData.h"
#include "platform/PlatformFwd.h"
#include "platform/clock/FrameClock.h"
#include "view/popups/PopupAbstract.h"

namespace orv {

class PopupDescription : public PopupAbstract {
 public:
  explicit PopupDescription(std::vector<DescriptionData> descriptionData);

  void open() override;
  void close() override;
  // Shows a caption and plays its voice line; `duration` is not used (the next caption or the
  // close ends it).
  void addCopyAndSound(const std::string& copy, const std::string& soundName, double duration);

  bool isClosing() const { return closing_; }
  const platform::TextFieldPtr& copyField() const { return copy_tfd_; }
  const AbstractSpritePtr& strip() const { return strip_; }

 protected:
  void makeLayout() override;
  void removeListeners() override;
  void stage_removedFromStageHandler(Event* e) override;

 private:
  std::vector<DescriptionData> descriptionData_arr_;
  platform::TextFieldPtr copy_tfd_;
  AbstractSpritePtr strip_;
  std::vector<platform::DelayedCallPtr> delayCalls_arr_;
  bool closing_ = false;
};

}  // namespace orv
