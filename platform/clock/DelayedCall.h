#pragma once
#include <functional>

#include "platform/core/Animatable.h"

namespace orv::platform {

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

}  // namespace orv::platform
