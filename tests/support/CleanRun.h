#pragma once
// The one guard of a test's process-wide state: it starts from and leaves behind a process in
// which no run has happened (no application, empty clocks and timers, no scenes, no open store,
// no shared asset manager, the log going to the standard error stream). test_main wraps every
// test in one; the fuzz target wraps every input.
#include "GameState.h"
#include "platform/app/ProcessState.h"

namespace orv::test {

class CleanRun {
 public:
  CleanRun() { reset(); }
  ~CleanRun() { reset(); }
  CleanRun(const CleanRun&) = delete;
  CleanRun& operator=(const CleanRun&) = delete;

  static void reset() {
    // The game's objects go while the platform they stand on still exists.
    resetGameState();
    platform::resetProcessState();
  }
};

}  // namespace orv::test
