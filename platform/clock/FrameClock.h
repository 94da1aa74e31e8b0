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
#include "platform/clock/DelayedCall.h"
#include "platform/clock/Tween.h"
#include "platform/core/Animatable.h"

namespace orv::platform {

class FrameClock : public Animatable {
 public:
  // The frame clock of the run (a part of the run context): the application advances it and the game puts its
  // animations on it.
  static FrameClock& main();
  ~FrameClock() override;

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
  std::size_t size() const;

 private:
  struct Entry {
    std::weak_ptr<Animatable> weak;
    AnimatablePtr strong;  // set for tweens and calls the clock made (or was given)
    const Animatable* raw;
    Tween* tween = nullptr;       // the same object, when it is a framework tween
    DelayedCall* call = nullptr;  // the same object, when it is a delayed call
    bool removed = false;         // left the clock; dropped when no advance is running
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
  std::size_t dropped_ = 0;       // entries marked removed, still in the list
  std::size_t calls_ = 0;         // delayed calls on the clock
  std::uint64_t generation_ = 0;  // bumped by purge so an advance in flight stops at once
};

}  // namespace orv::platform
