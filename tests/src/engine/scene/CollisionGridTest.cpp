// Collision grid reads (outside, short rows, texts as numbers) and rewrites by MaskDirection.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/scene/CollisionGrid.h"

namespace orv {
namespace {

CollisionGrid zeros(int w, int h) {
  return CollisionGrid(
      CollisionGrid::Rows(static_cast<std::size_t>(h), std::vector<double>(static_cast<std::size_t>(w), 0.0)));
}

TEST(CollisionGridTest, ReadsOutsideOrPastAShortRowAreBlocked) {
  const CollisionGrid grid = CollisionGrid::fromRowTexts({"0,1,0", "0", " 0 ,,1"});
  struct Case {
    int x, y;
    std::uint32_t value;
  };
  const std::vector<Case> cases = {
      {0, 0, 0},  {1, 0, 1},  {2, 0, 0},  // texts read as numbers
      {-1, 0, 1}, {0, -1, 1},             // outside
      {3, 0, 1},  {1, 1, 1},  {0, 3, 1},  // past the end of a row, past the last row
      {0, 1, 0},  {0, 2, 0},  {1, 2, 0},  // blanks ignored, empty text is 0
      {2, 2, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(grid.element(c.x, c.y), c.value) << c.x << "," << c.y;
  EXPECT_EQ(grid.rowLength(1), 1u);
  EXPECT_EQ(CollisionGrid().element(0, 0), 1u) << "an empty grid is blocked everywhere";
}

TEST(CollisionGridTest, TextZeroAndRewrittenZeroBehaveAlike) {
  CollisionGrid grid = CollisionGrid::fromTexts({{"0", "1"}});
  grid.set(1, 0, 0);
  EXPECT_TRUE(grid.isOpen(0, 0));
  EXPECT_TRUE(grid.isOpen(1, 0));
  EXPECT_EQ(grid.element(0, 0), grid.element(1, 0));
  EXPECT_FALSE(grid.set(2, 0, 0)) << "no write outside the grid";
  EXPECT_EQ(grid.rowLength(0), 2u);
}

TEST(CollisionGridTest, RewriteWritesCentreAndEdgesNeverCorners) {
  CollisionGrid grid = zeros(9, 9);
  grid.overwriteByMaskDirections(2, 2, MaskDirection());  // closes the tile and its edges
  for (auto [x, y] : std::vector<std::pair<int, int>>{{4, 4}, {4, 3}, {4, 5}, {5, 4}, {3, 4}})
    EXPECT_EQ(grid.element(x, y), 1u) << x << "," << y;
  for (auto [x, y] : std::vector<std::pair<int, int>>{{3, 3}, {5, 3}, {3, 5}, {5, 5}})
    EXPECT_EQ(grid.element(x, y), 0u) << "corner " << x << "," << y;

  grid.overwriteByMaskDirections(2, 2, MaskDirection(1, 1, 1, 1, 0));
  EXPECT_EQ(grid.element(4, 4), 0u);
  EXPECT_EQ(grid.element(4, 3), 1u);

  // Each edge its own value, in constructor order top, right, bottom, left, centre.
  grid = zeros(9, 9);
  grid.overwriteByMaskDirections(1, 1, MaskDirection(1, 0, 0, 1, 0));
  EXPECT_EQ(grid.element(2, 1), 1u);  // top
  EXPECT_EQ(grid.element(3, 2), 0u);  // right
  EXPECT_EQ(grid.element(2, 3), 0u);  // bottom
  EXPECT_EQ(grid.element(1, 2), 1u);  // left
}

TEST(CollisionGridTest, RewriteAtTheBorderSkipsEdgesOutside) {
  // First tile (top and left edges outside) and last tile (right and bottom edges outside):
  // the edges inside are written and the grid does not grow.
  struct Case {
    unsigned tileX, tileY;
    std::vector<std::pair<int, int>> closed;
    std::int64_t borderRow;
  };
  const std::vector<Case> cases = {
      {0, 0, {{0, 0}, {0, 1}, {1, 0}}, 0},
      {4, 4, {{8, 8}, {7, 8}, {8, 7}}, 8},
  };
  for (const auto& c : cases) {
    CollisionGrid grid = zeros(9, 9);
    grid.overwriteByMaskDirections(c.tileX, c.tileY, MaskDirection());
    for (auto [x, y] : c.closed) EXPECT_EQ(grid.element(x, y), 1u) << "tile " << c.tileX << " cell " << x << "," << y;
    EXPECT_EQ(grid.rowLength(c.borderRow), 9u) << "tile " << c.tileX;
    EXPECT_EQ(grid.rowCount(), 9u) << "tile " << c.tileX;
  }

  // A tile whose centre lies outside writes nothing.
  CollisionGrid grid = zeros(9, 9);
  grid.overwriteByMaskDirections(5, 0, MaskDirection());
  grid.overwriteByMaskDirections(0, 5, MaskDirection());
  grid.overwriteByMaskDirections(0xFFFFFFFFu, 0, MaskDirection());
  for (std::size_t y = 0; y < grid.rowCount(); ++y)
    for (std::size_t x = 0; x < grid.rowLength(static_cast<std::int64_t>(y)); ++x)
      EXPECT_EQ(grid.element(static_cast<std::int64_t>(x), static_cast<std::int64_t>(y)), 0u);
}

TEST(CollisionGridTest, RewriteChecksEachRowsOwnLength) {
  // Rows of unequal length: row 0 is long, the centre's row and its neighbours are short.
  CollisionGrid grid = CollisionGrid::fromRowTexts({"0,0,0,0,0,0,0", "0,0", "0,0,0,0,0", "0,0,0"});
  grid.overwriteByMaskDirections(2, 1, MaskDirection());  // centre (4, 2)
  EXPECT_EQ(grid.element(4, 2), 1u);
  EXPECT_EQ(grid.element(3, 2), 1u);  // left
  EXPECT_EQ(grid.rowLength(2), 5u) << "right edge (5, 2) lies past its row's end: skipped";
  EXPECT_EQ(grid.rowLength(1), 2u) << "top edge (4, 1) past a short row: skipped";
  EXPECT_EQ(grid.rowLength(3), 3u) << "bottom edge (4, 3) past a short row: skipped";

  // Centre past its own short row while the rows around it are long: nothing is written.
  CollisionGrid ragged = CollisionGrid::fromRowTexts({"0,0,0,0,0,0,0", "0,0,0,0,0,0,0", "0,0,0", "0,0,0,0,0,0,0"});
  ragged.overwriteByMaskDirections(2, 1, MaskDirection());
  EXPECT_EQ(ragged.element(4, 1), 0u);
  EXPECT_EQ(ragged.element(4, 3), 0u);
  EXPECT_EQ(ragged.element(2, 2), 0u);
  EXPECT_EQ(ragged.rowLength(2), 3u);
}

}  // namespace
}  // namespace orv
