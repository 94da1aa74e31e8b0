#pragma once
// Patrol directions of enemies and manual platforms.
#include <string_view>

namespace orv {

struct Direction {
  static constexpr std::string_view FORWARD = "forward";
  static constexpr std::string_view BACKWARD = "backward";
};

}  // namespace orv
