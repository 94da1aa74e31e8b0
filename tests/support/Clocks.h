#pragma once
// Empties every clock and timer list, for a test that runs several cases on fresh time.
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

}  // namespace orv::test
