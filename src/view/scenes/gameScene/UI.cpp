#include "view/scenes/gameScene/UI.h"

#include "core/SoundController.h"
#include "utils/Layout.h"

namespace orv {

using namespace platform;

void UI::init(Event* e) {
  AbstractSprite::init(e);
  // 110 root units left of the right edge, its top 10 above the top edge.
  pause_btn_ = addButton("menuIconPause", alignRight(55, 0), alignTop(0, -10));
  pause_btn_->addEventListener(
      Event::TRIGGERED,
      [this](Event&) {
        SoundController::soundsFX().play("sClickUI");
        dispatchEventWith(CLICK_PAUSE, false);
      },
      this);
  addChild(pause_btn_);
}

}  // namespace orv
