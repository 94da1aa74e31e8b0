#pragma once
// Moves the clocks by hand, for a board that drives its own frames. Fresh time (between the cases
// of one test too) comes from the run's reset: CleanRun::reset().
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "platform/tween/Tweens.h"

namespace orv::test {

// One frame of `dt` seconds on the clocks a board drives by hand: the timers, the frame clock,
// then the tweens (the board advances its own objects after).
inline void advanceClocks(double dt) {
  platform::Timers::instance().advanceBy(dt * 1000);
  platform::FrameClock::main().advanceTime(dt);
  platform::tween::advanceAll(dt);
}

}  // namespace orv::test
