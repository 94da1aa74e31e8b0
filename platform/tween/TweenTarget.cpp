/*
 * Stores plain named numbers for tweening and routes a Target's reads and writes to whichever kind
 * of object it wraps. A motion locks the target, calls get for start values and set on each
 * render; a false from get drops that property.
 */
#include "platform/tween/TweenTarget.h"

namespace orv::platform::tween {

double TweenValue::get(std::string_view name) const {
  auto it = values_.find(name);
  return it == values_.end() ? 0.0 : it->second;
}

void TweenValue::set(std::string_view name, double value) {
  auto it = values_.find(name);
  if (it == values_.end()) {
    values_.emplace(std::string(name), value);
  } else {
    it->second = value;
  }
}

// True even for an absent name, so such a property stays in the tween and starts from 0.
bool TweenValue::tweenGet(std::string_view name, double& out) const {
  out = get(name);
  return true;
}

bool TweenValue::tweenSet(std::string_view name, double value) {
  set(name, value);
  return true;
}

void Target::initGeneric(const TweenTargetPtr& t) {
  life_ = t;
  generic_ = t.get();
  key_ = keyOf(generic_);
  valid_ = t != nullptr;
}

bool Target::get(std::string_view name, double& out) const {
  if (generic_) return generic_->tweenGet(name, out);
  if (accessors_) {
    for (const auto& [n, a] : *accessors_) {
      // An entry without a getter is passed over, which makes the property unreadable and so drops
      // it from a tween.
      if (n == name && a.get) {
        out = a.get();
        return true;
      }
    }
    return false;
  }
  if (display_ && displayGet_) return displayGet_(*display_, name, out);
  return false;
}

bool Target::set(std::string_view name, double value) const {
  if (generic_) return generic_->tweenSet(name, value);
  if (accessors_) {
    for (const auto& [n, a] : *accessors_) {
      if (n == name && a.set) {
        a.set(value);
        return true;
      }
    }
    return false;
  }
  if (display_ && displaySet_) return displaySet_(*display_, name, value);
  return false;
}

}  // namespace orv::platform::tween
