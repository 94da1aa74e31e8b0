#include "platform/clock/Timers.h"

#include <algorithm>
#include <cmath>

#include "platform/core/RunContext.h"

namespace orv::platform {

Timers& Timers::instance() { return RunContext::current().part<Timers>(RunPart::Timers); }

TimerId Timers::setTimeout(std::function<void()> fn, double delayMs, const void* owner) {
  if (!std::isfinite(delayMs) || delayMs < 0) delayMs = 0;
  TimerId id = nextId_++;
  if (id == 0) id = nextId_++;  // 0 stays "no timer" after a wrap
  timers_[id] = Timer{nowMs_ + delayMs, seq_++, owner, std::move(fn)};
  if (owner) byOwner_[owner].push_back(id);
  return id;
}

void Timers::erase(std::map<TimerId, Timer>::iterator it) {
  if (const void* owner = it->second.owner) {
    auto own = byOwner_.find(owner);
    if (own != byOwner_.end()) {
      std::erase(own->second, it->first);
      if (own->second.empty()) byOwner_.erase(own);
    }
  }
  timers_.erase(it);
}

void Timers::clearTimeout(TimerId id) {
  if (auto it = timers_.find(id); it != timers_.end()) erase(it);
}

void Timers::clearTimeoutsOf(const void* owner) {
  if (!owner) return;
  auto own = byOwner_.find(owner);
  if (own == byOwner_.end()) return;
  const std::vector<TimerId> ids = std::move(own->second);
  byOwner_.erase(own);
  for (TimerId id : ids) timers_.erase(id);
}

bool Timers::isPending(TimerId id) const { return timers_.count(id) != 0; }

void Timers::advanceTo(double nowMs) {
  if (std::isfinite(nowMs) && nowMs > nowMs_) nowMs_ = nowMs;
  // The pass runs the timers due when it began, taken first: a timer set by a callback (even
  // with delay 0) waits for the next pass, so a re-arming 0 ms timer cannot loop forever.
  struct Due {
    double due;
    std::uint64_t seq;
    TimerId id;
  };
  std::vector<Due> due;
  for (const auto& [id, t] : timers_)
    if (t.due <= nowMs_) due.push_back({t.due, t.seq, id});
  std::sort(due.begin(), due.end(),
            [](const Due& a, const Due& b) { return a.due != b.due ? a.due < b.due : a.seq < b.seq; });
  for (const Due& d : due) {
    auto it = timers_.find(d.id);
    if (it == timers_.end() || it->second.seq != d.seq) continue;  // cleared meanwhile
    auto fn = std::move(it->second.fn);
    erase(it);
    if (fn) fn();
  }
}

void Timers::reset() {
  timers_.clear();
  byOwner_.clear();
  nowMs_ = 0;
  // Ids keep counting: a stale id kept by an old owner must never cancel a new timer.
}

}  // namespace orv::platform
