/*
 * Lays out the popup's right column of buttons, with an icon inside each of the two sharing
 * buttons, and ties each button to its click method.
 */
#include "view/popups/PopupSocialNetwork.h"

#include "utils/Layout.h"

namespace orv {

void PopupSocialNetwork::addRightSideOfContent() {
  rightSide_spr_->setPosition(alignRight(0, 60), 0);
  fb_btn_ = addTextButton("Share", 100, 40, 21, -47, -134, -10, -138);
  fb_btn_->addChild(addImage("iconShareFacebook", -55 * 2.0, -6 * 2.0, "center", "center"));
  tweeter_btn_ = addTextButton("Tweet", 100, 40, 21, -49, -84, -10, -88);
  tweeter_btn_->addChild(addImage("iconShareTweeter", -53 * 2.0, -6 * 2.0, "center", "center"));
  website_btn_ = addTextButton("Website", 100, 40, 21, -57, -34, -10, -38);
  back_btn_ = addTextButton("BACK", 60, 30, 21, -44, 135, -10, 130);

  listenToClick(fb_btn_, fbListener_, &PopupSocialNetwork::shareClick);
  listenToClick(tweeter_btn_, tweeterListener_, &PopupSocialNetwork::shareClick);
  listenToClick(website_btn_, websiteListener_, &PopupSocialNetwork::shareClick);
  listenToClick(back_btn_, backListener_, &PopupSocialNetwork::backClick);
}

// The back button and its listener id are inherited, so only the three buttons this class declares
// are released here. Another button added to this class needs its own releaseButton call.
void PopupSocialNetwork::removeListeners() {
  PopupSettings::removeListeners();
  releaseButton(fb_btn_, fbListener_);
  releaseButton(tweeter_btn_, tweeterListener_);
  releaseButton(website_btn_, websiteListener_);
}

}  // namespace orv
