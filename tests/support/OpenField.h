#pragma once
// A field of floor tiles with nothing in the way: the doubled collision grid of cols × rows tiles
// and the tiles themselves, as most level files begin.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "engine/objects/tiles/Tile.h"
#include "engine/scene/CollisionGrid.h"
#include "engine/scene/IsoLayer.h"
#include "platform/display/Geom.h"

namespace orv::test {

// Every cell open but `blocked` (grid coordinates); with `blockCorners`, the cells where four
// tiles meet (both coordinates odd) are blocked too, as level files have them, so that a way runs
// through edges only.
inline CollisionGrid openGrid(int cols, int rows, bool blockCorners = false,
                              const std::vector<platform::Point>& blocked = {}) {
  CollisionGrid::Rows g(static_cast<std::size_t>(2 * rows - 1),
                        std::vector<double>(static_cast<std::size_t>(2 * cols - 1), 0.0));
  if (blockCorners)
    for (std::size_t y = 1; y < g.size(); y += 2)
      for (std::size_t x = 1; x < g[y].size(); x += 2) g[y][x] = 1;
  for (auto c : blocked) g[static_cast<std::size_t>(c.y)][static_cast<std::size_t>(c.x)] = 1;
  return CollisionGrid(std::move(g));
}

// A square field whose corners are blocked.
inline CollisionGrid openField(int tiles) { return openGrid(tiles, tiles, true); }

inline std::string floorTileId(int x, int y) { return "t" + std::to_string(x) + "_" + std::to_string(y); }

// cols × rows floor tiles on the layer, each in its cell, named by `name`, row by row; `each` is
// told of every tile as it is laid (to make it a mate, say).
inline std::vector<TilePtr> addFloor(const IsoLayerPtr& layer, int cols, int rows,
                                     const std::function<std::string(int, int)>& name = floorTileId,
                                     const std::function<void(const TilePtr&)>& each = {}) {
  std::vector<TilePtr> tiles;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x) {
      auto t = std::make_shared<Tile>(name(x, y), platform::Point(x, y), 0, layer);
      layer->addTile2(t);
      if (each) each(t);
      tiles.push_back(t);
    }
  return tiles;
}

}  // namespace orv::test
