#pragma once
#include <string>

namespace orv::platform {

// Named transitions: "linear", "easeIn", "easeOut", "easeInOut", "easeOutIn", "easeInBack",
// "easeOutBack", "easeInOutBack", "easeOutInBack", "easeInElastic", "easeOutElastic",
// "easeInOutElastic", "easeOutInElastic", "easeInBounce", "easeOutBounce", "easeInOutBounce",
// "easeOutInBounce". Unknown names fall back to "linear".
using TransitionFn = double (*)(double ratio);
TransitionFn transitionByName(const std::string& name);

}  // namespace orv::platform
