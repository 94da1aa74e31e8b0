#pragma once
// The two ends of a tile that the player drags along one axis, taken from the first two
// positions of its path (tile x, tile y, height), with their cartesian points.
#include <vector>

#include "engine/geom/Point3.h"
#include "platform/display/Geom.h"

namespace orv {

struct DragRange {
  Point3 beginPos, endPos;
  platform::Point beginCartPos, endCartPos;

  // With one position both ends are that position; with none, both are `here`.
  static DragRange fromPath(const std::vector<Point3>& path, const Point3& here, double tileWidth);
};

}  // namespace orv
