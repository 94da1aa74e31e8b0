#pragma once
// A platform carried around a closed path by the angle of a totem block: each angle report puts
// it at the matching point of the path, and the report that ends a turn sets it down on a tile.
#include <vector>

#include "GameFwd.h"
#include "engine/objects/movable/platforms/PlatformManual.h"

namespace orv {

class PlatformTotem : public PlatformManual {
 public:
  // The order of the totem's report once its block has snapped into place.
  static constexpr const char* BLOCK_FINISHED = "totem - change block finished";

  // `pathArr` holds the corners (tile x, tile y, height); after the last the path runs back to
  // the first. `delay` and `visible` are kept by nobody: the platform starts at once and shows.
  PlatformTotem(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                const std::string& group, std::vector<Point3> pathArr, double delay = 0, const std::string& type = "",
                bool autoUpdate = false, bool visible = true);

  void recive(Message& msg) override;

  const std::vector<Point3>& pathArr() const { return path_arr_; }
  // The closed path in isometric points with heights, `divider` sub-points per segment.
  const std::vector<Point3>& path2Arr() const { return path2_arr_; }
  std::uint32_t divider() const { return divider_; }

 private:
  void buildPath();

  std::vector<Point3> path_arr_;
  std::uint32_t divider_ = 10;
  std::vector<Point3> path2_arr_;
};

}  // namespace orv
