#include "platform/clock/FrameClock.h"

#include <algorithm>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/RunContext.h"

namespace orv::platform {

FrameClock& FrameClock::main() { return RunContext::current().part<FrameClock>(RunPart::FrameClock); }

FrameClock::~FrameClock() { purge(); }

void FrameClock::add(const AnimatablePtr& a) {
  if (!a) return;
  if (const auto at = at_.find(a.get()); at != at_.end()) {
    const std::size_t i = at->second;
    const Entry& e = entries_[i];
    if (e.strong || !e.weak.expired()) return;  // already on the clock
    drop(i);                                    // a dead object's entry: this one lives at the same address
  }
  Entry e{a, nullptr, a.get()};
  e.tween = dynamic_cast<Tween*>(a.get());
  e.call = dynamic_cast<DelayedCall*>(a.get());
  if (e.tween || e.call) e.strong = a;
  if (e.tween) ++tweensOf_[e.tween->targetRaw()];
  if (e.call) ++calls_;
  at_[a.get()] = entries_.size();
  entries_.push_back(std::move(e));
}

void FrameClock::drop(std::size_t i) {
  ORV_ASSERT(i < entries_.size());
  Entry& e = entries_[i];
  if (e.removed) return;
  e.removed = true;
  ++dropped_;
  if (const auto at = at_.find(e.raw); at != at_.end() && at->second == i) at_.erase(at);
  if (e.tween) {
    auto t = tweensOf_.find(e.tween->targetRaw());
    if (t != tweensOf_.end() && --t->second == 0) tweensOf_.erase(t);
  }
  if (e.call) --calls_;
  e.tween = nullptr;
  e.call = nullptr;
  // A removed tween or call goes now, not at the next compaction; it dies after the indexes are
  // right, as its destructor may call back into the clock (an advance holds the one it runs).
  AnimatablePtr dying = std::move(e.strong);
}

void FrameClock::remove(const Animatable* a) {
  if (!a) return;
  const auto at = at_.find(a);
  if (at == at_.end()) return;
  drop(at->second);
  compactIfWorthIt();
}

bool FrameClock::contains(const Animatable* a) const {
  if (!a) return false;
  const auto at = at_.find(a);
  if (at == at_.end()) return false;
  const Entry& e = entries_[at->second];
  return e.strong || !e.weak.expired();
}

void FrameClock::removeTweens(const DisplayObject* target) {
  if (!target || !tweensOf_.count(target)) return;
  for (std::size_t i = 0; i < entries_.size() && tweensOf_.count(target); ++i) {
    const Entry& e = entries_[i];
    if (!e.removed && e.tween && e.tween->targetRaw() == target) drop(i);
  }
  compactIfWorthIt();
}

bool FrameClock::containsTweens(const DisplayObject* target) const {
  if (!target || !tweensOf_.count(target)) return false;
  return std::any_of(entries_.begin(), entries_.end(), [target](const Entry& e) {
    return !e.removed && e.tween && e.tween->targetRaw() == target && !e.tween->isComplete();
  });
}

void FrameClock::removeDelayedCallsOf(const void* owner) {
  if (!owner || calls_ == 0) return;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    const Entry& e = entries_[i];
    if (!e.removed && e.call && e.call->owner == owner) drop(i);
  }
  compactIfWorthIt();
}

void FrameClock::purge() {
  // Entries die outside the member: a destructor that calls back into the clock finds it empty.
  auto old = std::move(entries_);
  entries_.clear();
  at_.clear();
  tweensOf_.clear();
  dropped_ = calls_ = 0;
  ++generation_;
  old.clear();
}

TweenPtr FrameClock::tween(const DisplayObjectPtr& target, double time, const std::string& transition) {
  auto t = std::make_shared<Tween>(target, time, transition);
  add(t);
  return t;
}

DelayedCallPtr FrameClock::delayCall(std::function<void()> call, double delay, const void* owner) {
  auto c = std::make_shared<DelayedCall>(std::move(call), delay);
  c->owner = owner;
  add(c);
  return c;
}

void FrameClock::advanceTime(double seconds) {
  const std::uint64_t generation = generation_;
  // Entries added from here on wait for the next advance.
  const std::size_t count = entries_.size();
  ++advancing_;
  for (std::size_t i = 0; i < count && generation == generation_ && i < entries_.size(); ++i) {
    if (entries_[i].removed) continue;
    // Held for the length of the call: the entry may leave the clock (or the clock be purged)
    // inside it.
    AnimatablePtr a = entries_[i].strong ? entries_[i].strong : entries_[i].weak.lock();
    if (!a) {
      drop(i);
      continue;
    }
    a->advanceTime(seconds);
    if (generation != generation_) break;
    Entry& e = entries_[i];
    if (!e.removed && ((e.tween && e.tween->isComplete()) || (e.call && e.call->isComplete()))) drop(i);
  }
  --advancing_;
  compactIfWorthIt();
}

std::size_t FrameClock::size() const {
  return static_cast<std::size_t>(std::count_if(
      entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed && (e.strong || !e.weak.expired()); }));
}

void FrameClock::compactIfWorthIt() {
  // Removed entries are skipped wherever the list is read, so they may wait: compacting once
  // they are half the list keeps a run of removals linear.
  if (advancing_ == 0 && dropped_ > 0 && dropped_ * 2 >= entries_.size()) compact();
}

void FrameClock::compact() {
  // In place, and only the moved entries' indexes rewritten: rebuilding the index maps made a
  // teardown of many objects spend most of its time allocating map nodes.
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    Entry& e = entries_[i];
    if (e.removed) continue;  // its index went when it was dropped
    if (!e.strong && e.weak.expired()) {
      if (const auto at = at_.find(e.raw); at != at_.end() && at->second == i) at_.erase(at);
      continue;
    }
    if (kept != i) {
      entries_[kept] = std::move(e);
      at_[entries_[kept].raw] = kept;
    }
    ++kept;
  }
  entries_.resize(kept);
  dropped_ = 0;
}

}  // namespace orv::platform
