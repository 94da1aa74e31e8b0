#pragma once
// Ids of well-known game objects.
#include <string_view>

namespace orv {

struct GameObjectsName {
  static constexpr std::string_view HERO = "hero";
};

}  // namespace orv
