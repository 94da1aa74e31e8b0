#pragma once
// Empties every clock and timer list, for a test that runs several cases on fresh time (test_main's
// guard does all of this and more around every test), and moves them by hand.
#include "core/SoundController.h"
#include "platform/armature/WorldClock.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "platform/tween/Tweens.h"

namespace orv::test {

inline void resetClocks() {
  platform::tween::killAll(false);
  platform::Timers::instance().reset();
  platform::FrameClock::main().purge();
  platform::WorldClock::clock()->clear();
}

// One frame of `dt` seconds on the clocks a board drives by hand: the timers, the frame clock,
// then the tweens (the board advances its own objects after).
inline void advanceClocks(double dt) {
  platform::Timers::instance().advanceBy(dt * 1000);
  platform::FrameClock::main().advanceTime(dt);
  platform::tween::advanceAll(dt);
}

// The clocks and the sound channels, which hold what a case played.
inline void resetTime() {
  resetClocks();
  SoundController::shutdown();
}

}  // namespace orv::test
