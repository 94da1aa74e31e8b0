#pragma once
// One-shot timers in milliseconds and the millisecond clock, all driven by the application's
// clock (a manual clock in tests). Timers belong to an owner so that cleaning the owner up cancels
// every timer it made, not only the last id it kept. Timers added while due timers run first run
// on the next pass, also with a delay of 0.
#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <vector>

namespace orv::platform {

using TimerId = std::uint32_t;

class Timers {
 public:
  static Timers& instance();

  // Milliseconds since the clock started (getTimer).
  double now() const { return nowMs_; }
  TimerId setTimeout(std::function<void()> fn, double delayMs, const void* owner = nullptr);
  void clearTimeout(TimerId id);
  void clearTimeoutsOf(const void* owner);
  bool isPending(TimerId id) const;
  std::size_t pendingCount() const { return timers_.size(); }

  // Moves the clock to `nowMs` and runs due timers in order of due time, then of creation.
  void advanceTo(double nowMs);
  void advanceBy(double ms) { advanceTo(nowMs_ + ms); }
  void reset();

 private:
  struct Timer {
    double due;
    std::uint64_t seq;
    const void* owner;
    std::function<void()> fn;
  };
  // Takes a timer out of both tables.
  void erase(std::map<TimerId, Timer>::iterator it);

  std::map<TimerId, Timer> timers_;
  // The pending timers of each owner: a level's teardown clears the timers of every one of its
  // objects, which must not each scan all pending timers.
  std::unordered_map<const void*, std::vector<TimerId>> byOwner_;
  double nowMs_ = 0;
  // Ids count across runs: a stale id kept by an old owner must never cancel a new timer.
  static inline TimerId nextId_ = 1;
  std::uint64_t seq_ = 0;
};

// Free functions in the shape the game code calls them.
inline TimerId setTimeout(std::function<void()> fn, double delayMs, const void* owner = nullptr) {
  return Timers::instance().setTimeout(std::move(fn), delayMs, owner);
}
inline void clearTimeout(TimerId id) { Timers::instance().clearTimeout(id); }
inline double getTimer() { return Timers::instance().now(); }

}  // namespace orv::platform
