#pragma once
// Easing curves of the tweening library, looked up by their "Family.easeKind" names
// ("Linear.easeNone", "Quad.easeIn", "Back.easeInOut", ...).
#include <string_view>

namespace orv::platform::tween {

using EaseFn = double (*)(double ratio);

// The easing a tween gets when none is named.
inline constexpr std::string_view kDefaultEase = "Quad.easeOut";

// Families: Linear, Quad, Cubic, Quart, Quint, Strong (= Quint), Sine, Expo, Circ, Back, Elastic,
// Bounce; kinds: easeIn, easeOut, easeInOut (Linear also easeNone). Unknown or empty names give
// the default easing.
EaseFn easeByName(std::string_view name);

// True when `name` names a known easing.
bool isKnownEase(std::string_view name);

}  // namespace orv::platform::tween
