#pragma once
// The one guard of a test's run: it starts from and leaves behind a process in which no run has
// happened (no application, empty clocks and timers, no scenes, no open store, no shared asset
// manager, the log going to the standard error stream), by ending the run's context. test_main
// wraps every test in one; the fuzz target wraps every input.
#include "platform/core/RunContext.h"

namespace orv::test {

class CleanRun {
 public:
  CleanRun() { reset(); }
  ~CleanRun() { reset(); }
  CleanRun(const CleanRun&) = delete;
  CleanRun& operator=(const CleanRun&) = delete;

  // Ends the run: a test whose cases each need a fresh run calls it between them.
  static void reset() { platform::RunContext::end(); }
};

}  // namespace orv::test
