#pragma once
// Grid path finder (A*) over a SearchMap: four orthogonal moves of cost 1, with a fixed heap and
// neighbour order so that ties between equally short paths always break the same way (they
// decide which way the hero walks). A search runs 1000 heap removals inside the request and
// goes on with 1000 more every 100 ms on the application's timers. Requests wait their turn in
// the order made; the result of a request that a newer one has superseded is dropped.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <vector>

#include "engine/pathfinding/SearchMap.h"

namespace orv {

struct PathCell {
  int x = 0;  // column
  int y = 0;  // row
  bool operator==(const PathCell&) const = default;
};

class PathFinder {
 public:
  static constexpr int SLICE_REMOVALS = 1000;
  static constexpr double SLICE_INTERVAL_MS = 100;

  // The path runs from the begin cell to the end cell, both included, one cell per step.
  using FoundHandler = std::function<void(const std::vector<PathCell>& path)>;
  using NotFoundHandler = std::function<void()>;

  PathFinder() = default;
  ~PathFinder();
  PathFinder(const PathFinder&) = delete;
  PathFinder& operator=(const PathFinder&) = delete;

  void setHandlers(FoundHandler onFound, NotFoundHandler onNotFound);

  // Queues a search on its own copy of the map and serves the queue. A search that ends within
  // its first slice reports before this returns. A begin or end cell outside the map, or an end
  // cell that is not walkable, reports "not found" without searching; the begin cell itself is
  // never tested. Returns the request's generation.
  std::uint64_t findPath(SearchMap map, PathCell begin, PathCell end);

  // Abandons the running search and every queued request: none of them reports. The finder
  // stays usable.
  void dispose();

  bool isSearching() const { return current_.has_value(); }
  std::size_t queuedCount() const { return queue_.size(); }
  std::uint64_t generation() const { return generation_; }
  // Heap removals over the finder's life (for measurements).
  std::uint64_t expansionCount() const { return expansions_; }

 private:
  struct Request {
    SearchMap map;
    PathCell begin;
    PathCell end;
    std::uint64_t generation = 0;
  };
  enum class Outcome { Running, Found, NotFound };

  void serve();
  void start();
  Outcome runSlice();
  void continueLater();
  void finish(Outcome outcome);

  // Open list: binary min-heap on f, root at element 1.
  void heapPush(int cell, double f);
  int heapPop();
  void heapUp(int pos);
  void heapDown(int pos);
  void heapSwap(int a, int b);
  double estimate(int x, int y) const;

  FoundHandler onFound_;
  NotFoundHandler onNotFound_;
  std::deque<Request> queue_;
  std::optional<Request> current_;
  std::uint64_t generation_ = 0;
  std::uint64_t expansions_ = 0;
  bool timerPending_ = false;

  // Search state of the current request, reused between requests.
  std::vector<double> g_;
  std::vector<double> f_;
  std::vector<int> parent_;
  std::vector<int> heapPos_;         // 0: not in the heap
  std::vector<std::uint8_t> state_;  // 0 unseen, 1 open, 2 closed
  struct HeapEntry {
    double f;  // kept beside the cell so that sifting reads one array
    int cell;
  };
  std::vector<HeapEntry> heap_;  // heap_[0] unused
  int foundCell_ = -1;
};

}  // namespace orv
