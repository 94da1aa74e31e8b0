#pragma once
// The chapter's HUD: during play only the pause button, which plays the click and raises
// "ui click - pause" for the chapter screen (also when the screen then refuses the pause).
#include "GameFwd.h"
#include "platform/display/Button.h"
#include "view/misc/AbstractSprite.h"

namespace orv {

class UI : public AbstractSprite {
 public:
  static constexpr const char* CLICK_PAUSE = "ui click - pause";
  // Nothing raises these: the HUD has no zoom buttons.
  static constexpr const char* CLICK_ZOOM_IN = "ui click - zoom in";
  static constexpr const char* CLICK_ZOOM_OUT = "ui click - zoom out";

  const platform::ButtonPtr& pauseButton() const { return pause_btn_; }

 protected:
  void init(Event* e = nullptr) override;

 private:
  platform::ButtonPtr pause_btn_;
};

}  // namespace orv
