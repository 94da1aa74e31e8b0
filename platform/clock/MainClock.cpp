/*
 * Holds the one shared frame clock, constructed on the first call.
 */
#include "platform/clock/FrameClock.h"

namespace orv::platform {

FrameClock& FrameClock::main() {
  static FrameClock clock;
  return clock;
}

}  // namespace orv::platform
