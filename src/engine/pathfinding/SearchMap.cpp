/*
 * Turns collision values into the flat, row-by-row walkable flags that a path search reads.
 * fromGrid passes the grid's rows to fromRows, which builds the flags for the constructor.
 */
#include "engine/pathfinding/SearchMap.h"

#include <limits>

#include "engine/scene/CollisionGrid.h"

namespace orv {

// If either dimension is not positive, both become 0 and the map contains no cell.
SearchMap::SearchMap(int width, int height, std::vector<std::uint8_t> walkable)
    : width_(width > 0 && height > 0 ? width : 0),
      height_(width > 0 && height > 0 ? height : 0),
      walkable_(std::move(walkable)) {
  walkable_.resize(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
}

SearchMap SearchMap::fromRows(const std::vector<std::vector<double>>& rows) {
  constexpr std::size_t kMax = static_cast<std::size_t>(std::numeric_limits<int>::max());
  if (rows.empty() || rows.front().empty() || rows.size() > kMax || rows.front().size() > kMax) return {};
  const std::size_t w = rows.front().size();
  std::vector<std::uint8_t> cells(w * rows.size(), 0);
  for (std::size_t y = 0; y < rows.size(); ++y) {
    const auto& row = rows[y];
    // Cells beyond the first row's width are ignored. Rows {0, 1, 0} and {0} give flags 1, 0, 1,
    // 1, 0, 0.
    const std::size_t n = row.size() < w ? row.size() : w;
    for (std::size_t x = 0; x < n; ++x) cells[y * w + x] = row[x] == 0 ? 1 : 0;
  }
  return SearchMap(static_cast<int>(w), static_cast<int>(rows.size()), std::move(cells));
}

SearchMap SearchMap::fromGrid(const CollisionGrid& grid) { return fromRows(grid.rows()); }

}  // namespace orv
