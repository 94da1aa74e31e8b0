/*
 * Builds the pictures and texts of one card from its chapter record and switches it between two
 * looks. makelayout comes first: until then the icon and the texts are null and the focus tweens
 * skip them. unlock and lock change the colour at once and tween size, icon and texts over half a
 * second. lock drops touches at once, while unlock returns them through a delayed call registered
 * under the card's address, which a focus change, leaving the stage or destruction cancels.
 */
#include "view/scenes/menuScene/MenuComponent.h"

#include <cstdio>

#include "consts/Constants.h"
#include "platform/clock/FrameClock.h"
#include "platform/tween/Tweens.h"

namespace orv {

using namespace platform;

MenuComponent::MenuComponent(LevelData levelData) : levelData_(std::move(levelData)) {
  // Copied from the member, because the parameter has already been moved from.
  data_ = levelData_;
  // A card that stops reacting keeps its look.
  deactiveAlpha_ = 1;
}

MenuComponent::~MenuComponent() { FrameClock::main().removeDelayedCallsOf(this); }

// Pads to two digits: 3 gives "CHAPTER 03", 12 gives "CHAPTER 12". A 32-bit number has at most ten
// digits, 18 characters in all, so the buffer always holds it.
std::string MenuComponent::chapterCopy(std::uint32_t levelNo) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "CHAPTER %02u", levelNo);
  return buf;
}

std::string MenuComponent::frameTextureName() const {
  return levelData_.bkgnTextureName + (levelData_.locked ? "Locked" : "");
}

void MenuComponent::addFrame(const std::string& textureName) {
  frame_img_ = addImage(textureName, 0, 0, "center", "center", 1, true);
  addChild(frame_img_);
}

void MenuComponent::makelayout() {
  // built_ stays set when the card leaves the stage, so no later call adds the children twice.
  if (built_) return;
  built_ = true;
  addFrame(frameTextureName());
  iconRef_ = addImage(levelData_.iconTextureName, 0, ICON_Y, "center", "center", 1, false);
  addChild(iconRef_);
  copyContainer_ = make<Sprite>();
  addChild(copyContainer_);
  // The text helper doubles box, position and size: a 200 × 80 box at (0, 30), size 22.
  copyContainer_->addChild(addTextField(chapterCopy(levelData_.levelNo), {.y = 15,
                                                                          .width = 100,
                                                                          .height = 40,
                                                                          .fontSize = 11,
                                                                          .textHAlign = "center",
                                                                          .textVAlign = "center",
                                                                          .hAlign = "center",
                                                                          .vAlign = "center"}));
  copyContainer_->addChild(addTextField(levelData_.name, {.y = 35,
                                                          .width = 100,
                                                          .height = 40,
                                                          .font = Constants::FONT_NAME_BOLD,
                                                          .fontSize = 16,
                                                          .textHAlign = "center",
                                                          .textVAlign = "center",
                                                          .hAlign = "center",
                                                          .vAlign = "center"}));
}

void MenuComponent::init(Event* e) {
  AbstractButton::init(e);
  // The button listens again on every arrival; a locked chapter's card never does.
  if (levelData_.locked) stopListeningToTouches();
}

void MenuComponent::setSaturation(double s) {
  // A filter of its own each time: the one it replaces is released with the last reference.
  filter_ = std::make_shared<ColorMatrixFilter>();
  filter_->adjustSaturation(s);
  setFilter(filter_);
}

void MenuComponent::unlock() {
  setSaturation(0);
  unlockTweens();
  // A focus that is lost again before the touches come back must not bring them back.
  FrameClock::main().removeDelayedCallsOf(this);
  // In focus a locked chapter's card still gets the full look; it only goes without touches.
  if (levelData_.locked) return;
  // The wait equals the length of the focus tweens, so the card takes taps only once it should be
  // full size. The weak reference keeps the pending call from prolonging the card's life.
  auto weak = weakSelf(this);
  FrameClock::main().delayCall(
      [weak] {
        if (auto card = weak.lock()) card->listenToTouches();
      },
      FOCUS_TIME, this);
}

void MenuComponent::lock() {
  setSaturation(UNFOCUSED_SATURATION);
  lockTweens();
  FrameClock::main().removeDelayedCallsOf(this);
  // A locked chapter's card is left out: init takes its touches away and unlock never returns
  // them.
  if (!levelData_.locked) stopListeningToTouches();
}

void MenuComponent::unlockTweens() {
  auto me = sharedSelf<AbstractSprite>(this);
  tween::to(me, FOCUS_TIME, {{"scale", 1}}, {.ease = "Quad.easeInOut"});
  if (iconRef_) tween::to(iconRef_, FOCUS_TIME, {{"y", ICON_Y}}, {.ease = "Linear.easeNone"});
  if (copyContainer_) tween::to(copyContainer_, FOCUS_TIME, {{"alpha", 1}}, {.ease = "Linear.easeNone"});
}

void MenuComponent::lockTweens() {
  auto me = sharedSelf<AbstractSprite>(this);
  // From full size to 0.75, while the icon goes from y -70 to -20, 50 units nearer the card's
  // origin, as the texts fade out.
  tween::to(me, FOCUS_TIME, {{"scale", UNFOCUSED_SCALE}}, {.ease = "Quad.easeInOut"});
  if (iconRef_) tween::to(iconRef_, FOCUS_TIME, {{"y", UNFOCUSED_ICON_Y}}, {.ease = "Linear.easeNone"});
  if (copyContainer_) tween::to(copyContainer_, FOCUS_TIME, {{"alpha", 0}}, {.ease = "Linear.easeNone"});
}

void MenuComponent::stage_removedFromStageHandler(Event* e) {
  FrameClock::main().removeDelayedCallsOf(this);
  // The focus change starts tweens on three separate targets, so each has to be stopped by itself.
  tween::killTweensOf(this);
  if (iconRef_) tween::killTweensOf(iconRef_.get());
  if (copyContainer_) tween::killTweensOf(copyContainer_.get());
  filter_.reset();
  setFilter(nullptr);
  AbstractButton::stage_removedFromStageHandler(e);
}

}  // namespace orv
