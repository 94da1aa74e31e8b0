#include "platform/clock/DelayedCall.h"

#include <algorithm>
#include <cmath>

namespace orv::platform {
namespace {
constexpr double kEps = 1e-9;
constexpr int kMaxCallsPerAdvance = 10000;
}  // namespace

DelayedCall::DelayedCall(std::function<void()> call, double delay)
    : call_(std::move(call)), delay_(std::isfinite(delay) && delay > 0 ? delay : 0.0) {}

bool DelayedCall::isComplete() const { return complete_; }

void DelayedCall::advanceTime(double seconds) {
  if (complete_ || !(seconds > 0)) return;
  currentTime_ += seconds;
  for (int i = 0; i < kMaxCallsPerAdvance && currentTime_ >= delay_ - kEps; ++i) {
    currentTime_ = std::max(0.0, currentTime_ - delay_);
    ++runsDone_;
    // Marked before the call, so a call that asks whether it is done gets the truth.
    if (repeatCount != 0 && runsDone_ >= std::max(1, repeatCount)) complete_ = true;
    if (call_) call_();
    if (complete_) return;
    if (delay_ <= kEps) {  // without a delay: once per advance, never a busy loop
      currentTime_ = 0;
      return;
    }
  }
}

}  // namespace orv::platform
