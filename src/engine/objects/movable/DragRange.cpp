/*
 * Takes the two ends from the path and multiplies their tile indices by the tile width: tile (2,
 * 3) at width 32 gives (64, 96).
 */
#include "engine/objects/movable/DragRange.h"

namespace orv {

DragRange DragRange::fromPath(const std::vector<Point3>& path, const Point3& here, double tileWidth) {
  DragRange r;
  r.beginPos = path.empty() ? here : path[0];
  r.endPos = path.size() < 2 ? r.beginPos : path[1];
  r.beginCartPos = platform::Point(r.beginPos.x * tileWidth, r.beginPos.y * tileWidth);
  r.endCartPos = platform::Point(r.endPos.x * tileWidth, r.endPos.y * tileWidth);
  return r;
}

}  // namespace orv
