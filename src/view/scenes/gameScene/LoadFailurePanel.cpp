#include "view/scenes/gameScene/LoadFailurePanel.h"

#include "consts/Constants.h"
#include "core/SoundController.h"
#include "utils/Layout.h"

namespace orv {

using namespace platform;

LoadFailurePanel::LoadFailurePanel() = default;

void LoadFailurePanel::init(Event* e) {
  AbstractSprite::init(e);
  // Where the loading popup shows START: the right column, 60 root units inside the right edge.
  setPosition(alignRight(0, 60), 0);
  message_tfd_ = addTextField(MESSAGE, {.x = -10,
                                        .y = 95,
                                        .width = 260,
                                        .height = 40,
                                        .fontSize = 13,
                                        .textHAlign = "right",
                                        .textVAlign = "center",
                                        .hAlign = "right",
                                        .vAlign = "center"});
  addChild(message_tfd_);
  menu_btn_ = addTextButtonTo(
      *this, "MENU", {.width = 50, .height = 20, .fontSize = 15, .x = -41, .y = 135, .markerX = -10, .markerY = 130});
  menuListener_ = menu_btn_->addEventListener(
      controls::AbstractButton::CLICK, [this](Event& ev) { menuClick(ev); }, this);
}

void LoadFailurePanel::menuClick(Event& e) {
  e.stopPropagation();
  // The listener goes before the request is sent, so a second click cannot ask for the menu again.
  if (menu_btn_ && menuListener_) menu_btn_->removeEventListener(controls::AbstractButton::CLICK, menuListener_);
  menuListener_ = 0;
  SoundController::soundsFX().play("sClickUI");
  // Keeps the panel alive while its request is handled, since the answer may remove it.
  auto keep = sharedSelf(this);
  dispatchEventWith(CLICK_MENU, true);
}

}  // namespace orv
