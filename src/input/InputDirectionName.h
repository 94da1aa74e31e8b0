#pragma once
// The direction words of the touch input.
namespace orv {

struct InputDirectionName {
  static constexpr const char* UP = "up";
  static constexpr const char* DOWN = "down";
  static constexpr const char* LEFT = "left";
  static constexpr const char* RIGHT = "right";
  static constexpr const char* NULL_ = "null";
};

}  // namespace orv
