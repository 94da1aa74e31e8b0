#pragma once
// The two scene ids of a level.
#include <string_view>

namespace orv {

struct SceneName {
  static constexpr std::string_view SCENE1 = "scene1";
  static constexpr std::string_view SCENE2 = "scene2";
};

}  // namespace orv
