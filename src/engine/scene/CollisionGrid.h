#pragma once
// A scene's collision grid at twice the tile resolution: cell (2x, 2y) is the centre of tile
// (x, y), the cells between two centres are the edges between those tiles, cells with both
// coordinates odd are corners. 0 is open, 1 blocked; rows may differ in length and any cell
// outside the grid, or past the end of its row, reads as blocked.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/MaskDirection.h"

namespace orv {

class CollisionGrid {
 public:
  using Rows = std::vector<std::vector<double>>;

  CollisionGrid() = default;
  explicit CollisionGrid(Rows rows) : rows_(std::move(rows)) {}

  // Cells given as the level file's texts: each is read as a number ("" is 0, blanks ignored,
  // anything else NaN, which is neither open nor a valid value).
  static CollisionGrid fromTexts(const std::vector<std::vector<std::string>>& rows);
  // Row texts split at every comma, pieces kept as they are (empty ones included).
  static CollisionGrid fromRowTexts(const std::vector<std::string>& rowTexts);

  std::size_t rowCount() const { return rows_.size(); }
  // Length of row y; 0 for a row that does not exist.
  std::size_t rowLength(std::int64_t y) const;
  const Rows& rows() const { return rows_; }

  bool contains(std::int64_t x, std::int64_t y) const;
  // The cell as an unsigned integer (getCollisionArrayElement); 1 for any cell outside.
  std::uint32_t element(std::int64_t x, std::int64_t y) const;
  // True only for a cell inside the grid whose value equals 0 (what path finding walks on).
  bool isOpen(std::int64_t x, std::int64_t y) const;
  // Writes one cell; a cell outside the grid is left alone. Returns whether it was written.
  bool set(std::int64_t x, std::int64_t y, double value);

  // Rewrites the centre and the four edge cells of tile (x, y) from the mask, in the order
  // top, bottom, right, left, centre. Each edge is written only when it lies inside its own row
  // (rows may be ragged); nothing is written when the centre cell lies outside the grid.
  void overwriteByMaskDirections(std::int64_t x, std::int64_t y, const MaskDirection& mask);

 private:
  Rows rows_;
};

}  // namespace orv
