// The grid path finder: tie-breaking, slicing, the request queue and its edge cases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/pathfinding/PathFinder.h"
#include "engine/scene/CollisionGrid.h"
#include "platform/clock/Timers.h"
#include "support/OpenField.h"

namespace orv {
namespace {

using platform::Timers;

using test::openField;

struct Tile {
  int x, y;
  bool operator==(const Tile&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Tile& t) { return os << "(" << t.x << ", " << t.y << ")"; }

// The tile centres along a cell path: every second cell from the start, halved.
std::vector<Tile> tilesOf(const std::vector<PathCell>& path) {
  std::vector<Tile> out;
  for (std::size_t i = 0; i < path.size(); i += 2) out.push_back({path[i].x >> 1, path[i].y >> 1});
  return out;
}

class PathFinderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    finder.setHandlers(
        [this](const std::vector<PathCell>& path) {
          found.push_back(path);
          events.push_back("found@" + std::to_string(static_cast<int>(Timers::instance().now())));
        },
        [this] {
          ++notFound;
          events.push_back("notfound@" + std::to_string(static_cast<int>(Timers::instance().now())));
        });
  }
  void TearDown() override { finder.dispose(); }
  std::uint64_t requestTiles(const CollisionGrid& grid, Tile from, Tile to) {
    return finder.findPath(SearchMap::fromGrid(grid), {from.x << 1, from.y << 1}, {to.x << 1, to.y << 1});
  }

  PathFinder finder;
  std::vector<std::vector<PathCell>> found;
  int notFound = 0;
  std::vector<std::string> events;
};

TEST_F(PathFinderTest, TiesOnOpenFieldBreakTheFixedWay) {
  struct Case {
    Tile from, to;
    std::vector<Tile> expected;
  };
  const std::vector<Case> cases = {
      {{0, 0}, {1, 1}, {{0, 0}, {1, 0}, {1, 1}}},
      {{0, 0}, {2, 2}, {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}}},
      {{2, 2}, {0, 0}, {{2, 2}, {2, 1}, {1, 1}, {1, 0}, {0, 0}}},
      {{0, 0}, {2, 1}, {{0, 0}, {1, 0}, {2, 0}, {2, 1}}},
      {{0, 0}, {1, 2}, {{0, 0}, {0, 1}, {1, 1}, {1, 2}}},
      {{0, 0}, {4, 4}, {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}, {3, 2}, {3, 3}, {3, 4}, {4, 4}}},
  };
  const CollisionGrid grid = openField(5);
  for (const auto& c : cases) {
    found.clear();
    requestTiles(grid, c.from, c.to);
    ASSERT_EQ(found.size(), 1u) << c.from << " to " << c.to;
    EXPECT_EQ(tilesOf(found[0]), c.expected) << c.from << " to " << c.to;
    // One cell per step, start and end included.
    EXPECT_EQ(found[0].size(), 2 * c.expected.size() - 1);
  }
  EXPECT_EQ(notFound, 0);
}

// The estimate 1.4 * min + (max - min) in doubles rounds 1.4 * 3 below 4.2, so here two ways
// that tie in exact arithmetic (or in the form max + 0.4 * min) do not: the fixed form turns
// towards the end one tile later.
TEST_F(PathFinderTest, TheEstimatesOwnArithmeticDecidesBetweenEqualWays) {
  requestTiles(openField(9), {1, 2}, {7, 8});
  ASSERT_EQ(found.size(), 1u);
  const std::vector<Tile> expected = {{1, 2}, {2, 2}, {2, 3}, {2, 4}, {3, 4}, {3, 5}, {4, 5},
                                      {4, 6}, {5, 6}, {6, 6}, {6, 7}, {7, 7}, {7, 8}};
  EXPECT_EQ(tilesOf(found[0]), expected);
}

// Cases where a newcomer that did not rise above an equal parent in the open list would walk
// another, equally short way (6 × 6 field; 5 × 5 field with two edges blocked).
TEST_F(PathFinderTest, NewcomerRisesAboveEqualParent) {
  struct Case {
    int tiles;
    std::vector<PathCell> blocked;
    Tile from, to;
    std::vector<Tile> expected;
  };
  const std::vector<Case> cases = {
      {6, {}, {4, 1}, {3, 3}, {{4, 1}, {4, 2}, {4, 3}, {3, 3}}},
      {5, {{0, 3}, {3, 6}}, {1, 3}, {4, 3}, {{1, 3}, {1, 4}, {2, 4}, {3, 4}, {4, 4}, {4, 3}}},
  };
  for (const auto& c : cases) {
    CollisionGrid grid = openField(c.tiles);
    for (const auto& b : c.blocked) grid.set(b.x, b.y, 1);
    found.clear();
    requestTiles(grid, c.from, c.to);
    ASSERT_EQ(found.size(), 1u) << c.from << " to " << c.to;
    EXPECT_EQ(tilesOf(found[0]), c.expected) << c.from << " to " << c.to;
  }
}

TEST_F(PathFinderTest, StraightRunAndDetourAroundBlockedEdge) {
  CollisionGrid grid = openField(5);
  requestTiles(grid, {2, 2}, {2, 5 - 1});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(tilesOf(found[0]), (std::vector<Tile>{{2, 2}, {2, 3}, {2, 4}}));

  // Block the edge between (2, 3) and (2, 4): the way goes round, still shortest.
  grid.set(4, 7, 1);
  found.clear();
  requestTiles(grid, {2, 2}, {2, 4});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].size(), 9u);  // two tile steps longer than the straight way
  EXPECT_EQ(tilesOf(found[0]).front(), (Tile{2, 2}));
  EXPECT_EQ(tilesOf(found[0]).back(), (Tile{2, 4}));
  for (const auto& cell : found[0]) EXPECT_TRUE(grid.isOpen(cell.x, cell.y));
}

TEST_F(PathFinderTest, RequestsThatCannotSucceedReportNotFoundAtOnce) {
  CollisionGrid walled = openField(5);
  for (int x = 0; x < 9; ++x) walled.set(x, 5, 1);  // a wall across row 5 of cells
  CollisionGrid blockedEnd = openField(5);
  blockedEnd.set(8, 8, 1);
  const CollisionGrid grid = openField(5);

  struct Case {
    const char* name;
    const CollisionGrid* grid;
    PathCell from, to;
  };
  const std::vector<Case> cases = {
      {"walled off", &walled, {0, 0}, {8, 8}},    {"end cell blocked", &blockedEnd, {0, 0}, {8, 8}},
      {"end outside", &grid, {0, 0}, {9, 0}},     {"end negative", &grid, {0, 0}, {0, -2}},
      {"begin outside", &grid, {10, 10}, {0, 0}}, {"begin negative", &grid, {-2, 0}, {0, 0}},
  };
  for (const auto& c : cases) {
    notFound = 0;
    finder.findPath(SearchMap::fromGrid(*c.grid), c.from, c.to);
    EXPECT_EQ(notFound, 1) << c.name;
    EXPECT_FALSE(finder.isSearching()) << c.name;
  }
  EXPECT_TRUE(found.empty());

  // An empty grid (a scene without collision rows) answers no path either.
  notFound = 0;
  finder.findPath(SearchMap::fromGrid(CollisionGrid()), {0, 0}, {0, 0});
  EXPECT_EQ(notFound, 1);
}

TEST_F(PathFinderTest, StartEqualsEndAndBlockedStartIsNotTested) {
  CollisionGrid grid = openField(3);
  finder.findPath(SearchMap::fromGrid(grid), {2, 2}, {2, 2});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], (std::vector<PathCell>{{2, 2}}));

  grid.set(0, 0, 1);  // the hero's own cell closed: the search still leaves it
  found.clear();
  finder.findPath(SearchMap::fromGrid(grid), {0, 0}, {2, 0});
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], (std::vector<PathCell>{{0, 0}, {1, 0}, {2, 0}}));
}

TEST_F(PathFinderTest, LongSearchReportsOnTheNextSliceShortOneAtOnce) {
  const CollisionGrid grid = openField(25);
  requestTiles(grid, {0, 0}, {24, 0});
  ASSERT_EQ(found.size(), 1u) << "a short search reports inside the request";

  found.clear();
  const auto before = finder.expansionCount();
  requestTiles(grid, {0, 0}, {24, 24});
  EXPECT_TRUE(found.empty()) << "more than one slice: nothing before the request returns";
  EXPECT_TRUE(finder.isSearching());
  EXPECT_EQ(finder.expansionCount() - before, 1000u);
  Timers::instance().advanceBy(99);
  EXPECT_TRUE(found.empty());
  Timers::instance().advanceBy(1);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(events.back(), "found@100");
  EXPECT_EQ(found[0].size(), 97u);
  EXPECT_EQ(tilesOf(found[0]).back(), (Tile{24, 24}));
  EXPECT_FALSE(finder.isSearching());
  EXPECT_EQ(Timers::instance().pendingCount(), 0u);
}

TEST_F(PathFinderTest, RequestsWaitTheirTurnAndOnlyTheNewestReports) {
  const CollisionGrid grid = openField(25);
  const auto first = requestTiles(grid, {0, 0}, {24, 24});  // two slices: ends at 100 ms
  const auto second = requestTiles(grid, {0, 0}, {1, 0});   // short, but waits its turn
  EXPECT_GT(second, first);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(finder.queuedCount(), 1u);
  Timers::instance().advanceBy(100);
  // The first result is superseded and dropped; the second is served right after it.
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(tilesOf(found[0]), (std::vector<Tile>{{0, 0}, {1, 0}}));
  EXPECT_EQ(events, (std::vector<std::string>{"found@100"}));
  EXPECT_FALSE(finder.isSearching());
}

TEST_F(PathFinderTest, QueuedLongSearchStartsOnlyAfterTheOneBeforeIt) {
  const CollisionGrid grid = openField(25);
  requestTiles(grid, {0, 0}, {24, 24});  // 0 and 100 ms
  requestTiles(grid, {24, 24}, {0, 0});  // starts at 100 ms, ends on its second slice at 200
  Timers::instance().advanceBy(100);
  EXPECT_TRUE(found.empty());
  EXPECT_TRUE(finder.isSearching());
  Timers::instance().advanceBy(100);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(events, (std::vector<std::string>{"found@200"}));
  EXPECT_EQ(tilesOf(found[0]).back(), (Tile{0, 0}));
}

TEST_F(PathFinderTest, HandlerMayAskAgainAndIsServedInsideItsCall) {
  const CollisionGrid grid = openField(5);
  int asked = 0;
  finder.setHandlers(
      [&](const std::vector<PathCell>& path) {
        found.push_back(path);
        if (asked++ == 0) {
          requestTiles(grid, {4, 4}, {0, 0});
          EXPECT_EQ(found.size(), 2u) << "the nested short request reported before returning";
        }
      },
      [&] { ++notFound; });
  requestTiles(grid, {0, 0}, {4, 4});
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(tilesOf(found[1]).back(), (Tile{0, 0}));
}

TEST_F(PathFinderTest, DisposeAbandonsRunningAndQueuedSearches) {
  const CollisionGrid grid = openField(25);
  requestTiles(grid, {0, 0}, {24, 24});
  requestTiles(grid, {0, 0}, {24, 20});
  finder.dispose();
  EXPECT_FALSE(finder.isSearching());
  EXPECT_EQ(finder.queuedCount(), 0u);
  EXPECT_EQ(Timers::instance().pendingCount(), 0u);
  Timers::instance().advanceBy(1000);
  EXPECT_TRUE(found.empty());
  EXPECT_EQ(notFound, 0);

  // Still usable for the next chapter.
  requestTiles(grid, {0, 0}, {2, 0});
  EXPECT_EQ(found.size(), 1u);
}

TEST_F(PathFinderTest, DestroyingTheFinderCancelsItsTimer) {
  const CollisionGrid grid = openField(25);
  {
    PathFinder local;
    int reports = 0;
    local.setHandlers([&](const std::vector<PathCell>&) { ++reports; }, [&] { ++reports; });
    local.findPath(SearchMap::fromGrid(grid), {0, 0}, {48, 48});
    EXPECT_EQ(Timers::instance().pendingCount(), 1u);
  }
  EXPECT_EQ(Timers::instance().pendingCount(), 0u);
  Timers::instance().advanceBy(200);  // would touch a destroyed finder without the cancel
}

TEST(SearchMapTest, WidthFromFirstRowAndShortRowsBlocked) {
  const CollisionGrid grid = CollisionGrid::fromRowTexts({"0,0,0", "0", "0,0,0,0"});
  const SearchMap map = SearchMap::fromGrid(grid);
  EXPECT_EQ(map.width(), 3);
  EXPECT_EQ(map.height(), 3);
  EXPECT_TRUE(map.walkable(0, 1));
  EXPECT_FALSE(map.walkable(1, 1)) << "missing from a short row";
  EXPECT_FALSE(map.walkable(3, 2)) << "past the width of row 0";
  EXPECT_FALSE(map.walkable(-1, 0));

  // "0", " 0 ", "" and a rewritten 0 are all walkable; "1" and junk text are not.
  CollisionGrid texts = CollisionGrid::fromTexts({{"0", " 0 ", "", "1", "x", "1"}});
  texts.set(5, 0, 0);
  const SearchMap m2 = SearchMap::fromGrid(texts);
  const std::vector<bool> expected = {true, true, true, false, false, true};
  for (int x = 0; x < 6; ++x) EXPECT_EQ(m2.walkable(x, 0), expected[static_cast<std::size_t>(x)]) << x;
}

}  // namespace
}  // namespace orv
