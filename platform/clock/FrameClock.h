#pragma once
// The frame clock: advances registered animatables once a frame and runs the framework's own
// tweens and delayed calls. Animatables are held weakly (dead ones are skipped and dropped),
// framework tweens and delayed calls strongly until they complete. Entries added during an
// advance first run on the next one; one removed during an advance does not run in it any more;
// a purge during an advance ends that advance at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/PlatformFwd.h"
#include "platform/core/Animatable.h"

namespace orv::platform {

// Named transitions: "linear", "easeIn", "easeOut", "easeInOut", "easeOutIn", "easeInBack",
// "easeOutBack", "easeInOutBack", "easeOutInBack", "easeInElastic", "easeOutElastic",
// "easeInOutElastic", "easeOutInElastic", "easeInBounce", "easeOutBounce", "easeInOutBounce",
// "easeOutInBounce". Unknown names fall back to "linear".
using TransitionFn = double (*)(double ratio);
TransitionFn transitionByName(const std::string& name);

// A framework tween of display-object properties (x, y, scaleX, scaleY, rotation, alpha).
class Tween : public Animatable {
 public:
  enum class Prop { X, Y, ScaleX, ScaleY, Rotation, Alpha };
  Tween(const DisplayObjectPtr& target, double time, const std::string& transition = "linear");

  void animate(Prop p, double endValue);
  void moveTo(double x, double y) { animate(Prop::X, x); animate(Prop::Y, y); }
  void scaleTo(double s) { animate(Prop::ScaleX, s); animate(Prop::ScaleY, s); }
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
  const DisplayObject* targetRaw() const { return targetRaw_; }
  double totalTime() const { return totalTime_; }
  double currentTime() const { return currentTime_; }

 private:
  struct Channel { Prop prop; double start = 0, end = 0; };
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

// A call after a delay in seconds, optionally repeated (repeatCount 0: without end).
class DelayedCall : public Animatable {
 public:
  DelayedCall(std::function<void()> call, double delay);
  void advanceTime(double seconds) override;
  bool isComplete() const;
  int repeatCount = 1;
  // Optional owner: removeDelayedCallsOf(owner) cancels it.
  const void* owner = nullptr;

 private:
  std::function<void()> call_;
  double delay_, currentTime_ = 0;
  int runsDone_ = 0;
  bool complete_ = false;
};

class FrameClock : public Animatable {
 public:
  // The one frame clock of the process: the application advances it and the game puts its
  // animations on it (defined in MainClock.cpp).
  static FrameClock& main();

  // Holds `a` weakly (a Tween or DelayedCall strongly); adding the same object twice keeps one.
  void add(const AnimatablePtr& a);
  void remove(const Animatable* a);
  bool contains(const Animatable* a) const;
  // Removes the framework tweens whose target is `target`.
  void removeTweens(const DisplayObject* target);
  bool containsTweens(const DisplayObject* target) const;
  void removeDelayedCallsOf(const void* owner);
  // Everything leaves the clock at once.
  void purge();

  // The clock keeps tweens and delayed calls it made alive itself until they complete.
  TweenPtr tween(const DisplayObjectPtr& target, double time, const std::string& transition = "linear");
  DelayedCallPtr delayCall(std::function<void()> call, double delay, const void* owner = nullptr);

  void advanceTime(double seconds) override;
  double elapsedTime() const { return elapsed_; }
  std::size_t size() const;

 private:
  struct Entry {
    std::weak_ptr<Animatable> weak;
    AnimatablePtr strong;  // set for tweens and calls the clock made (or was given)
    const Animatable* raw;
    Tween* tween = nullptr;         // the same object, when it is a framework tween
    DelayedCall* call = nullptr;    // the same object, when it is a delayed call
    bool removed = false;           // left the clock; dropped when no advance is running
  };
  // Marks entry i removed and forgets it in the indexes.
  void drop(std::size_t i);
  void compact();
  void compactIfWorthIt();
  int advancing_ = 0;
  std::vector<Entry> entries_;
  // Where each object's entry is, and how many tweens each target has: adding, removing and the
  // per-object clean-up of a large level cost the same whatever else is on the clock.
  std::unordered_map<const Animatable*, std::size_t> at_;
  std::unordered_map<const DisplayObject*, std::size_t> tweensOf_;
  std::size_t dropped_ = 0;  // entries marked removed, still in the list
  std::size_t calls_ = 0;    // delayed calls on the clock
  double elapsed_ = 0;
  std::uint64_t generation_ = 0;  // bumped by purge so an advance in flight stops at once
};

}  // namespace orv::platform
