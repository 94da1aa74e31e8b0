#pragma once
// The settings toggle: a button with a checked and an unchecked content; a tap flips it and
// raises a bubbling "change" with the resulting state. While blocked its state cannot change.
#include "GameFwd.h"
#include "view/misc/controls/AbstractButton.h"

namespace orv::controls {

// Data of the toggle's "change" event.
struct SwitchChange {
  bool state;
};

class Switch : public AbstractButton {
 public:
  Switch(std::string stateON, std::string stateOFF, bool checked = false, bool blocked = false);

  void addCheckedContent(DisplayObjectPtr obj);
  void addUncheckedContent(DisplayObjectPtr obj);
  bool checked() const { return checked_; }
  // Does nothing while blocked.
  void setChecked(bool v);
  bool blocked() const { return blocked_; }
  void setBlocked(bool v) { blocked_ = v; }
  // Never set: always nothing.
  platform::ImagePtr image() const { return image_; }

 protected:
  void init(Event* e = nullptr) override;
  void click() override;
  virtual void showState();

  bool checked_, blocked_;
  AbstractSpritePtr checkedCont_, uncheckedCont_;
  platform::ImagePtr image_;
};

}  // namespace orv::controls
