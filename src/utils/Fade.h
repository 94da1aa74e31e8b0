#pragma once
// A linear fade with the tweening library that shows the object while it fades in and hides it
// when its alpha reaches 0.
#include <memory>

#include "platform/PlatformFwd.h"
#include "platform/display/DisplayObject.h"

namespace orv {

void fadeAuto(const platform::DisplayObjectPtr& target, double alpha, double seconds,
              const char* ease = "Linear.easeNone");

}  // namespace orv
