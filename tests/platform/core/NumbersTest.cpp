// Number conversions the dynamic way: text to number, the modular integer conversions, flags,
// milliseconds and halves.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/core/Numbers.h"

namespace orv::platform::num {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Two to the 32nd. A double holds it exactly, as it does the whole-number sums built from it
// below.
constexpr double k2to32 = 4294967296.0;

TEST(Numbers, TextToNumber) {
  struct Case {
    const char* text;
    double expected;  // NaN: not a number
  } cases[] = {
      {"", 0},
      {"   ", 0},
      {" 12 ", 12},
      {"+5", 5},
      {"-7.25", -7.25},
      {"1e3", 1000},
      {".5", 0.5},
      {"0x1F", 31},
      {"0XfF", 255},
      {"0x", kNaN},
      {"-0x10", kNaN},
      {"0x1G", kNaN},
      {"Infinity", kInf},
      {"-Infinity", -kInf},
      {"inf", kNaN},
      {"nan", kNaN},
      {"abc", kNaN},
      {"12px", kNaN},
      {"1e", kNaN},
      {".", kNaN},
      {"-", kNaN},
      {"1 2", kNaN},
      {"0x1p3", kNaN},
      {"1_000", kNaN},
  };
  for (const auto& c : cases) {
    const double v = toNumber(c.text);
    // NaN is unequal even to itself, so EXPECT_EQ would fail on the right answer and these rows
    // need their own check.
    if (std::isnan(c.expected))
      EXPECT_TRUE(std::isnan(v)) << '"' << c.text << "\" gave " << v;
    else
      EXPECT_EQ(v, c.expected) << '"' << c.text << '"';
  }
  // Missing text counts as 0, just like empty text, and not as NaN.
  EXPECT_EQ(toNumberOpt(std::nullopt), 0);
  EXPECT_EQ(toNumberOpt(std::string("0x10")), 16);
}

TEST(Numbers, IntegerConversionsWrapModulo2To32AndTakeNonFiniteToZero) {
  struct Case {
    double in;
    std::uint32_t u;
    std::int32_t i;
  } cases[] = {
      {0, 0, 0},
      {-0.0, 0, 0},
      {1.9, 1, 1},
      {-1.9, 4294967295u, -1},
      {-1, 4294967295u, -1},
      {2147483647, 2147483647u, 2147483647},
      {2147483648.0, 2147483648u, std::numeric_limits<std::int32_t>::min()},
      {k2to32, 0, 0},
      {k2to32 + 5, 5, 5},
      {k2to32 + 5.7, 5, 5},
      {-k2to32 - 1, 4294967295u, -1},
      {3 * k2to32 + 2, 2, 2},
      {1e20, 1661992960u, 1661992960},
      {kNaN, 0, 0},
      {kInf, 0, 0},
      {-kInf, 0, 0},
  };
  for (const auto& c : cases) {
    // The fraction is dropped toward zero before the wrap: -1.9 becomes -1, then 4294967296 - 1 =
    // 4294967295. The signed result is the same 32 bits read as two's complement, so 2147483648
    // turns into the smallest int32.
    EXPECT_EQ(toUint32(c.in), c.u) << c.in;
    EXPECT_EQ(toInt32(c.in), c.i) << c.in;
  }
  // Text follows the same two steps: the hex value is 4294967295, which reads as -1 when signed,
  // while "junk" is not a number and so ends as 0.
  EXPECT_EQ(toUint32(std::string_view("0xFFFFFFFF")), 4294967295u);
  EXPECT_EQ(toInt32(std::string_view("0xFFFFFFFF")), -1);
  EXPECT_EQ(toInt32(std::string_view("-3")), -3);
  EXPECT_EQ(toUint32(std::string_view("junk")), 0u);
}

TEST(Numbers, FlagsMillisecondsAndHalves) {
  struct Flag {
    const char* text;
    bool on;
  } flags[] = {{"1", true}, {"2", true},     {"-1", true},   {"0x0", false}, {"0", false},
               {"", false}, {"true", false}, {"abc", false}, {"0.5", false}};
  // A flag is on when its text converts to a nonzero integer. "0.5" loses its fraction and is off,
  // and "true" is off because it is not a number.
  for (const auto& f : flags) EXPECT_EQ(toFlag(f.text), f.on) << '"' << f.text << '"';

  EXPECT_EQ(secondsToMs(0.25), 250);
  // 1.5 ms is cut toward zero, not rounded or floored, so the negative case gives -1 and not -2.
  EXPECT_EQ(secondsToMs(0.0015), 1);
  EXPECT_EQ(secondsToMs(-0.0015), -1);
  EXPECT_EQ(secondsToMs(kNaN), 0);
  EXPECT_EQ(secondsToMs(kInf), 0);

  struct Half {
    double in, out;
  } halves[] = {{0.5, 1}, {1.5, 2}, {2.5, 3}, {-0.5, 0}, {-1.5, -1}, {-2.5, -2}, {0.49, 0}, {-0.51, -1}};
  // Ties go toward positive infinity: -2.5 gives -2, where std::round would give -3.
  for (const auto& h : halves) EXPECT_EQ(roundHalfUp(h.in), h.out) << h.in;

  EXPECT_EQ(finiteOr(kNaN, 3), 3);
  EXPECT_EQ(finiteOr(-kInf, 3), 3);
  EXPECT_EQ(finiteOr(-2, 3), -2);
}

}  // namespace
}  // namespace orv::platform::num
