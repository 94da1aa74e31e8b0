#pragma once
// Axes of dragged platforms and locking tiles.
#include <string_view>

namespace orv {

struct Axis {
  static constexpr std::string_view X = "X";
  static constexpr std::string_view Y = "Y";
  static constexpr std::string_view Z = "Z";
};

}  // namespace orv
