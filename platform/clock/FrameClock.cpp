#include <algorithm>
#include <utility>

#include "platform/clock/FrameClock.h"

namespace orv::platform {

void FrameClock::add(const std::shared_ptr<Animatable>& a) {
  if (!a || contains(a.get())) return;
  Entry e{a, nullptr, a.get()};
  e.tween = dynamic_cast<Tween*>(a.get());
  e.call = dynamic_cast<DelayedCall*>(a.get());
  if (e.tween || e.call) e.strong = a;
  entries_.push_back(std::move(e));
}

void FrameClock::remove(const Animatable* a) {
  if (!a) return;
  bool any = false;
  for (auto& e : entries_) {
    if (!e.removed && e.raw == a) {
      e.removed = any = true;
    }
  }
  if (any && advancing_ == 0) compact();
}

bool FrameClock::contains(const Animatable* a) const {
  if (!a) return false;
  return std::any_of(entries_.begin(), entries_.end(), [a](const Entry& e) {
    return !e.removed && e.raw == a && (e.strong || !e.weak.expired());
  });
}

void FrameClock::removeTweens(const DisplayObject* target) {
  if (!target) return;
  bool any = false;
  for (auto& e : entries_) {
    if (!e.removed && e.tween && e.tween->targetRaw() == target) e.removed = any = true;
  }
  if (any && advancing_ == 0) compact();
}

bool FrameClock::containsTweens(const DisplayObject* target) const {
  if (!target) return false;
  return std::any_of(entries_.begin(), entries_.end(), [target](const Entry& e) {
    return !e.removed && e.tween && e.tween->targetRaw() == target && !e.tween->isComplete();
  });
}

void FrameClock::removeDelayedCallsOf(const void* owner) {
  if (!owner) return;
  bool any = false;
  for (auto& e : entries_) {
    if (!e.removed && e.call && e.call->owner == owner) e.removed = any = true;
  }
  if (any && advancing_ == 0) compact();
}

void FrameClock::purge() {
  // Entries die outside the member: a destructor that calls back into the clock finds it empty.
  auto old = std::move(entries_);
  entries_.clear();
  ++generation_;
  old.clear();
}

std::shared_ptr<Tween> FrameClock::tween(const std::shared_ptr<DisplayObject>& target, double time,
                                         const std::string& transition) {
  auto t = std::make_shared<Tween>(target, time, transition);
  add(t);
  return t;
}

std::shared_ptr<DelayedCall> FrameClock::delayCall(std::function<void()> call, double delay, const void* owner) {
  auto c = std::make_shared<DelayedCall>(std::move(call), delay);
  c->owner = owner;
  add(c);
  return c;
}

void FrameClock::advanceTime(double seconds) {
  elapsed_ += seconds;
  const std::uint64_t generation = generation_;
  // Entries added from here on wait for the next advance.
  const std::size_t count = entries_.size();
  ++advancing_;
  for (std::size_t i = 0; i < count && generation == generation_ && i < entries_.size(); ++i) {
    if (entries_[i].removed) continue;
    // Held for the length of the call: the entry may leave the clock (or the clock be purged)
    // inside it.
    std::shared_ptr<Animatable> a = entries_[i].strong ? entries_[i].strong : entries_[i].weak.lock();
    if (!a) {
      entries_[i].removed = true;
      continue;
    }
    a->advanceTime(seconds);
    if (generation != generation_) break;
    Entry& e = entries_[i];
    if (!e.removed && ((e.tween && e.tween->isComplete()) || (e.call && e.call->isComplete()))) e.removed = true;
  }
  --advancing_;
  if (advancing_ == 0) compact();
}

std::size_t FrameClock::size() const {
  return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) {
    return !e.removed && (e.strong || !e.weak.expired());
  }));
}

void FrameClock::compact() {
  const bool any = std::any_of(entries_.begin(), entries_.end(),
                               [](const Entry& e) { return e.removed || (!e.strong && e.weak.expired()); });
  if (!any) return;
  std::vector<Entry> kept;
  kept.reserve(entries_.size());
  for (auto& e : entries_) {
    if (!e.removed && (e.strong || !e.weak.expired())) kept.push_back(std::move(e));
  }
  // The dropped entries (and the tweens they own) die after the member holds the kept ones.
  std::swap(entries_, kept);
}

}  // namespace orv::platform
