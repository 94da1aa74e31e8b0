#include <cmath>
#include <numbers>
#include <string>
#include <unordered_map>

#include "platform/clock/FrameClock.h"

namespace orv::platform {
namespace {

constexpr double kBack = 1.70158;
constexpr double kElasticPeriod = 0.3;

double linear(double r) { return r; }
double easeIn(double r) { return r * r * r; }
double easeOut(double r) {
  const double inv = r - 1.0;
  return inv * inv * inv + 1.0;
}
double easeInBack(double r) { return r * r * ((kBack + 1.0) * r - kBack); }
double easeOutBack(double r) {
  const double inv = r - 1.0;
  return inv * inv * ((kBack + 1.0) * inv + kBack) + 1.0;
}
double easeInElastic(double r) {
  if (r == 0.0 || r == 1.0) return r;
  const double s = kElasticPeriod / 4.0;
  const double inv = r - 1.0;
  return -std::pow(2.0, 10.0 * inv) * std::sin((inv - s) * (2.0 * std::numbers::pi) / kElasticPeriod);
}
double easeOutElastic(double r) {
  if (r == 0.0 || r == 1.0) return r;
  const double s = kElasticPeriod / 4.0;
  return std::pow(2.0, -10.0 * r) * std::sin((r - s) * (2.0 * std::numbers::pi) / kElasticPeriod) + 1.0;
}
double easeOutBounce(double r) {
  constexpr double s = 7.5625, p = 2.75;
  if (r < 1.0 / p) return s * r * r;
  if (r < 2.0 / p) {
    r -= 1.5 / p;
    return s * r * r + 0.75;
  }
  if (r < 2.5 / p) {
    r -= 2.25 / p;
    return s * r * r + 0.9375;
  }
  r -= 2.625 / p;
  return s * r * r + 0.984375;
}
double easeInBounce(double r) { return 1.0 - easeOutBounce(1.0 - r); }

// The first half plays `a` squeezed into [0, 0.5], the second half `b` into [0.5, 1].
template <TransitionFn A, TransitionFn B>
double combined(double r) {
  return r < 0.5 ? 0.5 * A(r * 2.0) : 0.5 * B(r * 2.0 - 1.0) + 0.5;
}

}  // namespace

TransitionFn transitionByName(const std::string& name) {
  static const std::unordered_map<std::string, TransitionFn> table = {
      {"linear", linear},
      {"easeIn", easeIn},
      {"easeOut", easeOut},
      {"easeInOut", combined<easeIn, easeOut>},
      {"easeOutIn", combined<easeOut, easeIn>},
      {"easeInBack", easeInBack},
      {"easeOutBack", easeOutBack},
      {"easeInOutBack", combined<easeInBack, easeOutBack>},
      {"easeOutInBack", combined<easeOutBack, easeInBack>},
      {"easeInElastic", easeInElastic},
      {"easeOutElastic", easeOutElastic},
      {"easeInOutElastic", combined<easeInElastic, easeOutElastic>},
      {"easeOutInElastic", combined<easeOutElastic, easeInElastic>},
      {"easeInBounce", easeInBounce},
      {"easeOutBounce", easeOutBounce},
      {"easeInOutBounce", combined<easeInBounce, easeOutBounce>},
      {"easeOutInBounce", combined<easeOutBounce, easeInBounce>},
  };
  auto it = table.find(name);
  return it == table.end() ? linear : it->second;
}

}  // namespace orv::platform
