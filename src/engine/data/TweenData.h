#pragma once
// A looping tween of a state picture or a planet's body: target offset (design units, y up),
// scale, rotation in degrees, alpha, time and delay in seconds, easing name, yoyo, run count.
#include <cstdint>
#include <string>

namespace orv {

struct TweenData {
  std::int32_t x = 0;
  std::int32_t y = 0;
  double scale = 0;
  double rotate = 0;
  double alpha = 0;
  double time = 0;
  double delay = 0;
  std::string transition = "linear";
  bool reverse = false;
  std::uint32_t repeat = 0;  // 0: endless

  TweenData(double x_, double y_, double scale_, double rotate_, double alpha_, double time_, double delay_ = 0,
            std::string transition_ = "linear", bool reverse_ = false, double repeat_ = 0);

  std::string toString() const;
};

}  // namespace orv
