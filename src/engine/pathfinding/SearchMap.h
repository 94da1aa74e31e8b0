#pragma once
// The walkable cells that one path search runs on: a rectangle as wide as the collision grid's
// first row and as high as its row count. A cell is walkable when its value equals 0; a cell
// missing from a short row is not.
#include <cstdint>
#include <vector>

namespace orv {

class CollisionGrid;

class SearchMap {
 public:
  SearchMap() = default;
  // `walkable` holds width × height flags, row by row; a short vector leaves the rest blocked.
  SearchMap(int width, int height, std::vector<std::uint8_t> walkable);
  static SearchMap fromGrid(const CollisionGrid& grid);
  static SearchMap fromRows(const std::vector<std::vector<double>>& rows);

  int width() const { return width_; }
  int height() const { return height_; }
  bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }
  bool walkable(int x, int y) const {
    return contains(x, y) && walkable_[static_cast<std::size_t>(y) * width_ + x] != 0;
  }
  const std::vector<std::uint8_t>& cells() const { return walkable_; }

 private:
  int width_ = 0;
  int height_ = 0;
  std::vector<std::uint8_t> walkable_;
};

}  // namespace orv
