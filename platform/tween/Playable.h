#pragma once
// What advanceAll runs: a property tween, a delayed call or a timeline.
#include <cstdint>

#include "platform/PlatformFwd.h"

namespace orv::platform::tween {

class Playable {
 public:
  enum class Kind { Tween, DelayedCall, Timeline };
  virtual ~Playable() = default;

  Kind kind() const { return kind_; }
  // Neither finished nor killed.
  bool isActive() const { return !killed_ && !done_; }
  // Stops where it is, without a callback.
  void kill() { killed_ = true; }
  // Jumps to the end state and runs the completion, once; nothing when no longer active.
  virtual void complete() = 0;
  // Moves on by `seconds` (advanceAll calls this once a frame).
  virtual void advance(double seconds) = 0;
  // Order of creation, for killAll.
  std::uint64_t serial() const { return serial_; }

 protected:
  explicit Playable(Kind k) : kind_(k) {}
  Kind kind_;
  bool killed_ = false, done_ = false, started_ = false;
  double time_ = 0;  // seconds advanced so far

 private:
  friend void registerPlayable(const PlayablePtr& p);
  std::uint64_t serial_ = 0;
};

}  // namespace orv::platform::tween
