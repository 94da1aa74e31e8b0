/*
 * Turns a transition name into a plain function from a progress ratio to an eased ratio. The
 * linear and cubic curves are defined here, the back, elastic and bounce ones come from the shared
 * curves, and a template joins two of them into the two-part forms. A tween looks its name up
 * once, in its constructor, and calls the pointer from then on.
 */
#include "platform/clock/Transitions.h"

#include <string>
#include <unordered_map>

#include "platform/core/EaseCurves.h"

namespace orv::platform {
namespace {

double linear(double r) { return r; }
double easeIn(double r) { return r * r * r; }
double easeOut(double r) {
  // The cubic easeIn turned half a circle: 0.5 gives 0.875 here and 0.125 there.
  const double inv = r - 1.0;
  return inv * inv * inv + 1.0;
}
constexpr TransitionFn easeInBack = curves::backIn;
constexpr TransitionFn easeOutBack = curves::backOut;
constexpr TransitionFn easeInElastic = curves::elasticIn;
constexpr TransitionFn easeOutElastic = curves::elasticOut;
constexpr TransitionFn easeInBounce = curves::bounceIn;
constexpr TransitionFn easeOutBounce = curves::bounceOut;

// The first half plays `a` squeezed into [0, 0.5], the second half `b` into [0.5, 1].
template <TransitionFn A, TransitionFn B>
double combined(double r) {
  // easeInOut at 0.25 gives 0.5 * easeIn(0.5) = 0.0625, and at 0.75 it gives 0.5 * easeOut(0.5) +
  // 0.5 = 0.9375.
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
  // Never null, so the result can be called unchecked.
  return it == table.end() ? linear : it->second;
}

}  // namespace orv::platform
