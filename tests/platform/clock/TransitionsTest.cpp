/*
 * Checks the easing curves that transitionByName looks up, functions from the elapsed share of a
 * tween (0 to 1) to the share of the change made. End points, worked values and closed forms
 * written out here pin the shapes, and a direct comparison holds them to the curves that
 * easeByName returns. Names the lookup does not know fall back to linear.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>

#include "platform/clock/FrameClock.h"
#include "platform/tween/Easing.h"

using orv::platform::transitionByName;

TEST(Transitions, EveryNamedTransitionStartsAtZeroAndEndsAtOne) {
  for (const char* name : {"linear", "easeIn", "easeOut", "easeInOut", "easeOutIn", "easeInBack", "easeOutBack",
                           "easeInOutBack", "easeOutInBack", "easeInElastic", "easeOutElastic", "easeInOutElastic",
                           "easeOutInElastic", "easeInBounce", "easeOutBounce", "easeInOutBounce", "easeOutInBounce"}) {
    SCOPED_TRACE(name);
    EXPECT_NEAR(transitionByName(name)(0.0), 0.0, 1e-12);
    EXPECT_NEAR(transitionByName(name)(1.0), 1.0, 1e-12);
    EXPECT_FALSE(std::isnan(transitionByName(name)(0.5)));
  }
}

TEST(Transitions, KnownValuesInBetween) {
  struct Case {
    const char* name;
    double r, expected;
  };
  // The first curves after linear are cubic: easeIn is r^3, so 0.5 gives 0.125, and easeOut
  // mirrors it as 1 - 0.125 = 0.875. The InOut and OutIn forms join two half-size curves:
  // easeInOut at 0.25 is half of easeIn at 0.5, 0.0625.
  const Case cases[] = {
      {"linear", 0.3, 0.3},
      {"easeIn", 0.5, 0.125},
      {"easeOut", 0.5, 0.875},
      {"easeInOut", 0.25, 0.0625},
      {"easeInOut", 0.75, 0.9375},
      {"easeOutIn", 0.25, 0.4375},
      {"easeInBack", 0.5, -0.0876975},
      {"easeOutBack", 0.5, 1.0876975},
      {"easeOutBounce", 0.5, 0.765625},
      {"easeInBounce", 0.5, 0.234375},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(transitionByName(c.name)(c.r), c.expected, 1e-6);
  }
  // Elastic with period 0.3: at r = 0.15 the sine peaks at 1, scaled by 2^-1.5.
  EXPECT_NEAR(transitionByName("easeOutElastic")(0.15), 1.0 + std::pow(2.0, -1.5), 1e-9);
}

TEST(Transitions, SharedCurvesMatchTheTweeningLibrarysExactly) {
  // Both engines against the curves' closed forms, worked out here: a curve changed in the
  // shared definition shows in both.
  constexpr double s = 1.70158;
  auto backIn = [](double r) { return r * r * ((s + 1) * r - s); };
  // Four parabolas joined at 1/2.75, 2/2.75 and 2.5/2.75. At 0.5 the second applies: 7.5625 *
  // 0.04545^2 + 0.75 = 0.765625, the value in the table above.
  auto bounceOut = [](double r) {
    if (r < 1 / 2.75) return 7.5625 * r * r;
    if (r < 2 / 2.75) return 7.5625 * (r - 1.5 / 2.75) * (r - 1.5 / 2.75) + 0.75;
    if (r < 2.5 / 2.75) return 7.5625 * (r - 2.25 / 2.75) * (r - 2.25 / 2.75) + 0.9375;
    return 7.5625 * (r - 2.625 / 2.75) * (r - 2.625 / 2.75) + 0.984375;
  };
  // 0.36 lies just below the first joint of the bounce (about 0.3636); 0.5, 0.8 and 0.95 fall in
  // its second, third and fourth arcs.
  for (double r : {0.0, 0.1, 0.3, 0.36, 0.5, 0.8, 0.95, 1.0}) {
    SCOPED_TRACE(r);
    EXPECT_NEAR(transitionByName("easeInBack")(r), backIn(r), 1e-12);
    EXPECT_NEAR(transitionByName("easeOutBack")(r), 1 - backIn(1 - r), 1e-12);
    EXPECT_NEAR(transitionByName("easeOutBounce")(r), bounceOut(r), 1e-12);
    EXPECT_NEAR(transitionByName("easeInBounce")(r), 1 - bounceOut(1 - r), 1e-12);
    EXPECT_NEAR(orv::platform::tween::easeByName("Back.easeIn")(r), backIn(r), 1e-12);
    EXPECT_NEAR(orv::platform::tween::easeByName("Bounce.easeOut")(r), bounceOut(r), 1e-12);
  }

  const std::pair<const char*, const char*> pairs[] = {
      {"easeInBack", "Back.easeIn"},         {"easeOutBack", "Back.easeOut"},   {"easeInElastic", "Elastic.easeIn"},
      {"easeOutElastic", "Elastic.easeOut"}, {"easeInBounce", "Bounce.easeIn"}, {"easeOutBounce", "Bounce.easeOut"},
  };
  for (const auto& [transition, ease] : pairs) {
    SCOPED_TRACE(transition);
    for (double r : {0.0, 0.1, 0.3, 0.36, 0.5, 0.8, 0.95, 1.0}) {
      // Compared without tolerance: a second copy of a formula that rounds differently could fail
      // here.
      EXPECT_EQ(transitionByName(transition)(r), orv::platform::tween::easeByName(ease)(r)) << r;
    }
  }
}

TEST(Transitions, UnknownOrEmptyNameIsLinear) {
  EXPECT_DOUBLE_EQ(transitionByName("")(0.3), 0.3);
  EXPECT_DOUBLE_EQ(transitionByName("Quad.easeIn")(0.3), 0.3);
}
