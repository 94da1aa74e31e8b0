#pragma once
// A tile that the player moves by hand; the hero treats it as an obstacle on his next tile.
#include "GameFwd.h"
#include "engine/objects/tiles/Tile.h"

namespace orv {

class MovableObject : public Tile {
 public:
  MovableObject(const std::string& id, platform::Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                double delay = 0, const std::string& type = "tile", bool autoUpdate = false, bool visible = true)
      : Tile(id, tileIndices, offsetY, layer, delay, type, autoUpdate, visible) {}
};

}  // namespace orv
