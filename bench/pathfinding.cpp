// Path finder cost: a corner-to-corner search across an open 100 × 100 collision grid and
// through a maze of 50 × 50 tiles, sliced searches driven to their end on the manual clock.
// The counter time_per_expansion (seconds, SI-prefixed) is the time of one heap removal with its neighbour updates.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "engine/pathfinding/PathFinder.h"
#include "engine/scene/CollisionGrid.h"
#include "platform/clock/Timers.h"

namespace {

using orv::CollisionGrid;
using orv::PathCell;
using orv::PathFinder;
using orv::SearchMap;
using orv::platform::Timers;

CollisionGrid openGrid(int n) {
  return CollisionGrid(
      CollisionGrid::Rows(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 0.0)));
}

// A perfect maze on tiles x tiles (depth-first carving, fixed seed) in the doubled grid: tile
// centres open, walls between unconnected tiles and every corner blocked.
CollisionGrid maze(int tiles) {
  const int n = 2 * tiles - 1;
  CollisionGrid::Rows rows(static_cast<std::size_t>(n), std::vector<double>(static_cast<std::size_t>(n), 1.0));
  std::vector<char> seen(static_cast<std::size_t>(tiles * tiles), 0);
  std::mt19937 rng(12345);
  std::vector<std::pair<int, int>> stack{{0, 0}};
  seen[0] = 1;
  rows[0][0] = 0;
  const int dx[4] = {1, 0, -1, 0}, dy[4] = {0, 1, 0, -1};
  while (!stack.empty()) {
    auto [x, y] = stack.back();
    int options[4], count = 0;
    for (int k = 0; k < 4; ++k) {
      int nx = x + dx[k], ny = y + dy[k];
      if (nx >= 0 && ny >= 0 && nx < tiles && ny < tiles && !seen[static_cast<std::size_t>(ny * tiles + nx)])
        options[count++] = k;
    }
    if (count == 0) {
      stack.pop_back();
      continue;
    }
    int k = options[rng() % static_cast<unsigned>(count)];
    int nx = x + dx[k], ny = y + dy[k];
    seen[static_cast<std::size_t>(ny * tiles + nx)] = 1;
    rows[static_cast<std::size_t>(2 * y + dy[k])][static_cast<std::size_t>(2 * x + dx[k])] = 0;
    rows[static_cast<std::size_t>(2 * ny)][static_cast<std::size_t>(2 * nx)] = 0;
    stack.push_back({nx, ny});
  }
  return CollisionGrid(std::move(rows));
}

void runSearch(benchmark::State& state, const CollisionGrid& grid, PathCell from, PathCell to) {
  Timers::instance().reset();
  PathFinder finder;
  bool done = false;
  std::size_t length = 0;
  finder.setHandlers(
      [&](const std::vector<PathCell>& p) {
        done = true;
        length = p.size();
      },
      [&] { done = true; });
  const SearchMap map = SearchMap::fromGrid(grid);
  const auto before = finder.expansionCount();
  for (auto _ : state) {
    done = false;
    finder.findPath(map, from, to);
    while (!done) Timers::instance().advanceBy(PathFinder::SLICE_INTERVAL_MS);
  }
  const double expansions = static_cast<double>(finder.expansionCount() - before);
  state.counters["expansions"] = expansions / static_cast<double>(state.iterations());
  state.counters["path_cells"] = static_cast<double>(length);
  state.counters["time_per_expansion"] =
      benchmark::Counter(expansions, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  Timers::instance().reset();
}

void BM_OpenGrid100(benchmark::State& state) { runSearch(state, openGrid(100), {0, 0}, {99, 99}); }
BENCHMARK(BM_OpenGrid100)->Unit(benchmark::kMicrosecond);

void BM_Maze50Tiles(benchmark::State& state) { runSearch(state, maze(50), {0, 0}, {98, 98}); }
BENCHMARK(BM_Maze50Tiles)->Unit(benchmark::kMicrosecond);

// The map is rebuilt from the grid for every request.
void BM_SearchMapFromGrid100(benchmark::State& state) {
  const CollisionGrid grid = openGrid(100);
  for (auto _ : state) benchmark::DoNotOptimize(SearchMap::fromGrid(grid));
}
BENCHMARK(BM_SearchMapFromGrid100)->Unit(benchmark::kMicrosecond);

}  // namespace
