#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/PlatformFwd.h"
#include "platform/clock/Transitions.h"
#include "platform/core/Animatable.h"

namespace orv::platform {

// A framework tween of display-object properties (x, y, scaleX, scaleY, rotation, alpha).
class Tween : public Animatable {
 public:
  enum class Prop { X, Y, ScaleX, ScaleY, Rotation, Alpha };
  Tween(const DisplayObjectPtr& target, double time, const std::string& transition = "linear");

  void animate(Prop p, double endValue);
  void moveTo(double x, double y) {
    animate(Prop::X, x);
    animate(Prop::Y, y);
  }
  void scaleTo(double s) {
    animate(Prop::ScaleX, s);
    animate(Prop::ScaleY, s);
  }
  void fadeTo(double a) { animate(Prop::Alpha, a); }
  void rotateTo(double radians) { animate(Prop::Rotation, radians); }

  double delay = 0;
  // Number of runs: 1 runs once, 0 runs without end.
  int repeatCount = 1;
  double repeatDelay = 0;
  // Every second run backwards.
  bool reverse = false;
  // When rotating, take the shorter way round.
  bool roundToInt = false;
  std::function<void()> onStart, onUpdate, onRepeat, onComplete;

  void advanceTime(double seconds) override;
  bool isComplete() const;
  DisplayObjectPtr target() const { return target_.lock(); }
  // The target's address, a key only (the clock counts and finds tweens by it): it may name an
  // object that is gone, and is never followed.
  const DisplayObject* targetRaw() const { return targetRaw_; }
  double totalTime() const { return totalTime_; }
  double currentTime() const { return currentTime_; }

 private:
  struct Channel {
    Prop prop;
    double start = 0, end = 0;
  };
  // The target, and its address fixed at construction: while the target lives both name it.
  std::weak_ptr<DisplayObject> target_;
  const DisplayObject* targetRaw_;
  double totalTime_, currentTime_ = 0, progress_ = 0;
  TransitionFn transition_;
  std::vector<Channel> channels_;
  bool started_ = false, reversed_ = false;
  int runsDone_ = 0;
  bool complete_ = false;
  // Time still to wait before the next run: `delay` before the first, `repeatDelay` later.
  double wait_ = 0;
  bool waitArmed_ = false;

  void readStartValues(DisplayObject& target);
  void apply(DisplayObject& target);
};

}  // namespace orv::platform
