/*
 * Converts text to a double in stages: trim, hex, the infinity words, then decimal through strtod.
 * Failure is reported as NaN, never by throwing a parse error.
 */
#include "platform/core/Numbers.h"

#include <cctype>
#include <cstdlib>
#include <limits>

namespace orv::platform::num {

double toNumber(std::string_view text) {
  std::size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  if (b == e) return 0.0;
  std::string s(text.substr(b, e - b));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A bare "0x" or a signed hex number skips this branch and ends as NaN at the 'x' below.
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    double v = 0;
    for (std::size_t i = 2; i < s.size(); ++i) {
      char c = s[i];
      int d;
      if (c >= '0' && c <= '9')
        d = c - '0';
      else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
      else
        return nan;
      // "0x1F" goes 1, then 1 * 16 + 15 = 31. Summing in a double means long input loses precision
      // instead of wrapping.
      v = v * 16 + d;
    }
    return v;
  }
  if (s == "Infinity" || s == "+Infinity") return std::numeric_limits<double>::infinity();
  if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
  // Only decimal literals: strtod would also take "inf", "nan" and hex floats.
  for (char c : s) {
    if (!(std::isdigit(static_cast<unsigned char>(c)) || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-'))
      return nan;
  }
  char* end = nullptr;
  double v = std::strtod(s.c_str(), &end);
  // strtod stops at what it cannot use: "1.2.3" ends after "1.2", so the whole text is refused.
  if (end != s.c_str() + s.size()) return nan;
  return v;
}

}  // namespace orv::platform::num
