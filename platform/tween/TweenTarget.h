#pragma once
#include <string_view>

namespace orv::platform::tween {

// An object whose named numeric properties a tween can read and write. Unknown names return
// false and are left out of the tween.
class TweenTarget {
 public:
  virtual ~TweenTarget() = default;
  virtual bool tweenGet(std::string_view name, double& out) const = 0;
  virtual bool tweenSet(std::string_view name, double value) = 0;
};

}  // namespace orv::platform::tween
