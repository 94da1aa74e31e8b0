#include "view/popups/PopupAbstract.h"

#include "core/Globals.h"
#include "platform/app/Application.h"
#include "platform/clock/FrameClock.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/tween/Tweens.h"

namespace orv {

using namespace platform;

void PopupAbstract::init(Event* e) {
  AbstractSprite::init(e);
  makeLayout();
  open();
}

void PopupAbstract::makeLayout() {
  const double g = Globals::scaleFactor() > 0 ? Globals::scaleFactor() : 1;
  const double w = Globals::screenWidth() / g, h = Globals::screenHeight() / g;
  bkgn_ = make<Quad>(w, h, 0x1A1C20);
  bkgn_->setPosition(-w / 2, -h / 2);
  bkgn_->setAlpha(0.65);
  // Takes every touch that no control of the popup takes.
  bkgn_->setTouchable(true);
  addChild(bkgn_);
}

void PopupAbstract::close() {
  if (closed_ || isDisposed()) return;
  closed_ = true;
  auto keep = sharedSelf(this);  // the handlers may tear the opener, and with it this popup, down
  dispatchEventWith(CLOSE, true);
  removeFromParent(true);
  if (!isDisposed()) dispose();
}

void PopupAbstract::fadeIn() {
  tween::MotionOptions opt;
  opt.delay = 0.5;
  opt.ease = "Linear.easeNone";
  tween::to(sharedSelf<AbstractSprite>(this), 0.5, {{"alpha", 1}}, opt);
}

void PopupAbstract::fadeOutAndClose() {
  if (closing_ || closed_ || isDisposed()) return;
  closing_ = true;
  // A fade-in still waiting for its delay would start later and undo the fade-out.
  tween::killTweensOf(this);
  auto weak = weakSelf<AbstractSprite>(this);
  tween::MotionOptions opt;
  opt.ease = "Linear.easeNone";
  opt.onComplete = [weak] {
    if (auto p = std::static_pointer_cast<PopupAbstract>(weak.lock())) p->PopupAbstract::close();
  };
  tween::to(sharedSelf<AbstractSprite>(this), 0.5, {{"alpha", 0}}, opt);
}

void PopupAbstract::changeBkgnAlpha(double value, double time) {
  if (!bkgn_ || isDisposed()) return;
  FrameClock::main().tween(bkgn_, time, "linear")->fadeTo(value);
}

void PopupAbstract::addNativeAppListeners() {
  Application* app = Application::instance();
  if (!app || keyListener_) return;
  keyListener_ = app->stage().addEventListener(
      Event::KEY_DOWN, [this](Event& e) { nativeApp_KeyDownHandler(e); }, this);
}

void PopupAbstract::nativeApp_KeyDownHandler(Event& e) {
  auto* key = dynamic_cast<KeyboardEvent*>(&e);
  if (!key || key->keyCode() != KeyboardEvent::BACK) return;
  e.preventDefault();
  e.stopImmediatePropagation();
  close();
}

void PopupAbstract::removeListeners() {
  Application* app = Application::instance();
  if (app && keyListener_) app->stage().removeEventListener(Event::KEY_DOWN, keyListener_);
  keyListener_ = 0;
}

void PopupAbstract::stage_removedFromStageHandler(Event* e) {
  // Removed by its opener without close: a later close must do nothing.
  closed_ = true;
  removeListeners();
  // The back key listener lives on the stage, not on this popup: always released.
  PopupAbstract::removeListeners();
  if (bkgn_) FrameClock::main().removeTweens(bkgn_.get());
  AbstractSprite::stage_removedFromStageHandler(e);
}

}  // namespace orv
