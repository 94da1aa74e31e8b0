#pragma once
#include "platform/PlatformFwd.h"

namespace orv::platform {

// Anything the frame clock advances.
class Animatable {
 public:
  virtual ~Animatable() = default;
  virtual void advanceTime(double seconds) = 0;
};

}  // namespace orv::platform
