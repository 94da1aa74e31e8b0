/*
 * Shows a block that a horizontal swipe turns, with the rotation drawn as frames of an animation.
 * angle_ is the one source of truth: touches and the snap tween change it, and redraw derives the
 * frame from it and dispatches CHANGE. Releasing the finger starts snap, which settles on a
 * quarter turn and shortly afterwards dispatches a second CHANGE carrying COMPLETE. The tween and
 * the timer hold weak pointers, so neither keeps the block alive.
 */
#include "engine/objects/superObjects/totem/Block.h"

#include <algorithm>
#include <cmath>

#include "core/SoundController.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "platform/tween/Tweens.h"
#include "view/misc/MovieClipExtended.h"

namespace orv {

using namespace platform;

Block::Block(const std::string& id_, std::vector<std::string> listenersArr, const std::string& prefix, Point offset,
             std::uint32_t height, std::uint32_t width, unsigned fps, const std::string& hAlign,
             const std::string& vAlign, double scale, std::vector<std::string> eyes)
    : id(id_), h(height), w(width), listeners(std::move(listenersArr)), eyesArr(std::move(eyes)) {
  // One sequence per quarter turn. An empty prefix would match every texture.
  std::vector<TexturePtr> one;
  if (assets() && !prefix.empty()) one = assets()->getTextures(prefix);
  std::vector<TexturePtr> frames;
  // The same textures serve each quarter: 10 textures give 40 frames, hence 9 degrees per frame.
  for (int i = 0; i < 4; ++i) frames.insert(frames.end(), one.begin(), one.end());
  mc_ = addMovieClip("", frames, offset, fps, hAlign, vAlign, scale, false, false, true);
  addChildAt(mc_, 0);
  Rectangle b = mc_->getBounds(mc_.get());
  mc_->setPivotX(b.x);
  // The pivot is the left edge at mid-height, not the centre; showEyes uses the same rule for its
  // picture.
  mc_->setPivotY(b.y + b.height / 2);
  mc_->stop();
  // Without frames every angle shows frame 0.
  degPerFrame_ = frames.empty() ? 0 : 360.0 / static_cast<double>(frames.size());
  // The frame is only ever set by hand.
  FrameClock::main().remove(mc_.get());
}

// Covers a block destroyed without a removal from the stage, where its timers would otherwise be
// cleared.
Block::~Block() { Timers::instance().clearTimeoutsOf(this); }

void Block::init(Event* e) {
  AbstractSprite::init(e);
  mc_->addEventListener(
      Event::TOUCH,
      [this](Event& ev) {
        if (auto* te = dynamic_cast<TouchEvent*>(&ev)) touchHandler(*te);
      },
      this);
}

// Activation fades in over 0.5 s, while deactivation dims at once. The fade needs a shared owner,
// so this cannot be called with true from the constructor.
void Block::setActive(bool v) {
  active_ = v;
  if (v)
    tween::to(sharedSelf<DisplayObject>(this), 0.5, {{"alpha", 1}}, {.ease = "Linear.easeNone"});
  else
    setAlpha(0.5);
}

void Block::touchHandler(TouchEvent& e) {
  // A swipe on a block never pans the camera nor reaches the totem, active or not.
  e.stopPropagation();
  const auto& touches = e.allTouches();
  if (!active_ || touches.size() != 1) return;
  const Touch& t = touches.front();
  switch (t.phase) {
    case TouchPhase::Began:
      swipeStarted_ = false;
      break;
    case TouchPhase::Moved:
      // The start sound waits for the first movement, so a mere tap stays silent, yet its release
      // still snaps and leads to COMPLETE.
      if (!swipeStarted_) {
        SoundController::soundsFX().play("sStartTotem");
        swipeStarted_ = true;
      }
      turnBy(t.getMovement(this).x);
      break;
    case TouchPhase::Ended:
      snap();
      break;
    default:
      break;
  }
}

// Corrects by a single turn, so the input must lie from -360 up to but not including 720. The
// second test is not an else: a tiny negative angle plus 360 can round to exactly 360, which must
// become 0.
double Block::wrap(double a) {
  if (a < 0) a += 360;
  if (a >= 360) a -= 360;
  return a;
}

void Block::turnBy(double dx) {
  // A NaN would pass through the clamp and stay in angle_ for good.
  if (!std::isfinite(dx)) return;
  // One unit of movement is one degree, limited per event to MAX_SPEED either way.
  angle_ = wrap(angle_ + std::clamp(dx, -MAX_SPEED, MAX_SPEED));
  redraw();
}

void Block::redraw(const std::string& state) {
  angle_ = wrap(angle_);
  if (mc_ && degPerFrame_ > 0 && mc_->numFrames() > 0) {
    const int last = mc_->numFrames() - 1;
    // At 9 degrees per frame, 95 degrees gives frame 10. The minimum guards against rounding past
    // the last frame.
    mc_->setCurrentFrame(std::min(last, static_cast<int>(std::floor(angle_ / degPerFrame_))));
  }
  // A listener may release the block during the dispatch, so it is held until the call returns.
  auto keep = shared_from_this();
  dispatchEventWith(Event::CHANGE, false, Change{angle_, state});
}

void Block::snap() {
  auto self = sharedSelf(this);
  // Halves round up: 45 goes to 90.
  const double target = std::floor(angle_ / 90 + 0.5) * 90;
  // The custom target is registered under the block's DisplayObject address, so that killing the
  // tweens of this block also finds the snap.
  const void* key = static_cast<const DisplayObject*>(this);
  tween::killTweensOf(this);
  std::weak_ptr<Block> weak = self;
  auto target_ = tween::Target::custom(self,
                                       {{"angle",
                                         {[weak] {
                                            auto b = weak.lock();
                                            return b ? b->angle_ : 0.0;
                                          },
                                          [weak](double v) {
                                            if (auto b = weak.lock()) b->angle_ = v;
                                          }}}},
                                       key);
  tween::to(target_, SNAP_TIME, {{"angle", target}},
            {.ease = "Linear.easeNone",
             .onUpdate =
                 [weak] {
                   if (auto b = weak.lock(); b && !b->isDisposed()) b->redraw();
                 },
             .onComplete =
                 [weak] {
                   auto b = weak.lock();
                   if (!b || b->isDisposed()) return;
                   // Rounded again to remove any fraction the tween left, so listeners receive an
                   // exact quarter turn.
                   b->angle_ = std::floor(b->angle_ / 90 + 0.5) * 90;
                   b->redraw();
                   setTimeout(
                       [weak] {
                         if (auto b = weak.lock(); b && !b->isDisposed()) b->redraw(COMPLETE);
                       },
                       COMPLETE_DELAY_MS, b.get());
                 }});
}

void Block::showEyes(const std::string& textureName) {
  // Drops the previous picture first, so at most one is kept.
  hideEyes();
  eye_ = addImage(textureName, 0, 0, "left", "top", 1);
  Rectangle b = eye_->getBounds(eye_.get());
  eye_->setPivotX(b.x);
  eye_->setPivotY(b.y + b.height / 2);
  eye_->setAlpha(0);
  addChild(eye_);
  tween::to(eye_, 0.5, {{"alpha", 1}});
}

void Block::hideEyes() {
  if (!eye_) return;
  // The fade is ended before its picture is removed and released; without a picture the method has
  // already returned.
  tween::killTweensOf(eye_);
  eye_->removeFromParent(true);
  eye_.reset();
}

void Block::stage_removedFromStageHandler(Event* e) {
  // Holds the block through the base handler, which runs after its own animation, tweens and
  // timers are stopped.
  auto keep = shared_from_this();
  if (mc_) FrameClock::main().remove(mc_.get());
  // The snap and its 10 ms "complete" must not run on a block that is gone.
  tween::killTweensOf(this);
  if (eye_) tween::killTweensOf(eye_);
  Timers::instance().clearTimeoutsOf(this);
  AbstractSprite::stage_removedFromStageHandler(e);
}

}  // namespace orv
