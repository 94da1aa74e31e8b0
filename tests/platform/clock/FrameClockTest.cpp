/*
 * Drives a FrameClock by hand with chosen frame lengths, so nothing here waits for real time.
 * Probes record the advances that reach them, while tweens and delayed calls are judged by their
 * effects and by weak pointers that show when the clock lets go. The tests cover who keeps an
 * entry alive, what happens to entries added, removed or purged while an advance is under way, and
 * how delayed calls repeat.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/clock/FrameClock.h"
#include "platform/display/Quad.h"

using namespace orv::platform;

namespace {

// Records each advance it gets; an optional hook runs inside the advance.
struct Probe : Animatable {
  std::vector<double> ticks;
  std::function<void()> hook;
  void advanceTime(double s) override {
    // Recorded before the hook runs, so a probe that removes itself from its hook still counts
    // this advance.
    ticks.push_back(s);
    if (hook) hook();
  }
};

QuadPtr quad() { return std::make_shared<Quad>(10, 10); }

}  // namespace

TEST(FrameClock, HoldsOtherAnimatablesWeaklyAndOnce) {
  FrameClock clock;
  auto p = std::make_shared<Probe>();
  clock.add(p);
  clock.add(p);
  EXPECT_EQ(clock.size(), 1u);
  clock.advanceTime(0.02);
  EXPECT_EQ(p->ticks.size(), 1u);
  std::weak_ptr<Probe> w = p;
  p.reset();
  EXPECT_TRUE(w.expired());  // the clock did not keep it
  EXPECT_EQ(clock.size(), 0u);
  clock.advanceTime(0.02);  // the dead entry is skipped and dropped
}

TEST(FrameClock, HoldsTweensAndDelayedCallsUntilTheyComplete) {
  FrameClock clock;
  int calls = 0;
  // Kept only as a weak pointer: whatever is still alive after this statement is held by the
  // clock.
  std::weak_ptr<DelayedCall> call = clock.delayCall([&] { ++calls; }, 0.1);
  auto q = quad();
  std::weak_ptr<Tween> tween = clock.tween(q, 0.2);
  EXPECT_FALSE(call.expired());
  EXPECT_FALSE(tween.expired());
  clock.advanceTime(0.1);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(call.expired());
  EXPECT_FALSE(tween.expired());
  clock.advanceTime(0.1);
  EXPECT_TRUE(tween.expired());
  EXPECT_EQ(clock.size(), 0u);
}

TEST(FrameClock, AddedDuringAnAdvanceRunsFromTheNext) {
  FrameClock clock;
  auto a = std::make_shared<Probe>();
  auto b = std::make_shared<Probe>();
  // Runs on both advances, so the second one adds b again while it is already there; b still ticks
  // once.
  a->hook = [&] { clock.add(b); };
  clock.add(a);
  clock.advanceTime(0.02);
  EXPECT_TRUE(b->ticks.empty());
  clock.advanceTime(0.02);
  EXPECT_EQ(b->ticks.size(), 1u);
}

TEST(FrameClock, RemovedDuringAnAdvanceDoesNotRunAfterwards) {
  FrameClock clock;
  auto a = std::make_shared<Probe>();
  auto b = std::make_shared<Probe>();
  auto c = std::make_shared<Probe>();
  // a was added first and runs first, so b is taken off before its turn in the same advance.
  a->hook = [&] { clock.remove(b.get()); };
  c->hook = [&] { clock.remove(c.get()); };  // removing itself is fine too
  clock.add(a);
  clock.add(b);
  clock.add(c);
  clock.advanceTime(0.02);
  EXPECT_TRUE(b->ticks.empty());
  EXPECT_EQ(c->ticks.size(), 1u);
  EXPECT_FALSE(clock.contains(b.get()));
  EXPECT_FALSE(clock.contains(c.get()));
  EXPECT_TRUE(clock.contains(a.get()));
  clock.advanceTime(0.02);
  EXPECT_EQ(a->ticks.size(), 2u);
  EXPECT_EQ(c->ticks.size(), 1u);
}

TEST(FrameClock, PurgeInsideATweensCompletionStopsTheAdvanceAtOnce) {
  FrameClock clock;
  auto q = quad();
  auto later = std::make_shared<Probe>();
  auto fresh = std::make_shared<Probe>();
  {
    // Local to this block, so afterwards the clock has the last reference and the purge hits a
    // tween that is still running its completion.
    auto t = clock.tween(q, 0.02);
    t->moveTo(5, 0);
    // The completion empties the clock (freeing the tween but for the clock's own hold) and
    // puts a new entry on it, as a scene switch does.
    t->onComplete = [&] {
      clock.purge();
      clock.add(fresh);
    };
  }
  clock.add(later);
  // Due within the 0.02 s frame, so it would fire if the advance went on after the purge.
  clock.delayCall([] { FAIL() << "a purged delayed call ran"; }, 0.01);
  clock.advanceTime(0.02);
  EXPECT_DOUBLE_EQ(q->x(), 5);
  EXPECT_TRUE(later->ticks.empty());
  EXPECT_TRUE(fresh->ticks.empty());
  EXPECT_EQ(clock.size(), 1u);
  clock.advanceTime(0.02);
  EXPECT_EQ(fresh->ticks.size(), 1u);
  EXPECT_TRUE(later->ticks.empty());
}

TEST(FrameClock, RemoveTweensTakesOnlyThatTargetsTweens) {
  FrameClock clock;
  auto a = quad();
  auto b = quad();
  clock.tween(a, 1)->moveTo(100, 0);
  clock.tween(a, 1)->fadeTo(0);
  clock.tween(b, 1)->moveTo(100, 0);
  EXPECT_TRUE(clock.containsTweens(a.get()));
  clock.removeTweens(a.get());
  EXPECT_FALSE(clock.containsTweens(a.get()));
  EXPECT_TRUE(clock.containsTweens(b.get()));
  clock.advanceTime(0.5);
  EXPECT_DOUBLE_EQ(a->x(), 0);
  EXPECT_DOUBLE_EQ(a->alpha(), 1);
  EXPECT_DOUBLE_EQ(b->x(), 50);
}

TEST(FrameClock, RemoveDelayedCallsOfAnOwnerCancelsAllOfThem) {
  FrameClock clock;
  int mine = 0, other = 0;
  int owner = 0, someoneElse = 0;
  clock.delayCall([&] { ++mine; }, 0.1, &owner);
  clock.delayCall([&] { ++mine; }, 0.2, &owner);
  clock.delayCall([&] { ++other; }, 0.1, &someoneElse);
  clock.delayCall([&] { ++other; }, 0.1);
  clock.removeDelayedCallsOf(&owner);
  clock.removeDelayedCallsOf(nullptr);  // does not mean "every call without owner"
  clock.advanceTime(0.3);
  EXPECT_EQ(mine, 0);
  EXPECT_EQ(other, 2);
}

TEST(DelayedCall, RepeatsAndCatchesUpOnALongFrame) {
  FrameClock clock;
  int forever = 0, twice = 0;
  // 0 means no end. 0.35 s holds three runs of 0.1 s and leaves 0.05 s, which the next 0.05 s
  // completes to a fourth run; the call limited to two has left the clock by then.
  clock.delayCall([&] { ++forever; }, 0.1)->repeatCount = 0;
  clock.delayCall([&] { ++twice; }, 0.1)->repeatCount = 2;
  clock.advanceTime(0.35);
  EXPECT_EQ(forever, 3);
  EXPECT_EQ(twice, 2);
  clock.advanceTime(0.05);
  EXPECT_EQ(forever, 4);
  EXPECT_EQ(clock.size(), 1u);
}

TEST(DelayedCall, WithoutDelayAndForeverRunsOncePerAdvance) {
  FrameClock clock;
  int n = 0;
  // A delay of 0 would fit into a frame endlessly, so the call is held to one run however long the
  // frame is.
  clock.delayCall([&] { ++n; }, 0)->repeatCount = 0;
  clock.advanceTime(1.0);
  clock.advanceTime(1.0);
  EXPECT_EQ(n, 2);
}
