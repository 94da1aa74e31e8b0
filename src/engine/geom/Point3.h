#pragma once
// A 2D point with a height: the isometric point of every placed object (z in design units) and
// the path positions of the platforms that move between heights.
#include <string>

#include "platform/display/Geom.h"

namespace orv {

struct Point3 : platform::Point {
  double z = 0;

  constexpr Point3() = default;
  constexpr Point3(double x_, double y_, double z_ = 0) : platform::Point(x_, y_), z(z_) {}

  // A copy that keeps the height; copying through the base gives a plain 2D point.
  Point3 cloneP3() const { return *this; }
  bool operator==(const Point3&) const = default;
  std::string toString() const;
};

}  // namespace orv
