#pragma once
// The sharing popup: Share, Tweet and Website buttons (their clicks do nothing) and BACK, over
// the settings popup's dim layer; the left column is empty.
#include "GameFwd.h"
#include "view/popups/PopupSettings.h"

namespace orv {

class PopupSocialNetwork : public PopupSettings {
 public:
  const controls::AbstractButtonPtr& fbButton() const { return fb_btn_; }
  const controls::AbstractButtonPtr& tweeterButton() const { return tweeter_btn_; }
  const controls::AbstractButtonPtr& websiteButton() const { return website_btn_; }

 protected:
  void addRightSideOfContent() override;
  void addLeftSideOfContent() override {}
  void removeListeners() override;
  void shareClick(Event&) {}

  controls::AbstractButtonPtr fb_btn_, tweeter_btn_, website_btn_;
  platform::ListenerId fbListener_ = 0, tweeterListener_ = 0, websiteListener_ = 0;
};

}  // namespace orv
