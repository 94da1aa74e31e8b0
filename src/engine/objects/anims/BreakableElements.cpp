/*
 * Drives pieces through a cycle of timed steps: newCycle places and restores them, startDrift lets
 * them move, breakApart scatters and fades them, and a last wait leads back to newCycle. Each step
 * schedules the next, so only init has to start the chain. The drift itself happens in advanceTime
 * while isAnimating_ is set. Removal from the stage stops the drift and the tweens.
 */
#include "engine/objects/anims/BreakableElements.h"

#include <cmath>

#include "platform/clock/Timers.h"
#include "platform/tween/Tweens.h"

namespace orv {

using namespace platform;

BreakableElements::BreakableElements(const std::string& id, Point tileIndices, int offsetZ, const IsoLayerPtr& layer,
                                     std::vector<Position> positionsArr, double delay, const std::string& type,
                                     bool autoUpdate_, bool visible)
    : IsoDisplayObject(id, tileIndices, offsetZ, layer, delay, type, autoUpdate_, visible),
      positions_arr_(std::move(positionsArr)) {}

BreakableElements::~BreakableElements() = default;

// Used both before the drift and after the break. A delay of 2.5 seconds gives 2.5 * 1000 + 3000 =
// 5500 ms.
double BreakableElements::waitMs() const {
  // A delay that is not a number adds nothing.
  return (std::isfinite(delay_) ? delay_ : 0.0) * 1000 + FIXED_WAIT_MS;
}

TimerId BreakableElements::later(double ms, void (BreakableElements::*step)()) {
  // The timer holds the object weakly, so a pending step neither keeps it alive nor runs after
  // disposal.
  std::weak_ptr<IsoDisplayObject> weak = selfIso();
  return setTimeout(
      [weak, step] {
        auto self = std::static_pointer_cast<BreakableElements>(weak.lock());
        if (self && !self->isDisposed()) (self.get()->*step)();
      },
      ms, this);
}

void BreakableElements::init(Event* e) {
  IsoDisplayObject::init(e);
  newCycle();
}

void BreakableElements::newCycle() {
  // Without places the pieces keep their place and do not drift.
  if (!positions_arr_.empty()) {
    positionInArr_ = drawOtherIndex(positions_arr_.size(), positionInArr_, random_);
    const Position& p = positions_arr_[positionInArr_];
    // Positions and speeds are doubled from design units, so a listed speed of 1.5 moves 3 units
    // per frame.
    isoPt_.x = p.pos.x * 2;
    isoPt_.y = p.pos.y * 2;
    speedX_ = p.speed.x * 2;
    speedY_ = p.speed.y * 2;
    breakDelay_ = p.breakDelay;
  }
  setPosition();
  for (auto& piece : content_arr_) {
    if (!piece) continue;
    // A tween still running would overwrite the values reset below.
    tween::killTweensOf(piece);
    piece->setPosition(0, 0);
    piece->setAlpha(1);
    piece->setRotation(0);
  }
  isAnimating_ = false;
  delaySetTimeout_ = later(waitMs(), &BreakableElements::startDrift);
}

void BreakableElements::startDrift() {
  isAnimating_ = true;
  // Without places breakDelay_ stays 0 and the break follows on the next timer.
  breakTimeout_ = later(static_cast<double>(breakDelay_) * 1000, &BreakableElements::breakApart);
}

void BreakableElements::breakApart() {
  breakTimeout_ = 0;
  for (auto& piece : content_arr_) {
    if (!piece) continue;
    // With random values from 0 up to 1, t lies between 1.5 and 2.5 seconds, so with a delay of
    // zero or more the tweens end before the next cycle.
    const double t = 1.5 + random_();
    // Each offset falls between -100 and 100; a draw of 0.75 gives (75 - 50) * 2 = 50.
    const double x = (random_() * 100 - 50) * 2;
    const double y = (random_() * 100 - 50) * 2;
    const double degrees = random_() * 30 - 15;
    tween::to(piece, t, {{"x", x}, {"y", y}, {"rotationDegrees", degrees}});
    // The fade fills the last quarter of the flight: for t = 2 it starts after 1.5 seconds and
    // lasts 0.5.
    tween::to(piece, t / 4, {{"alpha", 0}}, {.delay = 3 * t / 4});
  }
  // isAnimating_ stays set, so the drift goes on until newCycle clears it.
  delaySetTimeout_ = later(waitMs(), &BreakableElements::newCycle);
}

void BreakableElements::advanceTime(double time) {
  // The drift is per frame, whatever the frame's length.
  if (isAnimating_) {
    isoPt_.x += speedX_;
    isoPt_.y += speedY_;
  }
  IsoDisplayObject::advanceTime(time);
}

void BreakableElements::stage_removedFromStageHandler(Event* e) {
  auto keep = selfIso();
  isAnimating_ = false;
  for (auto& piece : content_arr_)
    if (piece) tween::killTweensOf(piece);
  breakTimeout_ = 0;
  IsoDisplayObject::stage_removedFromStageHandler(e);
}

}  // namespace orv
