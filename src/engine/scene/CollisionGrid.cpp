/*
 * Turns level text into rows of doubles, then answers bounds-checked reads and writes on them. The
 * two factories differ only in whether a row arrives already split. After that element, isOpen and
 * set all go through contains, which asks rowLength about that one row, so negative indices and
 * ragged rows are settled before a cell is indexed.
 */
#include "engine/scene/CollisionGrid.h"

#include "platform/core/Numbers.h"

namespace orv {

CollisionGrid CollisionGrid::fromTexts(const std::vector<std::vector<std::string>>& rows) {
  Rows out;
  out.reserve(rows.size());
  for (const auto& row : rows) {
    std::vector<double> cells;
    cells.reserve(row.size());
    for (const auto& text : row) cells.push_back(platform::num::toNumber(text));
    out.push_back(std::move(cells));
  }
  return CollisionGrid(std::move(out));
}

CollisionGrid CollisionGrid::fromRowTexts(const std::vector<std::string>& rowTexts) {
  Rows out;
  out.reserve(rowTexts.size());
  for (const auto& text : rowTexts) {
    std::vector<double> cells;
    std::string_view rest(text);
    for (;;) {
      auto comma = rest.find(',');
      // When no comma is left, npos as the length takes the whole remainder. "1,,0" gives the
      // cells 1, 0, 0, and an empty text still gives one cell.
      cells.push_back(platform::num::toNumber(rest.substr(0, comma)));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
    out.push_back(std::move(cells));
  }
  return CollisionGrid(std::move(out));
}

std::size_t CollisionGrid::rowLength(std::int64_t y) const {
  if (y < 0 || static_cast<std::uint64_t>(y) >= rows_.size()) return 0;
  return rows_[static_cast<std::size_t>(y)].size();
}

bool CollisionGrid::contains(std::int64_t x, std::int64_t y) const {
  return x >= 0 && static_cast<std::uint64_t>(x) < rowLength(y);
}

std::uint32_t CollisionGrid::element(std::int64_t x, std::int64_t y) const {
  if (!contains(x, y)) return 1;
  return platform::num::toUint32(rows_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)]);
}

bool CollisionGrid::isOpen(std::int64_t x, std::int64_t y) const {
  return contains(x, y) && rows_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] == 0;
}

bool CollisionGrid::set(std::int64_t x, std::int64_t y, double value) {
  if (!contains(x, y)) return false;
  rows_[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = value;
  return true;
}

void CollisionGrid::overwriteByMaskDirections(std::int64_t x, std::int64_t y, const MaskDirection& mask) {
  // Doubling in 64 bits: tile indices arrive as unsigned 32-bit values.
  const std::int64_t cx = 2 * x;
  const std::int64_t cy = 2 * y;
  // Tile (3, 2) has its centre at (6, 4) and its right edge at (7, 4), which is also the left edge
  // of tile (4, 2), so the later of two neighbouring writes wins.
  if (!contains(cx, cy)) return;
  set(cx, cy - 1, mask.top);
  set(cx, cy + 1, mask.bottom);
  set(cx + 1, cy, mask.right);
  set(cx - 1, cy, mask.left);
  set(cx, cy, mask.center);
}

}  // namespace orv
