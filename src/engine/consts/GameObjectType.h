#pragma once
// Type phrases of the placed objects that the rules and the level reader tell apart.
#include <string_view>

namespace orv {

struct GameObjectType {
  static constexpr std::string_view HERO = "game object - hero";
  static constexpr std::string_view OPPONENT = "game object - opponent";
  static constexpr std::string_view SWITCH = "game object - switch";
  static constexpr std::string_view TRAP = "game object - trap";
  static constexpr std::string_view TELEPORT = "game object - teleport";
};

}  // namespace orv
