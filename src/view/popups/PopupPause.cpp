/*
 * Fills two sprites: the chapter's card on the left, and the switches with three text buttons on
 * the right. The level data is taken over at construction and read when the card is built. Menu
 * and restart clicks go through clickAndClose with their own event names, while CONTINUE uses the
 * back handler. PopupLoading builds on the left column and leaves the right one out.
 */
#include "view/popups/PopupPause.h"

#include "consts/Constants.h"
#include "utils/Layout.h"

namespace orv {

using namespace platform;

// levelNo_ reads the stored member, as the parameter has been moved from by then. Members are
// initialised in the order of their declaration, so levelData_ must stay declared ahead of
// levelNo_.
PopupPause::PopupPause(LevelData levelData) : levelData_(std::move(levelData)), levelNo_(levelData_.levelNo) {}

std::string PopupPause::chapterTitle(std::uint32_t levelNo) {
  // Pads to two digits: 7 gives "CHAPTER 07" and 12 gives "CHAPTER 12"; longer numbers stay as
  // they are.
  return std::string("CHAPTER ") + (levelNo < 10 ? "0" : "") + std::to_string(levelNo);
}

void PopupPause::addLeftSideOfContent() {
  leftSide_spr_->setPosition(alignLeft(0, 300), alignTop(0, 120));
  const std::string font = Constants::FONT_NAME;
  // Kept in a member because PopupLoading hides, re-centres and later enlarges this picture.
  icon_img_ = addImage(levelData_.iconTextureName, 0, 0, "center", "top", 1);
  leftSide_spr_->addChild(icon_img_);
  leftSide_spr_->addChild(addTextField(chapterTitle(levelNo_), {.y = 75,
                                                                .width = 100,
                                                                .height = 20,
                                                                .font = font,
                                                                .fontSize = 13,
                                                                .textHAlign = "center",
                                                                .hAlign = "center",
                                                                .autoScale = true}));
  // The offsets are fixed and depend on each other: the title box ends at 75 + 20 = 95, where this
  // one starts, and this one ends at 95 + 60 = 155, just short of the description at 160. A
  // changed height needs the boxes below it moved by hand.
  leftSide_spr_->addChild(addTextField(levelData_.name, {.y = 95,
                                                         .width = 300,
                                                         .height = 60,
                                                         .font = font,
                                                         .fontSize = 21,
                                                         .textHAlign = "center",
                                                         .hAlign = "center",
                                                         .autoScale = true}));
  leftSide_spr_->addChild(addImage("menuDividerWhite", 0, 130 * 2.0, "center", "top"));
  leftSide_spr_->addChild(addTextField(levelData_.description, {.y = 160,
                                                                .width = 200,
                                                                .height = 200,
                                                                .font = font,
                                                                .fontSize = 10,
                                                                .textHAlign = "center",
                                                                .hAlign = "center",
                                                                .batchable = false}));
  // Comes after the last child is added, since a flattened sprite is drawn from a stored picture
  // of its content. A subclass that adds moving parts has to unflatten it first, as PopupLoading
  // does for its spinner.
  leftSide_spr_->flatten();
}

void PopupPause::addRightSideOfContent() {
  rightSide_spr_->setPosition(alignRight(0, 60), 0);
  addSoundAndCameraSwitches();

  menu_btn_ = addTextButton(
      "MENU", {.width = 50, .height = 20, .fontSize = 15, .x = -41, .y = 44, .markerX = -10, .markerY = 40});
  restart_btn_ = addTextButton(
      "RESTART", {.width = 70, .height = 20, .fontSize = 15, .x = -53, .y = 84, .markerX = -10, .markerY = 80});
  // CONTINUE takes BACK's place and handler.
  back_btn_ = addTextButton(
      "CONTINUE", {.width = 100, .height = 40, .fontSize = 21, .x = -71, .y = 135, .markerX = -10, .markerY = 130});
  // Each button has its own listener id, which removeListeners later hands back together with the
  // button.
  listenToClick(menu_btn_, menuListener_, &PopupPause::menuClick);
  listenToClick(restart_btn_, restartListener_, &PopupPause::restartClick);
  listenToClick(back_btn_, backListener_, &PopupPause::backClick);
}

void PopupPause::removeListeners() {
  // All three buttons, so that no second tap acts while the popup goes.
  releaseButton(menu_btn_, menuListener_);
  // In PopupLoading the menu and restart buttons are never made, yet this still runs, so
  // releaseButton has to accept a button that was not set.
  releaseButton(restart_btn_, restartListener_);
  PopupSettings::removeListeners();
}

// The shell's switch to the menu disposes the chapter with this popup: close then does nothing.
void PopupPause::menuClick(Event& e) { clickAndClose(e, CLICK_MENU, true); }

// The chapter screen clears its popups on restart: close then does nothing.
void PopupPause::restartClick(Event& e) { clickAndClose(e, CLICK_RESTART, false); }

}  // namespace orv
