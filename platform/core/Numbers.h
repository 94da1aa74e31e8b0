#pragma once
// Number conversions as a dynamic language does them, in one place: text that is not a number
// is NaN, an absent number is 0, integer conversions take NaN and infinity to 0 and wrap modulo
// 2^32 (never a raw cast of a double).
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv::platform::num {

// Text to number: leading/trailing white space ignored, "" gives 0, "0x1F" hex, anything
// unparsable NaN.
double toNumber(std::string_view text);
// Absent attribute: 0; present: toNumber.
inline double toNumberOpt(const std::optional<std::string>& text) {
  return text ? toNumber(std::string_view(*text)) : 0.0;
}

// ECMAScript ToInt32 / ToUint32: truncate toward zero, wrap modulo 2^32; NaN/inf give 0.
inline std::uint32_t toUint32(double v) {
  if (!std::isfinite(v)) return 0;
  double t = std::trunc(v);
  double m = std::fmod(t, 4294967296.0);
  if (m < 0) m += 4294967296.0;
  return static_cast<std::uint32_t>(m);
}
inline std::int32_t toInt32(double v) { return static_cast<std::int32_t>(toUint32(v)); }
inline std::uint32_t toUint32(std::string_view text) { return toUint32(toNumber(text)); }
inline std::int32_t toInt32(std::string_view text) { return toInt32(toNumber(text)); }

// A flag: the text read as an unsigned integer, non-zero meaning true ("true" is false).
inline bool toFlag(std::string_view text) { return toUint32(text) != 0; }

// Seconds to whole milliseconds (NaN: 0; wraps like toInt32 of s*1000).
inline std::int32_t secondsToMs(double s) { return toInt32(s * 1000.0); }

// Halves rounding up, -0.5 giving 0.
inline double roundHalfUp(double v) { return std::floor(v + 0.5); }

// A finite value or the fallback.
inline double finiteOr(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

}  // namespace orv::platform::num
