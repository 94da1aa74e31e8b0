#pragma once
// The display-object side of tween targets, in a file of its own so that plain-value tweens link
// without any display code.
#include <string_view>

#include "platform/PlatformFwd.h"

namespace orv::platform::tween {

// Reads or writes a display object's property by name ("x", "y", "scaleX", "scaleY", "scale",
// "rotation", "rotationDegrees", "alpha", "width", "height", "pivotX", "pivotY", "visible");
// false for any other name.
bool displayGet(const DisplayObject& d, std::string_view name, double& out);
bool displaySet(DisplayObject& d, std::string_view name, double v);

}  // namespace orv::platform::tween
