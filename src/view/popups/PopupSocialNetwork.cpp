/*
 * Fills the right column with three share buttons and BACK, and ties each button to a listener id
 * kept in this object, so that teardown can release what was registered. BACK runs the inherited
 * backClick, which calls removeListeners before it closes the popup.
 */
#include "view/popups/PopupSocialNetwork.h"

#include "utils/Layout.h"

namespace orv {

void PopupSocialNetwork::addRightSideOfContent() {
  rightSide_spr_->setPosition(alignRight(0, 60), 0);
  fb_btn_ = addTextButton(
      "Share", {.width = 100, .height = 40, .fontSize = 21, .x = -47, .y = -134, .markerX = -10, .markerY = -138});
  // The icon's offset is written as design units times two, so -55 gives -110.
  fb_btn_->addChild(addImage("iconShareFacebook", -55 * 2.0, -6 * 2.0, "center", "center"));
  tweeter_btn_ = addTextButton(
      "Tweet", {.width = 100, .height = 40, .fontSize = 21, .x = -49, .y = -84, .markerX = -10, .markerY = -88});
  tweeter_btn_->addChild(addImage("iconShareTweeter", -53 * 2.0, -6 * 2.0, "center", "center"));
  website_btn_ = addTextButton(
      "Website", {.width = 100, .height = 40, .fontSize = 21, .x = -57, .y = -34, .markerX = -10, .markerY = -38});
  back_btn_ = addTextButton(
      "BACK", {.width = 60, .height = 30, .fontSize = 21, .x = -44, .y = 135, .markerX = -10, .markerY = 130});

  listenToClick(fb_btn_, fbListener_, &PopupSocialNetwork::shareClick);
  listenToClick(tweeter_btn_, tweeterListener_, &PopupSocialNetwork::shareClick);
  listenToClick(website_btn_, websiteListener_, &PopupSocialNetwork::shareClick);
  listenToClick(back_btn_, backListener_, &PopupSocialNetwork::backClick);
}

// The base call releases BACK. Running this twice is harmless for the buttons, because
// releaseButton skips an id that is already zero.
void PopupSocialNetwork::removeListeners() {
  PopupSettings::removeListeners();
  releaseButton(fb_btn_, fbListener_);
  releaseButton(tweeter_btn_, tweeterListener_);
  releaseButton(website_btn_, websiteListener_);
}

}  // namespace orv
