/*
 * Moves properties of a display object from their values at the start of the first run to given
 * end values, along a named transition. The channels are only recorded at first; each advance
 * spends its seconds on the pending wait, then on the run, and carries what is left into the next
 * run. The target is held weakly, so its death or disposal ends the tween without onComplete.
 */
#include "platform/clock/Tween.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/Log.h"
#include "platform/display/DisplayObject.h"

namespace orv::platform {
namespace {

// Times summed frame by frame drift by a few ulps; a run that is this close to its end is over.
constexpr double kEps = 1e-9;
// A long frame of a short repeating tween runs at most this many runs in one advance.
constexpr int kMaxRunsPerAdvance = 10000;

// NaN, infinite and negative times count as 0, so the waits and the run length stay finite.
double nonNegative(double v) { return std::isfinite(v) && v > 0 ? v : 0.0; }

double readProp(const DisplayObject& t, Tween::Prop p) {
  switch (p) {
    case Tween::Prop::X:
      return t.x();
    case Tween::Prop::Y:
      return t.y();
    case Tween::Prop::ScaleX:
      return t.scaleX();
    case Tween::Prop::ScaleY:
      return t.scaleY();
    case Tween::Prop::Rotation:
      return t.rotation();
    case Tween::Prop::Alpha:
      return t.alpha();
  }
  return 0;
}

void writeProp(DisplayObject& t, Tween::Prop p, double v) {
  switch (p) {
    case Tween::Prop::X:
      t.setX(v);
      break;
    case Tween::Prop::Y:
      t.setY(v);
      break;
    case Tween::Prop::ScaleX:
      t.setScaleX(v);
      break;
    case Tween::Prop::ScaleY:
      t.setScaleY(v);
      break;
    case Tween::Prop::Rotation:
      t.setRotation(v);
      break;
    case Tween::Prop::Alpha:
      t.setAlpha(v);
      break;
  }
}

}  // namespace

Tween::Tween(const DisplayObjectPtr& target, double time, const std::string& transition)
    : target_(target),
      targetRaw_(target.get()),
      totalTime_(nonNegative(time)),
      transition_(transitionByName(transition)) {}

// A second call for the same property replaces its end and keeps its start. Once the tween has
// started, a new channel must read its start here, because readStartValues does not run again.
void Tween::animate(Prop p, double endValue) {
  for (auto& c : channels_) {
    if (c.prop == p) {
      c.end = endValue;
      return;
    }
  }
  Channel c{p, 0, endValue};
  if (started_) {
    if (auto t = target_.lock()) c.start = readProp(*t, p);
  }
  channels_.push_back(c);
}

bool Tween::isComplete() const { return complete_; }

void Tween::readStartValues(DisplayObject& target) {
  for (auto& c : channels_) {
    c.start = readProp(target, c.prop);
    if (roundToInt && c.prop == Prop::Rotation) {
      // Turn by at most half a circle: bring the difference into [-pi, pi].
      constexpr double tau = 2 * std::numbers::pi;
      // From 3 to -3 radians, d is -6, which becomes about 0.283, so the end moves to about 3.283.
      double d = std::fmod(c.end - c.start, tau);
      if (d > std::numbers::pi) d -= tau;
      if (d < -std::numbers::pi) d += tau;
      c.end = c.start + d;
    }
  }
}

void Tween::apply(DisplayObject& target) {
  // A run of no length counts as finished, which avoids dividing by zero.
  const double ratio = totalTime_ > 0 ? std::clamp(currentTime_ / totalTime_, 0.0, 1.0) : 1.0;
  progress_ = transition_(reversed_ ? 1.0 - ratio : ratio);
  for (const auto& c : channels_) writeProp(target, c.prop, c.start + (c.end - c.start) * progress_);
}

void Tween::advanceTime(double seconds) {
  if (complete_ || !(seconds > 0)) return;
  if (!waitArmed_) {
    wait_ = nonNegative(delay);
    waitArmed_ = true;
  }
  double left = seconds;
  for (int run = 0; run < kMaxRunsPerAdvance; ++run) {
    if (wait_ > 0) {
      const double w = std::min(wait_, left);
      wait_ -= w;
      left -= w;
      if (wait_ > kEps) return;
      wait_ = 0;
    }
    // The lock keeps the target alive through this pass, even if a callback lets go of its last
    // other owner.
    auto target = target_.lock();
    if (!target || target->isDisposed()) {
      complete_ = true;  // silently: nobody is left to hear about it
      return;
    }
    ORV_ASSERT(target.get() == targetRaw_);
    if (!started_) {
      started_ = true;
      readStartValues(*target);
      if (onStart) onStart();
      if (complete_ || target->isDisposed()) return;
    }
    const double used = std::min(totalTime_ - currentTime_, left);
    currentTime_ += used;
    left -= used;
    const bool runEnded = currentTime_ >= totalTime_ - kEps;
    // Snapping makes the ratio exactly 1, so the last step does not stop a rounding error short.
    if (runEnded) currentTime_ = totalTime_;
    apply(*target);
    if (onUpdate) onUpdate();
    if (complete_ || !runEnded) return;

    ++runsDone_;
    if (repeatCount != 0 && runsDone_ >= std::max(1, repeatCount)) {
      // Set before onComplete, so the callback already sees the tween as complete. A negative
      // repeatCount runs once.
      complete_ = true;
      if (onComplete) onComplete();
      return;
    }
    currentTime_ = 0;
    reversed_ = reverse && (runsDone_ % 2 == 1);
    wait_ = nonNegative(repeatDelay);
    if (onRepeat) onRepeat();
    if (complete_ || left <= 0) return;
    // Such a run uses up no time, so left would never shrink and the loop would spin to its cap.
    if (totalTime_ + wait_ <= kEps) return;  // a run of no length: one per advance
  }
}

}  // namespace orv::platform
