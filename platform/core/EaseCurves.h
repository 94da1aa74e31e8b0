#pragma once
// The easing curves that the tweening library and the frame clock's transitions both name: one
// definition each, so both engines give the same values.
#include <cmath>
#include <numbers>

namespace orv::platform::curves {

inline constexpr double kBack = 1.70158;
inline constexpr double kElasticPeriod = 0.3;

inline double backIn(double t) { return t * t * ((kBack + 1.0) * t - kBack); }
inline double backOut(double t) {
  t -= 1.0;
  return t * t * ((kBack + 1.0) * t + kBack) + 1.0;
}

inline double elasticIn(double t) {
  if (t == 0.0 || t == 1.0) return t;
  constexpr double s = kElasticPeriod / 4.0;
  t -= 1.0;
  return -(std::pow(2.0, 10.0 * t) * std::sin((t - s) * 2.0 * std::numbers::pi / kElasticPeriod));
}
inline double elasticOut(double t) {
  if (t == 0.0 || t == 1.0) return t;
  constexpr double s = kElasticPeriod / 4.0;
  return std::pow(2.0, -10.0 * t) * std::sin((t - s) * 2.0 * std::numbers::pi / kElasticPeriod) + 1.0;
}

inline double bounceOut(double t) {
  constexpr double s = 7.5625, p = 2.75;
  if (t < 1.0 / p) return s * t * t;
  if (t < 2.0 / p) {
    t -= 1.5 / p;
    return s * t * t + 0.75;
  }
  if (t < 2.5 / p) {
    t -= 2.25 / p;
    return s * t * t + 0.9375;
  }
  t -= 2.625 / p;
  return s * t * t + 0.984375;
}
inline double bounceIn(double t) { return 1.0 - bounceOut(1.0 - t); }

}  // namespace orv::platform::curves
