/*
 * Checks the easing curves through their lookup by name. easeByName() turns a name into a function
 * of progress from 0 to 1 and answers an unknown name with the default curve, so isKnownEase() is
 * what tells a match from that fallback. The tests cover the end points, worked values in between
 * and the fallback itself.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/tween/Easing.h"

using namespace orv::platform::tween;

TEST(Easing, EveryNameStartsAtZeroAndEndsAtOne) {
  for (const char* family :
       {"Linear", "Quad", "Cubic", "Quart", "Quint", "Strong", "Sine", "Expo", "Circ", "Back", "Elastic", "Bounce"}) {
    for (const char* kind : {"easeIn", "easeOut", "easeInOut"}) {
      const std::string name = std::string(family) + "." + kind;
      SCOPED_TRACE(name);
      // Comes first because a misspelt name would get the default curve and could pass the end
      // point checks with it.
      ASSERT_TRUE(isKnownEase(name));
      EXPECT_NEAR(easeByName(name)(0.0), 0.0, 1e-12);
      EXPECT_NEAR(easeByName(name)(1.0), 1.0, 1e-12);
      // Only NaN is ruled out here, since Back rightly leaves the range 0 to 1 on its way.
      EXPECT_FALSE(std::isnan(easeByName(name)(0.5)));
    }
  }
  EXPECT_TRUE(isKnownEase("Linear.easeNone"));
}

TEST(Easing, KnownValuesInBetween) {
  struct Case {
    const char* name;
    double t, expected;
  };
  // The in-out values halve the in curve: Quad at 0.25 gives 0.5 squared over 2, or 0.125.
  // Bounce.easeIn mirrors easeOut, 1 - 0.765625 = 0.234375, and half of that is its in-out value
  // at 0.25.
  const Case cases[] = {
      {"Linear.easeNone", 0.3, 0.3},
      {"Quad.easeIn", 0.5, 0.25},
      {"Quad.easeOut", 0.5, 0.75},
      {"Quad.easeInOut", 0.25, 0.125},
      {"Quad.easeInOut", 0.75, 0.875},
      {"Cubic.easeIn", 0.5, 0.125},
      {"Quart.easeIn", 0.5, 0.0625},
      {"Quart.easeOut", 0.5, 0.9375},
      {"Quint.easeIn", 0.5, 0.03125},
      {"Strong.easeIn", 0.5, 0.03125},
      {"Strong.easeInOut", 0.25, 0.015625},
      {"Sine.easeOut", 0.5, std::sqrt(0.5)},
      {"Sine.easeInOut", 0.5, 0.5},
      {"Expo.easeIn", 0.5, 0.03125},
      {"Expo.easeOut", 0.5, 0.96875},
      {"Circ.easeOut", 0.5, std::sqrt(0.75)},
      {"Circ.easeIn", 0.5, 1 - std::sqrt(0.75)},
      {"Back.easeIn", 0.5, -0.0876975},
      {"Back.easeOut", 0.5, 1.0876975},
      {"Back.easeInOut", 0.5, 0.5},
      {"Elastic.easeOut", 0.15, 1 + std::pow(2.0, -1.5)},
      {"Bounce.easeOut", 0.5, 0.765625},
      {"Bounce.easeIn", 0.5, 0.234375},
      {"Bounce.easeInOut", 0.25, 0.1171875},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.t));
    EXPECT_NEAR(easeByName(c.name)(c.t), c.expected, 1e-7);
  }
}

TEST(Easing, UnknownNamesGetTheDefault) {
  EXPECT_EQ(easeByName("Wobble.easeIn"), easeByName(kDefaultEase));
  EXPECT_EQ(easeByName(""), easeByName(kDefaultEase));
  // Names are case-sensitive and need the part after the dot.
  EXPECT_FALSE(isKnownEase("linear"));
}
