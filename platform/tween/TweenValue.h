#pragma once
#include <functional>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "platform/tween/TweenTarget.h"

namespace orv::platform::tween {

// Plain named numbers (a point, a zoom, an angle): any name can be tweened; an absent one reads 0.
class TweenValue : public TweenTarget {
 public:
  TweenValue() = default;
  TweenValue(std::initializer_list<std::pair<const std::string, double>> values) : values_(values) {}

  double get(std::string_view name) const;
  void set(std::string_view name, double value);
  double x() const { return get("x"); }
  double y() const { return get("y"); }

  bool tweenGet(std::string_view name, double& out) const override;
  bool tweenSet(std::string_view name, double value) override;

 private:
  std::map<std::string, double, std::less<>> values_;
};

}  // namespace orv::platform::tween
