/*
 * Fills the two columns of the settings layout with a chapter's card and the pause controls. The
 * toggles write straight to Globals, while the buttons report to the popup's owner through events.
 * Each button handler releases the listeners first, then plays the click sound and raises its
 * event, and closes last. Handlers keep a shared pointer to the popup, because an event may tear
 * it down midway.
 */
#include "view/popups/PopupPause.h"

#include "consts/Constants.h"
#include "core/Globals.h"
#include "core/SoundController.h"
#include "utils/Layout.h"

namespace orv {

using namespace platform;

namespace {
constexpr std::uint32_t kWhite = 16777215;
}

// levelNo_ reads the member, not the moved-from parameter, so levelData_ must stay declared before
// levelNo_.
PopupPause::PopupPause(LevelData levelData) : levelData_(std::move(levelData)), levelNo_(levelData_.levelNo) {}

// Pads below ten: 7 gives "CHAPTER 07", 12 gives "CHAPTER 12".
std::string PopupPause::chapterTitle(std::uint32_t levelNo) {
  return std::string("CHAPTER ") + (levelNo < 10 ? "0" : "") + std::to_string(levelNo);
}

void PopupPause::addLeftSideOfContent() {
  leftSide_spr_->setPosition(alignLeft(0, 300), alignTop(0, 120));
  const std::string font = Constants::FONT_NAME;
  icon_img_ = addImage(levelData_.iconTextureName, 0, 0, "center", "top", 1);
  leftSide_spr_->addChild(icon_img_);
  leftSide_spr_->addChild(
      addTextField(0, 75, 100, 20, chapterTitle(levelNo_), font, 13, kWhite, "center", "top", "center", "top", true));
  leftSide_spr_->addChild(
      addTextField(0, 95, 300, 60, levelData_.name, font, 21, kWhite, "center", "top", "center", "top", true));
  // The image's y is doubled by hand, 130 to 260, while the text fields get their design numbers
  // as they are.
  leftSide_spr_->addChild(addImage("menuDividerWhite", 0, 130 * 2.0, "center", "top"));
  leftSide_spr_->addChild(addTextField(0, 160, 200, 200, levelData_.description, font, 10, kWhite, "center", "top",
                                       "center", "top", false, false));
  // Flattened last, once the column is complete; a subclass that changes or animates it has to
  // unflatten it first, as PopupLoading does.
  leftSide_spr_->flatten();
}

void PopupPause::addRightSideOfContent() {
  rightSide_spr_->setPosition(alignRight(0, 60), 0);
  Globals& g = Globals::getInstance();
  addSwitch(
      -120, g.voice(), [](bool s) { Globals::getInstance().setVoice(s); }, "VOICE:");
  addSwitch(
      -80, g.sounds(), [](bool s) { Globals::getInstance().setSounds(s); }, "SOUND:");
  addSwitch(
      -40, g.music(), [](bool s) { Globals::getInstance().setMusic(s); }, "MUSIC:");
  addSwitch(
      0, g.freeCamera(), [](bool s) { Globals::getInstance().setFreeCamera(s); }, "FREE CAMERA:");

  menu_btn_ = addTextButton("MENU", 50, 20, 15, -41, 44, -10, 40);
  restart_btn_ = addTextButton("RESTART", 70, 20, 15, -53, 84, -10, 80);
  // CONTINUE takes BACK's place and handler.
  back_btn_ = addTextButton("CONTINUE", 100, 40, 21, -71, 135, -10, 130);
  listenToClick(menu_btn_, menuListener_, &PopupPause::menuClick);
  listenToClick(restart_btn_, restartListener_, &PopupPause::restartClick);
  listenToClick(back_btn_, backListener_, &PopupPause::backClick);
}

void PopupPause::removeListeners() {
  // All three buttons, so that no second tap acts while the popup goes.
  releaseButton(menu_btn_, menuListener_);
  // PopupLoading never creates this button or MENU; releaseButton accepts the null pointers.
  releaseButton(restart_btn_, restartListener_);
  PopupSettings::removeListeners();
}

void PopupPause::menuClick(Event& e) {
  auto keep = sharedSelf(this);
  removeListeners();
  e.stopPropagation();
  SoundController::soundsFX().play("sClickUI");
  // The shell's switch to the menu disposes the chapter with this popup: close then does nothing.
  dispatchEventWith(CLICK_MENU, true);
  // Reached with the popup already off the stage, this finds closed_ set and returns, so no second
  // event goes out.
  close();
}

void PopupPause::restartClick(Event& e) {
  auto keep = sharedSelf(this);
  removeListeners();
  e.stopPropagation();
  SoundController::soundsFX().play("sClickUI");
  // The chapter screen clears its popups on restart: close then does nothing.
  dispatchEventWith(CLICK_RESTART, false);
  close();
}

}  // namespace orv
