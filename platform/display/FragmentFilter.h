#pragma once
// A filter applied to a display object when it is drawn.

namespace orv::platform {

class FragmentFilter {
 public:
  virtual ~FragmentFilter() = default;
};

}  // namespace orv::platform
