/*
 * Builds pictures and text fields from the hint data on top of the base dim layer, fades the whole
 * popup in, and closes it when a touch ends. The base init drives the order: layout first, then
 * open. Closing goes through the fade-out, whose end does the real close.
 */
#include "view/popups/PopupHint.h"

#include "consts/Constants.h"
#include "platform/display/Touch.h"
#include "platform/tween/Tweens.h"

namespace orv {

using namespace platform;

PopupHint::PopupHint(HintData hintdata) : hindData_(std::move(hintdata)) {}

void PopupHint::init(Event* e) {
  // Must come before the base init, which builds the layout and starts the fade-in towards alpha
  // 1.
  setAlpha(0);
  PopupAbstract::init(e);
}

void PopupHint::makeLayout() {
  PopupAbstract::makeLayout();
  // Lighter than the 0.65 the base layout has just set, so it has to follow that call.
  bkgn_->setAlpha(0.5);
  for (const ImageData& img : hindData_.image_arr)
    addChild(addImage(img.textureName, img.x, img.y, "center", "center"));
  for (const CopyData& c : hindData_.copy_arr) {
    auto tfd = addTextField(c.copy, {.x = static_cast<double>(c.x),
                                     .y = static_cast<double>(c.y),
                                     .width = static_cast<double>(c.width),
                                     .height = static_cast<double>(c.height),
                                     .fontSize = 10,
                                     .textHAlign = "center",
                                     .batchable = false});
    // Shrinks only a copy too long for its box, so that it stays inside; others are unchanged.
    tfd->setAutoScale(true);
    addChild(tfd);
  }
  touchListener_ = addEventListener(Event::TOUCH, [this](Event& ev) {
    auto* te = dynamic_cast<TouchEvent*>(&ev);
    if (!te) return;
    auto touches = te->getTouches(this);
    // Only the first touch listed is looked at, and its begin and move phases are ignored.
    if (touches.empty() || touches.front().phase != TouchPhase::Ended) return;
    auto keep = sharedSelf(this);
    close();
  });
}

void PopupHint::open() {
  PopupAbstract::open();
  fadeIn();
}

void PopupHint::close() { fadeOutAndClose(); }

void PopupHint::removeListeners() {
  if (touchListener_) removeEventListener(Event::TOUCH, touchListener_);
  // A zero id marks the listener as gone, so a second call skips the removal.
  touchListener_ = 0;
  PopupAbstract::removeListeners();
}

void PopupHint::stage_removedFromStageHandler(Event* e) {
  tween::killTweensOf(this);
  PopupAbstract::stage_removedFromStageHandler(e);
}

}  // namespace orv
