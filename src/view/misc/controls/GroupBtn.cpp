/*
 * Layers the active picture over the non-active one and shows the state by switching only the
 * upper one's visibility.
 */
#include "view/misc/controls/GroupBtn.h"

namespace orv::controls {

GroupBtn::GroupBtn(std::string group, std::string imageActive, std::string imageNonActive)
    : Switch(std::move(imageActive), std::move(imageNonActive), false, false), group_(std::move(group)) {}

void GroupBtn::makeLayout() {
  // Added before the base layout runs, since later children are drawn on top.
  if (!imageNonActive_.empty()) {
    nonActiveImg_ = addImage(imageNonActive_, 0, 0, "center", "center", 1, true);
    addChild(nonActiveImg_);
  }
  AbstractButton::makeLayout();
  setChecked(false);
}

void GroupBtn::showState() {
  if (buttonImg_) buttonImg_->setVisible(checked_);
}

}  // namespace orv::controls
