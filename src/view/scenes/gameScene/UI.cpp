/*
 * Adds the pause button when the view is initialised, answers its trigger with a click sound and a
 * CLICK_PAUSE event, and takes the listener off when the view leaves the stage.
 */
#include "view/scenes/gameScene/UI.h"

#include "core/SoundController.h"
#include "utils/Layout.h"

namespace orv {

using namespace platform;

void UI::init(Event* e) {
  AbstractSprite::init(e);
  // 110 root units left of the right edge, its top 10 above the top edge.
  pause_btn_ = addButton("menuIconPause", alignRight(55, 0), alignTop(0, -10));
  // A weak reference, so the button's listener does not keep its own parent view alive.
  auto weak = weakSelf<AbstractSprite>(this);
  pauseListener_ = pause_btn_->addEventListener(Event::TRIGGERED, [weak](Event&) {
    auto ui = weak.lock();
    if (!ui) return;
    SoundController::soundsFX().play("sClickUI");
    ui->dispatchEventWith(CLICK_PAUSE, false);
  });
  addChild(pause_btn_);
}

void UI::stage_removedFromStageHandler(Event* e) {
  if (pause_btn_ && pauseListener_) pause_btn_->removeEventListener(Event::TRIGGERED, pauseListener_);
  pauseListener_ = 0;
  AbstractSprite::stage_removedFromStageHandler(e);
}

}  // namespace orv
