/*
 * Answers path requests by searching in slices and reports only the result of the newest one. A
 * request goes from findPath into the queue; serve moves it to current_, start resets the per-cell
 * arrays, and runSlice expands cells until it reaches the end, runs dry or uses up its removals.
 * An unfinished search keeps its state in members, so the timer callback can resume it and then
 * serve the rest of the queue. Cells are flat indices, row * width + column.
 */
#include "engine/pathfinding/PathFinder.h"

#include <algorithm>
#include <cstdlib>

#include "platform/clock/Timers.h"

namespace orv {

// The pending timeout captures a raw this, so it must be cancelled before the object goes away.
PathFinder::~PathFinder() {
  if (timerPending_) platform::Timers::instance().clearTimeoutsOf(this);
}

void PathFinder::setHandlers(FoundHandler onFound, NotFoundHandler onNotFound) {
  onFound_ = std::move(onFound);
  onNotFound_ = std::move(onNotFound);
}

std::uint64_t PathFinder::findPath(SearchMap map, PathCell begin, PathCell end) {
  queue_.push_back(Request{std::move(map), begin, end, ++generation_});
  // Saved before serving: a handler run inside serve may call findPath again and raise
  // generation_.
  const std::uint64_t generation = generation_;
  serve();
  return generation;
}

void PathFinder::dispose() {
  if (timerPending_) platform::Timers::instance().clearTimeoutsOf(this);
  timerPending_ = false;
  queue_.clear();
  current_.reset();
}

// Serves queued requests one at a time until one needs more slices. Re-entrant: a result
// handler may ask for a new path, which is then served inside that call.
void PathFinder::serve() {
  while (!current_ && !queue_.empty()) {
    current_ = std::move(queue_.front());
    queue_.pop_front();
    const Request& r = *current_;
    // start indexes its arrays with the begin cell, so that must lie inside the map. An unwalkable
    // end would otherwise cost a search of everything reachable.
    if (!r.map.contains(r.begin.x, r.begin.y) || !r.map.walkable(r.end.x, r.end.y)) {
      finish(Outcome::NotFound);
      continue;
    }
    start();
    const Outcome outcome = runSlice();
    if (outcome == Outcome::Running) {
      continueLater();
      return;
    }
    finish(outcome);
  }
}

void PathFinder::continueLater() {
  timerPending_ = true;
  platform::Timers::instance().setTimeout(
      [this] {
        timerPending_ = false;
        if (!current_) return;
        const Outcome outcome = runSlice();
        if (outcome == Outcome::Running) {
          continueLater();
          return;
        }
        finish(outcome);
        serve();
      },
      SLICE_INTERVAL_MS, this);
}

void PathFinder::finish(Outcome outcome) {
  const std::uint64_t generation = current_->generation;
  std::vector<PathCell> path;
  if (outcome == Outcome::Found) {
    const int w = current_->map.width();
    // Follows the parent links back to the begin cell, whose parent is -1. With width 10, cell 23
    // is column 3, row 2.
    for (int c = foundCell_; c >= 0; c = parent_[static_cast<std::size_t>(c)]) path.push_back({c % w, c / w});
    std::reverse(path.begin(), path.end());
  }
  // Cleared before the handlers run, so that a findPath made inside one is served at once. path is
  // a local, so that search may overwrite parent_.
  current_.reset();
  // A newer request supersedes this one: its result would send the hero along a stale path.
  if (generation != generation_) return;
  if (outcome == Outcome::Found) {
    if (onFound_) onFound_(path);
  } else if (onNotFound_) {
    onNotFound_();
  }
}

void PathFinder::start() {
  const Request& r = *current_;
  const std::size_t n = static_cast<std::size_t>(r.map.width()) * static_cast<std::size_t>(r.map.height());
  g_.assign(n, 0);
  f_.assign(n, 0);
  parent_.assign(n, -1);
  heapPos_.assign(n, 0);
  state_.assign(n, 0);
  heap_.clear();
  // The dummy entry puts the root at 1, so the parent of pos is pos / 2 and its children are 2 *
  // pos and 2 * pos + 1.
  heap_.push_back({0, -1});
  foundCell_ = -1;
  const int begin = r.begin.y * r.map.width() + r.begin.x;
  g_[static_cast<std::size_t>(begin)] = 1;
  f_[static_cast<std::size_t>(begin)] = 1 + estimate(r.begin.x, r.begin.y);
  state_[static_cast<std::size_t>(begin)] = 1;
  heapPush(begin, f_[static_cast<std::size_t>(begin)]);
}

// For dx 3 and dy 1 this gives 1.4 + 2 = 3.4, below the 4 moves needed. It never exceeds the
// open-grid distance and changes by at most 1 per move, so closed cells need no reopening.
double PathFinder::estimate(int x, int y) const {
  const double dx = std::abs(x - current_->end.x);
  const double dy = std::abs(y - current_->end.y);
  const double mn = std::min(dx, dy);
  const double mx = std::max(dx, dy);
  // This exact arithmetic, in doubles: other forms change which of two equal paths wins.
  return 1.4 * mn + (mx - mn);
}

PathFinder::Outcome PathFinder::runSlice() {
  const SearchMap& map = current_->map;
  const int w = map.width();
  const int end = current_->end.y * w + current_->end.x;
  static constexpr int kDx[4] = {1, 0, 0, -1};
  static constexpr int kDy[4] = {0, 1, -1, 0};
  int removals = 0;
  for (;;) {
    // Tested before the slice limit, so a heap emptied by the last permitted removal ends the
    // search without another wait.
    if (heap_.size() <= 1) return Outcome::NotFound;
    if (removals == SLICE_REMOVALS) return Outcome::Running;
    const int cur = heapPop();
    ++removals;
    ++expansions_;
    state_[static_cast<std::size_t>(cur)] = 2;
    if (cur == end) {
      foundCell_ = cur;
      return Outcome::Found;
    }
    const int cx = cur % w;
    const int cy = cur / w;
    const double gNext = g_[static_cast<std::size_t>(cur)] + 1;
    for (int k = 0; k < 4; ++k) {
      const int nx = cx + kDx[k];
      const int ny = cy + kDy[k];
      if (!map.walkable(nx, ny)) continue;
      const auto idx = static_cast<std::size_t>(ny * w + nx);
      if (state_[idx] == 2) continue;
      const double h = estimate(nx, ny);
      if (state_[idx] == 0) {
        state_[idx] = 1;
        g_[idx] = gNext;
        f_[idx] = gNext + h;
        parent_[idx] = cur;
        heapPush(static_cast<int>(idx), f_[idx]);
      } else {
        const double f = gNext + h;
        // Strictly smaller only: on a tie the cell keeps its earlier parent.
        if (f < f_[idx]) {
          parent_[idx] = cur;
          g_[idx] = gNext;
          f_[idx] = f;
          const int pos = heapPos_[idx];
          heap_[static_cast<std::size_t>(pos)].f = f;
          if (pos > 1 && heap_[static_cast<std::size_t>(pos / 2)].f >= f)
            heapUp(pos);
          else
            heapDown(pos);
        }
      }
    }
  }
}

void PathFinder::heapSwap(int a, int b) {
  auto& ea = heap_[static_cast<std::size_t>(a)];
  auto& eb = heap_[static_cast<std::size_t>(b)];
  std::swap(ea, eb);
  // ea and eb refer to the slots, so after the swap they name the new occupants.
  heapPos_[static_cast<std::size_t>(ea.cell)] = a;
  heapPos_[static_cast<std::size_t>(eb.cell)] = b;
}

void PathFinder::heapPush(int cell, double f) {
  heap_.push_back({f, cell});
  const int pos = static_cast<int>(heap_.size()) - 1;
  heapPos_[static_cast<std::size_t>(cell)] = pos;
  heapUp(pos);
}

// A newcomer rises above an equal parent.
void PathFinder::heapUp(int pos) {
  while (pos > 1) {
    const int parent = pos / 2;
    if (heap_[static_cast<std::size_t>(pos)].f > heap_[static_cast<std::size_t>(parent)].f) break;
    heapSwap(pos, parent);
    pos = parent;
  }
}

// An element sinks below equal children; between equal children the right one wins.
void PathFinder::heapDown(int pos) {
  const int n = static_cast<int>(heap_.size()) - 1;
  auto fAt = [this](int p) { return heap_[static_cast<std::size_t>(p)].f; };
  for (;;) {
    const int u = pos;
    int v = u;
    if (2 * u + 1 <= n) {
      if (fAt(u) >= fAt(2 * u)) v = 2 * u;
      // Comparing with the winner so far picks the smaller child: a parent of 5 over 4 and 3 swaps
      // with the 3.
      if (fAt(v) >= fAt(2 * u + 1)) v = 2 * u + 1;
    } else if (2 * u <= n) {
      if (fAt(u) >= fAt(2 * u)) v = 2 * u;
    }
    if (v == u) return;
    heapSwap(u, v);
    pos = v;
  }
}

// Needs a non-empty heap. When the root is the only entry, last is the root itself and is not put
// back.
int PathFinder::heapPop() {
  const int root = heap_[1].cell;
  const HeapEntry last = heap_.back();
  heap_.pop_back();
  heapPos_[static_cast<std::size_t>(root)] = 0;
  if (heap_.size() > 1) {
    heap_[1] = last;
    heapPos_[static_cast<std::size_t>(last.cell)] = 1;
    heapDown(1);
  }
  return root;
}

}  // namespace orv
