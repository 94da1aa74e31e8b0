/*
 * Steps the registered armatures once per call, in the order they were added. Entries hold weak
 * references, so registration keeps no armature alive; expired ones are skipped by the queries and
 * purged on the next advance.
 */
#include "platform/armature/WorldClock.h"

#include <algorithm>
#include <cmath>

#include "platform/armature/Armature.h"
#include "platform/clock/Timers.h"
#include "platform/core/RunContext.h"

namespace orv::platform {

namespace {
// The run's world clock; armatures still holding it after the run find it empty.
struct RunWorldClock {
  WorldClockPtr clock = std::make_shared<WorldClock>();
  ~RunWorldClock() { clock->clear(); }
};
}  // namespace

const WorldClockPtr& WorldClock::clock() {
  return RunContext::current().part<RunWorldClock>(RunPart::WorldClock).clock;
}

void WorldClock::add(const ArmaturePtr& armature) {
  if (!armature || contains(armature.get())) return;
  entries_.push_back({armature, armature.get()});
}

void WorldClock::remove(const Armature* armature) {
  std::erase_if(entries_, [armature](const Entry& e) { return e.raw == armature; });
}

// An expired entry never matches, even if its raw pointer equals that of a newer armature.
bool WorldClock::contains(const Armature* armature) const {
  return std::any_of(entries_.begin(), entries_.end(),
                     [armature](const Entry& e) { return e.raw == armature && !e.weak.expired(); });
}

std::size_t WorldClock::size() const {
  return static_cast<std::size_t>(
      std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.weak.expired(); }));
}

void WorldClock::clear() { entries_.clear(); }

void WorldClock::advanceTime(double seconds) {
  double now = Timers::instance().now();
  // A negative or non-finite step means real time since the previous call: 1000 ms then 1020 ms
  // gives 0.02 s. With lastMs_ still negative the step is 0.
  if (!std::isfinite(seconds) || seconds < 0) seconds = lastMs_ < 0 ? 0 : std::max(0.0, (now - lastMs_) / 1000.0);
  // Stored for explicit steps too, so a later measured step does not count their time again.
  lastMs_ = now;
  // Armatures may leave the clock while it runs: work on a snapshot of strong references.
  std::vector<ArmaturePtr> live;
  live.reserve(entries_.size());
  std::erase_if(entries_, [](const Entry& e) { return e.weak.expired(); });
  for (const auto& e : entries_)
    if (auto a = e.weak.lock()) live.push_back(std::move(a));
  // Checked again because an earlier armature's step may have removed this one; armatures added
  // meanwhile wait for the next call.
  for (const auto& a : live)
    if (contains(a.get())) a->advanceTime(seconds);
}

}  // namespace orv::platform
