/*
 * Keeps two containers on the button and shows the one that matches the checked state. A tap goes
 * through setChecked, which redraws, and then raises the change event.
 */
#include "view/misc/controls/Switch.h"

namespace orv::controls {

using namespace platform;

Switch::Switch(std::string stateON, std::string stateOFF, bool checked, bool blocked)
    : AbstractButton(std::move(stateON), std::move(stateOFF)),
      checked_(checked),
      blocked_(blocked),
      checkedCont_(make<AbstractSprite>()),
      uncheckedCont_(make<AbstractSprite>()) {}

void Switch::init(Event* e) {
  AbstractButton::init(e);
  addChild(checkedCont_);
  addChild(uncheckedCont_);
  showState();
}

void Switch::addCheckedContent(DisplayObjectPtr obj) { checkedCont_->addChild(std::move(obj)); }
void Switch::addUncheckedContent(DisplayObjectPtr obj) { uncheckedCont_->addChild(std::move(obj)); }

void Switch::setChecked(bool v) {
  if (blocked_) return;
  checked_ = v;
  showState();
}

void Switch::showState() {
  checkedCont_->setVisible(checked_);
  uncheckedCont_->setVisible(!checked_);
}

void Switch::click() {
  // A blocked toggle that is checked passes this test: setChecked then leaves the state alone, and
  // the event reports true again.
  if (blocked_ && !checked_) return;
  setChecked(!checked_);
  dispatchEventWith(Event::CHANGE, true, SwitchChange{checked_});
}

}  // namespace orv::controls
