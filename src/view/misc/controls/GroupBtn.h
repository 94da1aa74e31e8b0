#pragma once
// A toggle of a named group (the HUD's rune buttons): the non-active picture always shows, the
// active one above it only while checked.
#include "GameFwd.h"
#include "view/misc/controls/Switch.h"

namespace orv::controls {

class GroupBtn : public Switch {
 public:
  explicit GroupBtn(std::string group, std::string imageActive = "", std::string imageNonActive = "");
  const std::string& group() const { return group_; }

 protected:
  void makeLayout() override;
  void showState() override;

  std::string group_;
  platform::ImagePtr nonActiveImg_;
};

}  // namespace orv::controls
