#pragma once
// Layer ids. Note that OBJECTS is the walkable tile layer "bkgn".
#include <string_view>

namespace orv {

struct LayerName {
  static constexpr std::string_view OBJECTS = "bkgn";
  static constexpr std::string_view BKGN = "background";
  static constexpr std::string_view PARALLAX = "parallax";
};

}  // namespace orv
