/*
 * Keeps named numbers in a map that a tween reads and writes by name.
 */
#include "platform/tween/TweenValue.h"

namespace orv::platform::tween {

double TweenValue::get(std::string_view name) const {
  auto it = values_.find(name);
  return it == values_.end() ? 0.0 : it->second;
}

void TweenValue::set(std::string_view name, double value) {
  auto it = values_.find(name);
  if (it == values_.end()) {
    // Lookup works on the view itself; a string is built only when a name is first stored.
    values_.emplace(std::string(name), value);
  } else {
    it->second = value;
  }
}

bool TweenValue::tweenGet(std::string_view name, double& out) const {
  out = get(name);
  return true;
}

bool TweenValue::tweenSet(std::string_view name, double value) {
  set(name, value);
  return true;
}

}  // namespace orv::platform::tween
