#include "platform/tween/Tweens.h"

#include <algorithm>
#include <vector>

#include "platform/clock/DelayedCall.h"
#include "platform/core/RunContext.h"
#include "platform/tween/Playable.h"
#include "platform/tween/Registry.h"

namespace orv::platform::tween {
namespace {

struct Registry {
  std::vector<PlayablePtr> items;
  // A depth counter rather than a flag, as is killing, so that a nested call does not let compact
  // run under an outer loop.
  int advancing = 0;
  int killing = 0;
  // Starts at 1, which leaves 0 free to mean that no killLimit is set.
  std::uint64_t nextSerial = 1;
  // While killAll runs, nested killAll calls touch only what existed when it began, so
  // completions that start tweens and kill again cannot chase each other for ever.
  std::uint64_t killLimit = 0;
};

// Ends the run's animations, without their completions, while the registry still stands.
struct EndTweens {
  ~EndTweens() {
    killAll(false);
    advanceAll(0);  // lets go of what was killed
  }
};

Registry& reg() { return RunContext::current().part<Registry>(RunPart::TweenRegistry); }

void compact() {
  auto& r = reg();
  // Removing entries now would shift the indexes advanceAll is walking. The outermost call
  // compacts once its counter is back to 0.
  if (r.advancing > 0 || r.killing > 0) return;
  if (std::all_of(r.items.begin(), r.items.end(), [](const auto& p) { return p->isActive(); })) return;
  std::vector<PlayablePtr> kept;
  kept.reserve(r.items.size());
  for (auto& p : r.items) {
    if (p->isActive()) kept.push_back(p);
  }
  // The dropped ones (and their callbacks) die after the registry holds the kept ones.
  std::swap(r.items, kept);
}

// A snapshot of the active entries that match, in creation order.
template <class Pred>
std::vector<PlayablePtr> select(Pred pred) {
  // Shared pointers, so the entries outlive the callbacks run on them, and the list does not
  // change when those callbacks register more.
  std::vector<PlayablePtr> out;
  for (const auto& p : reg().items) {
    if (p->isActive() && pred(*p)) out.push_back(p);
  }
  return out;
}

void finishAll(const std::vector<PlayablePtr>& list, bool complete) {
  auto& r = reg();
  ++r.killing;
  for (const auto& p : list) {
    if (complete) {
      p->complete();
    } else {
      p->kill();
    }
  }
  --r.killing;
  compact();
}

void killKey(const void* key, bool complete) {
  if (!key) return;
  auto list = select([key](const Playable& p) {
    return p.kind() == Playable::Kind::Tween && static_cast<const Motion&>(p).target().key() == key;
  });
  finishAll(list, complete);
  // Selected after the tweens have finished, so a timeline started by one of their completions is
  // included. The timelines themselves keep running and lose only the tweens with this key.
  auto timelines = select([](const Playable& p) { return p.kind() == Playable::Kind::Timeline; });
  auto& r = reg();
  ++r.killing;
  for (const auto& t : timelines) static_cast<Timeline&>(*t).killTweensOf(key, complete);
  --r.killing;
  compact();
}

}  // namespace

void registerPlayable(const PlayablePtr& p) {
  // Made with the run's first animation (an ending kills without completions, so starts none).
  RunContext::current().part<EndTweens>(RunPart::Tweens);
  auto& r = reg();
  p->serial_ = r.nextSerial++;
  r.items.push_back(p);
}

void overwriteFor(const Motion& started) {
  const void* key = started.target().key();
  if (!key) return;
  // yieldTo runs no callback, so the set cannot grow during this loop.
  for (const auto& p : reg().items) {
    if (p.get() == &started || p->kind() != Playable::Kind::Tween || !p->isActive()) continue;
    auto& other = static_cast<Motion&>(*p);
    // Only tweens already running give way; one still waiting takes over when it starts.
    if (other.target().key() == key && other.hasStarted()) other.yieldTo(started);
  }
}

void advanceAll(double seconds) {
  auto& r = reg();
  // Fixed before the loop: entries registered by callbacks are appended beyond count and wait for
  // the next call.
  const std::size_t count = r.items.size();
  ++r.advancing;
  for (std::size_t i = 0; i < count && i < r.items.size(); ++i) {
    // Held for the call: its callbacks may kill everything.
    PlayablePtr p = r.items[i];
    if (p->isActive()) p->advance(seconds);
  }
  --r.advancing;
  compact();
}

MotionPtr to(const Target& target, double seconds, const Props& props, MotionOptions options) {
  auto m = std::make_shared<Motion>(target, seconds, props, std::move(options), false);
  registerPlayable(m);
  return m;
}

// The constructor already writes the start values to the target, before any advance and regardless
// of the delay.
MotionPtr from(const Target& target, double seconds, const Props& props, MotionOptions options) {
  auto m = std::make_shared<Motion>(target, seconds, props, std::move(options), true);
  registerPlayable(m);
  return m;
}

MotionPtr delayedCall(double seconds, std::function<void()> fn, const void* owner) {
  auto m = std::make_shared<Motion>(seconds, std::move(fn), owner);
  registerPlayable(m);
  return m;
}

// An empty timeline has duration 0, so without delay or repeats it finishes at its first advance.
// Its tweens must be added before then.
TimelinePtr timeline(TimelineOptions options) {
  auto t = std::make_shared<Timeline>(std::move(options));
  registerPlayable(t);
  return t;
}

void killTweensOf(const Target& target, bool complete) { killKey(target.key(), complete); }
void killTweensOf(const DisplayObject* target, bool complete) { killKey(Target::keyOf(target), complete); }
void killTweensOf(const TweenTarget* target, bool complete) { killKey(Target::keyOf(target), complete); }
void killTweensOfKey(const void* key, bool complete) { killKey(key, complete); }

void killDelayedCallsTo(const void* owner) {
  // Without this check a null owner would match every delayed call created without one.
  if (!owner) return;
  finishAll(select([owner](const Playable& p) {
              return p.kind() == Playable::Kind::DelayedCall && static_cast<const Motion&>(p).owner() == owner;
            }),
            false);
}

void killAll(bool complete, bool tweens, bool delayedCalls, bool timelines) {
  auto& r = reg();
  const bool outermost = r.killLimit == 0;
  // With nextSerial at 8, entries 1 to 7 are covered. A tween started by one of their completions
  // gets serial 8 and survives, even if that completion calls killAll again.
  if (outermost) r.killLimit = r.nextSerial;
  const std::uint64_t limit = r.killLimit;
  auto list = select([&](const Playable& p) {
    if (p.serial() >= limit) return false;
    switch (p.kind()) {
      case Playable::Kind::Tween:
        return tweens;
      case Playable::Kind::DelayedCall:
        return delayedCalls;
      case Playable::Kind::Timeline:
        return timelines;
    }
    return false;
  });
  finishAll(list, complete);
  // Only the outermost call clears the limit; a nested one doing so would lift it while the outer
  // call is still finishing entries.
  if (outermost) r.killLimit = 0;
}

// A tween waiting out its delay counts, but one inside a timeline does not, since it is not in the
// set.
bool isTweening(const Target& target) {
  const void* key = target.key();
  if (!key) return false;
  return std::any_of(reg().items.begin(), reg().items.end(), [key](const auto& p) {
    return p->isActive() && p->kind() == Playable::Kind::Tween && static_cast<const Motion&>(*p).target().key() == key;
  });
}

// Entries that ended but are not yet compacted are left out, and a timeline counts as one however
// many tweens it has.
std::size_t activeCount() {
  return static_cast<std::size_t>(
      std::count_if(reg().items.begin(), reg().items.end(), [](const auto& p) { return p->isActive(); }));
}

}  // namespace orv::platform::tween
