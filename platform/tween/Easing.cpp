/*
 * Turns a tween's linear progress, 0 to 1, into an eased ratio that may overshoot that range for
 * some curves. The curves are stateless functions in one static table keyed by name, so a tween
 * looks its curve up once through easeByName and afterwards calls the bare pointer. A few curves
 * come from the shared curves namespace, and the rest are defined here.
 */
#include "platform/tween/Easing.h"

#include <cmath>
#include <numbers>
#include <string>
#include <unordered_map>

#include "platform/core/EaseCurves.h"

namespace orv::platform::tween {
namespace {

constexpr double kPi = std::numbers::pi;
using curves::kBack;

double linear(double t) { return t; }

template <int N>
double powIn(double t) {
  return std::pow(t, N);
}
// powIn turned around both axes: with N = 2, a t of 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
template <int N>
double powOut(double t) {
  return 1.0 - std::pow(1.0 - t, N);
}
// Each half is scaled to half size and they meet at 0.5. With N = 2, a t of 0.25 gives 0.125 and
// 0.75 gives 0.875.
template <int N>
double powInOut(double t) {
  return t < 0.5 ? 0.5 * std::pow(2.0 * t, N) : 1.0 - 0.5 * std::pow(2.0 - 2.0 * t, N);
}

double sineIn(double t) { return 1.0 - std::cos(t * kPi / 2.0); }
double sineOut(double t) { return std::sin(t * kPi / 2.0); }
double sineInOut(double t) { return -0.5 * (std::cos(kPi * t) - 1.0); }

// The bare formula gives 2^-10, about 0.001, at t = 0, so the exact 0 is returned separately;
// expoOut needs the same at t = 1.
double expoIn(double t) { return t == 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0)); }
double expoOut(double t) { return t == 1.0 ? 1.0 : 1.0 - std::pow(2.0, -10.0 * t); }
double expoInOut(double t) {
  if (t == 0.0 || t == 1.0) return t;
  return t < 0.5 ? 0.5 * std::pow(2.0, 20.0 * t - 10.0) : 0.5 * (2.0 - std::pow(2.0, -20.0 * t + 10.0));
}

// Clamped so that an overshooting ratio never takes the root of a negative number.
double root(double v) { return std::sqrt(v > 0 ? v : 0.0); }
double circIn(double t) { return 1.0 - root(1.0 - t * t); }
double circOut(double t) { return root(1.0 - (t - 1.0) * (t - 1.0)); }
double circInOut(double t) {
  return t < 0.5 ? 0.5 * (1.0 - root(1.0 - 4.0 * t * t)) : 0.5 * (root(1.0 - (2.0 * t - 2.0) * (2.0 * t - 2.0)) + 1.0);
}

using curves::backIn;
using curves::backOut;
// The halves join at 0.5 whatever s is: at t = 0.5 the shifted t is -1, and the s terms cancel.
double backInOut(double t) {
  constexpr double s = kBack * 1.525;
  t *= 2.0;
  if (t < 1.0) return 0.5 * (t * t * ((s + 1.0) * t - s));
  t -= 2.0;
  return 0.5 * (t * t * ((s + 1.0) * t + s) + 2.0);
}

using curves::elasticIn;
using curves::elasticOut;
double elasticInOut(double t) {
  if (t == 0.0 || t == 1.0) return t;
  // With s a quarter of the period p, the sine is -1 at the midpoint, so both halves meet at 0.5.
  constexpr double p = 0.45, s = p / 4.0;
  t = t * 2.0 - 1.0;
  if (t < 0.0) return -0.5 * std::pow(2.0, 10.0 * t) * std::sin((t - s) * 2.0 * kPi / p);
  return 0.5 * std::pow(2.0, -10.0 * t) * std::sin((t - s) * 2.0 * kPi / p) + 1.0;
}

using curves::bounceIn;
using curves::bounceOut;
// At 0.75 this is 0.5 * bounceOut(0.5) + 0.5, the upper half of the range.
double bounceInOut(double t) { return t < 0.5 ? 0.5 * bounceIn(2.0 * t) : 0.5 * bounceOut(2.0 * t - 1.0) + 0.5; }

// Built on first use. The keys are views of string literals, which live as long as the program; a
// key made from a temporary string would dangle.
const std::unordered_map<std::string_view, EaseFn>& table() {
  static const std::unordered_map<std::string_view, EaseFn> t = {
      {"Linear.easeNone", linear},         {"Linear.easeIn", linear},     {"Linear.easeOut", linear},
      {"Linear.easeInOut", linear},        {"Quad.easeIn", powIn<2>},     {"Quad.easeOut", powOut<2>},
      {"Quad.easeInOut", powInOut<2>},     {"Cubic.easeIn", powIn<3>},    {"Cubic.easeOut", powOut<3>},
      {"Cubic.easeInOut", powInOut<3>},    {"Quart.easeIn", powIn<4>},    {"Quart.easeOut", powOut<4>},
      {"Quart.easeInOut", powInOut<4>},    {"Quint.easeIn", powIn<5>},    {"Quint.easeOut", powOut<5>},
      {"Quint.easeInOut", powInOut<5>},    {"Strong.easeIn", powIn<5>},   {"Strong.easeOut", powOut<5>},
      {"Strong.easeInOut", powInOut<5>},   {"Sine.easeIn", sineIn},       {"Sine.easeOut", sineOut},
      {"Sine.easeInOut", sineInOut},       {"Expo.easeIn", expoIn},       {"Expo.easeOut", expoOut},
      {"Expo.easeInOut", expoInOut},       {"Circ.easeIn", circIn},       {"Circ.easeOut", circOut},
      {"Circ.easeInOut", circInOut},       {"Back.easeIn", backIn},       {"Back.easeOut", backOut},
      {"Back.easeInOut", backInOut},       {"Elastic.easeIn", elasticIn}, {"Elastic.easeOut", elasticOut},
      {"Elastic.easeInOut", elasticInOut}, {"Bounce.easeIn", bounceIn},   {"Bounce.easeOut", bounceOut},
      {"Bounce.easeInOut", bounceInOut},
  };
  return t;
}

}  // namespace

EaseFn easeByName(std::string_view name) {
  const auto& t = table();
  auto it = t.find(name);
  if (it != t.end()) return it->second;
  // at() throws on a missing key, so kDefaultEase must stay in the table.
  return t.at(kDefaultEase);
}

bool isKnownEase(std::string_view name) { return table().count(name) != 0; }

}  // namespace orv::platform::tween
