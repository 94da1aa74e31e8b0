/*
 * Drives the tween library with hand-made time and checks what it writes to its targets and which
 * callbacks it runs. to(), from(), timeline() and delayedCall() register motions in one
 * process-wide set, and nothing moves until advanceAll() passes a time step to them. A motion
 * registered between two ticks takes its first step on the next one, and its start values are read
 * when its delay is over. Properties are addressed by name, on plain values, display objects and
 * custom accessors alike. Since the set is shared, a motion left over from one case would show up
 * in the counts of the next.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/display/Quad.h"
#include "platform/tween/TweenValue.h"
#include "platform/tween/Tweens.h"

using namespace orv::platform;
using namespace orv::platform::tween;

namespace {

// The library is one process-wide service: every test starts and ends with it empty (test_main's
// guard sees to it).
class Tweens : public ::testing::Test {
 protected:
  // Frames of 20 ms, as the application's loop gives them.
  static void run(double seconds, double step = 0.02) {
    // The number of ticks is rounded once up front. Adding up steps of 0.02 until the time is
    // reached could run one tick too many or too few, because 0.02 has no exact binary form.
    for (long i = 0, n = std::lround(seconds / step); i < n; ++i) advanceAll(step);
  }
};

TweenValuePtr value(double x = 0) { return std::make_shared<TweenValue>(TweenValue{{"x", x}}); }

MotionOptions linear() { return {.ease = "Linear.easeNone"}; }

}  // namespace

TEST_F(Tweens, ToMovesAPlainValueAndCallsBackInOrder) {
  auto v = value();
  std::string log;
  // y is not set beforehand and starts from 0, hence -25 halfway. The update callback adds a
  // letter only when the last one is not already u, so 50 ticks log a single u. It reads the end
  // of the log, which relies on onStart having written first.
  to(v, 1.0, {{"x", 100}, {"y", -50}},
     {.ease = "Linear.easeNone",
      .onStart = [&] { log += "s"; },
      .onUpdate = [&] { log += log.back() == 'u' ? "" : "u"; },
      .onComplete = [&] { log += "c"; }});
  run(0.5);
  EXPECT_NEAR(v->x(), 50, 1e-9);
  EXPECT_NEAR(v->y(), -25, 1e-9);
  EXPECT_TRUE(isTweening(v));
  run(0.5);
  EXPECT_DOUBLE_EQ(v->x(), 100);
  EXPECT_DOUBLE_EQ(v->y(), -50);
  EXPECT_EQ(log, "suc");
  EXPECT_FALSE(isTweening(v));
  EXPECT_EQ(activeCount(), 0u);
}

TEST_F(Tweens, DelayAndTheDefaultEasing) {
  auto v = value();
  to(v, 1.0, {{"x", 100}}, {.delay = 0.5});
  run(0.4);
  EXPECT_DOUBLE_EQ(v->x(), 0);
  v->set("x", 20);  // start values are read when the delay is over
  // Of these 0.6 s, 0.1 finishes the delay and 0.5 is half of the run, now from 20 to 100.
  run(0.6);
  EXPECT_NEAR(v->x(), 20 + 80 * easeByName(kDefaultEase)(0.5), 1e-9);
}

TEST_F(Tweens, MadeDuringATickRunsFromTheNextOne) {
  auto v = value();
  auto w = value();
  // The second tween is born inside the first tick and must not share its time: w is still 0 after
  // that tick, and the next 0.02 of its 0.04 s brings it to 5.
  to(v, 0.02, {{"x", 1}}, {.onComplete = [&] { to(w, 0.04, {{"x", 10}}, linear()); }});
  advanceAll(0.02);
  EXPECT_DOUBLE_EQ(w->x(), 0);
  advanceAll(0.02);
  EXPECT_NEAR(w->x(), 5, 1e-9);
}

TEST_F(Tweens, RepeatForeverWithYoyoHasNoPauseBetweenHalfCycles) {
  auto v = value();
  to(v, 1.0, {{"x", 100}}, {.ease = "Linear.easeNone", .delay = 0.5, .repeat = -1, .yoyo = true});
  struct Step {
    double at, x;
  };
  // The delay counts once, before the first run. At 11.5 s, 11 s have been played, which ends the
  // eleventh half cycle; odd ones run upwards, so x is 100.
  const Step steps[] = {{0.5, 0}, {1.0, 50}, {1.5, 100}, {2.0, 50}, {2.5, 0}, {3.0, 50}, {11.5, 100}};
  double now = 0;
  for (const auto& s : steps) {
    run(s.at - now);
    now = s.at;
    SCOPED_TRACE(now);
    EXPECT_NEAR(v->x(), s.x, 1e-6);
  }
  EXPECT_TRUE(isTweening(v));
}

TEST_F(Tweens, EasedYoyoRunsTheCurveBackwards) {
  auto v = value();
  to(v, 1.0, {{"x", 20}}, {.ease = "Quad.easeInOut", .repeat = -1, .yoyo = true});
  // A quarter of the way back is progress 0.75 on the curve, where Quad.easeInOut is 0.875, so x
  // is 17.5.
  run(1.25, 0.05);
  EXPECT_NEAR(v->x(), 20 * easeByName("Quad.easeInOut")(0.75), 1e-9);
}

TEST_F(Tweens, RepeatDelayHoldsTheEndBetweenRuns) {
  auto v = value();
  int completes = 0;
  to(v, 1.0, {{"x", 100}},
     {.ease = "Linear.easeNone", .repeat = 1, .repeatDelay = 0.5, .onComplete = [&] { ++completes; }});
  // 1.25 s falls in the pause from 1.0 to 1.5, where the end value stays. Another 0.5 s is 0.25
  // into the second run, so x is 25.
  run(1.25, 0.05);
  EXPECT_DOUBLE_EQ(v->x(), 100);
  run(0.5, 0.05);
  EXPECT_NEAR(v->x(), 25, 1e-9);
  advanceAll(5);  // a long frame jumps to the end
  EXPECT_DOUBLE_EQ(v->x(), 100);
  // The completion belongs to the whole motion, not to each of its two runs.
  EXPECT_EQ(completes, 1);
}

TEST_F(Tweens, ANewTweenTakesOverTheSamePropertyWhenItStarts) {
  auto v = value();
  bool oldCompleted = false;
  auto old =
      to(v, 1.0, {{"x", 100}, {"y", 100}}, {.ease = "Linear.easeNone", .onComplete = [&] { oldCompleted = true; }});
  run(0.5);
  // Shares only x with the old tween, which therefore goes on with y and still completes.
  auto fresh = to(v, 1.0, {{"x", 0}}, linear());
  run(0.5);
  // Only the new tween moves x. It starts on the next tick, after the old one took x to 52,
  // and is halfway to 0 now.
  EXPECT_NEAR(v->x(), 26, 1e-9);
  EXPECT_NEAR(v->y(), 100, 1e-9);  // y stays with the old one
  EXPECT_TRUE(oldCompleted);
  // Once every property is taken, the old tween is gone without a completion.
  bool gone = false;
  auto a = to(v, 1.0, {{"x", 100}}, {.onComplete = [&] { gone = true; }});
  run(0.1);
  // Takes the only property the tween before it had.
  to(v, 1.0, {{"x", 0}});
  run(0.1);
  EXPECT_FALSE(a->isActive());
  run(2);
  EXPECT_FALSE(gone);
}

TEST_F(Tweens, OverwriteOffAndDelayedTweensLeaveTheRunningOneAlone) {
  auto v = value();
  auto first = to(v, 1.0, {{"x", 100}}, linear());
  run(0.5);
  // Both tweens now write x, and neither ends the other. The delayed one below claims x only when
  // its delay is over, so it does not count yet either.
  to(v, 1.0, {{"x", 100}}, {.overwrite = false});
  to(v, 1.0, {{"x", 0}}, {.delay = 2});  // starts after the first has ended
  run(0.1);
  EXPECT_TRUE(first->isActive());
}

TEST_F(Tweens, MoveThereAndBackWithTwoTweensOfOnePoint) {
  auto p = value();
  bool unlocked = false;
  to(p, 1, {{"x", 84}, {"y", 50}}, {.delay = 0.5});
  // Made while the point is still at 0, but its start is read after 3.5 s, when the point rests at
  // (84, 50). Read at once, it would have gone from 0 to 0 and never led back.
  to(p, 1, {{"x", 0}, {"y", 0}}, {.delay = 3.5, .onComplete = [&] { unlocked = true; }});
  run(1.5);
  EXPECT_NEAR(p->x(), 84, 1e-9);
  run(2.0);
  EXPECT_NEAR(p->y(), 50, 1e-9);
  EXPECT_FALSE(unlocked);
  run(1.0);
  EXPECT_NEAR(p->x(), 0, 1e-9);
  EXPECT_TRUE(unlocked);
}

TEST_F(Tweens, FromShowsTheStartAtOnceAndEndsWhereItWas) {
  auto v = value(100);
  // The call itself notes 100 as the end and writes 0, without waiting for the delay, so the
  // target does not show its old place for those 0.2 s.
  from(v, 1.0, {{"x", 0}}, {.ease = "Linear.easeNone", .delay = 0.2});
  EXPECT_DOUBLE_EQ(v->x(), 0);
  run(0.2);
  EXPECT_DOUBLE_EQ(v->x(), 0);
  run(0.5);
  EXPECT_NEAR(v->x(), 50, 1e-9);
  run(0.5);
  EXPECT_DOUBLE_EQ(v->x(), 100);
}

TEST_F(Tweens, ADeadTargetStopsSilently) {
  auto v = value();
  bool called = false;
  to(v, 1.0, {{"x", 100}}, {.onUpdate = [&] { called = true; }, .onComplete = [&] { called = true; }});
  // Drops the last owner. The library keeps no owning reference, so the value really goes and the
  // tween ends without a callback.
  v.reset();
  run(2);
  EXPECT_FALSE(called);
  EXPECT_EQ(activeCount(), 0u);
}

TEST_F(Tweens, KillAllWithCompleteRunsEveryCompletionExactlyOnce) {
  auto a = value();
  auto b = value();
  int aDone = 0, bDone = 0, callDone = 0, lineDone = 0, nestedDone = 0;
  MotionPtr nested;
  // Repeats forever, so it completes only because killAll(true) forces it. Its callback then calls
  // killAll(true) again inside the outer call: motions already being ended must not complete
  // twice, and the tween just made here must survive.
  to(a, 1.0, {{"x", 10}}, {.repeat = -1, .onComplete = [&] {
                             ++aDone;
                             // A completion that starts a tween and ends everything again.
                             nested = to(b, 1.0, {{"y", 5}}, {.onComplete = [&] { ++nestedDone; }});
                             killAll(true);
                           }});
  to(b, 1.0, {{"x", 20}}, {.delay = 3, .onComplete = [&] { ++bDone; }});
  delayedCall(5, [&] { ++callDone; });
  timeline({.onComplete = [&] { ++lineDone; }})->to(a, 1, {{"y", 7}});
  run(0.5);
  // Ends four kinds of work at once: a running tween, one still in its delay, a delayed call and a
  // timeline with a tween inside.
  killAll(true);
  EXPECT_EQ(aDone, 1);
  EXPECT_EQ(bDone, 1);
  EXPECT_EQ(callDone, 1);
  EXPECT_EQ(lineDone, 1);
  EXPECT_DOUBLE_EQ(a->x(), 10);
  EXPECT_DOUBLE_EQ(b->x(), 20);  // forced to its end although it had not started
  EXPECT_DOUBLE_EQ(a->y(), 7);
  // What the completions started keeps running.
  ASSERT_TRUE(nested);
  EXPECT_TRUE(nested->isActive());
  EXPECT_EQ(nestedDone, 0);
  // The survivor plays its full second in the normal way and completes once.
  run(1);
  EXPECT_EQ(nestedDone, 1);
  EXPECT_EQ(aDone, 1);
}

TEST_F(Tweens, KillAllChoosesKindsAndKillsWithoutCallbacks) {
  auto v = value();
  int calls = 0;
  to(v, 1, {{"x", 1}}, {.onComplete = [&] { ++calls; }});
  delayedCall(0.1, [&] { ++calls; });
  // Without completion, and with only the first of the three kind switches on: the tween goes
  // where it stands and the delayed call stays.
  killAll(false, true, false, false);
  EXPECT_EQ(activeCount(), 1u);
  run(0.2);
  EXPECT_EQ(calls, 1);  // the delayed call only
  EXPECT_DOUBLE_EQ(v->x(), 0);
}

TEST_F(Tweens, KillTweensOfOneTargetWithOrWithoutCompletion) {
  auto a = value();
  auto b = value();
  int aDone = 0, bDone = 0;
  to(a, 1, {{"x", 100}}, {.ease = "Linear.easeNone", .onComplete = [&] { ++aDone; }});
  to(b, 1, {{"x", 100}}, {.ease = "Linear.easeNone", .onComplete = [&] { ++bDone; }});
  run(0.5);
  killTweensOf(a);
  // A raw pointer names the target as well as a shared one. With the second argument true, the
  // tween jumps to its end value and completes; without it, the value stays at 50.
  killTweensOf(b.get(), true);
  EXPECT_NEAR(a->x(), 50, 1e-9);
  EXPECT_EQ(aDone, 0);
  EXPECT_DOUBLE_EQ(b->x(), 100);
  EXPECT_EQ(bDone, 1);
  run(1);
  EXPECT_NEAR(a->x(), 50, 1e-9);
  EXPECT_EQ(bDone, 1);
}

TEST_F(Tweens, DelayedCallsRunOnceAndAreCancelledByOwner) {
  // Only its address matters, as the key that ties the calls to an owner.
  int owner = 0;
  int mine = 0, other = 0;
  delayedCall(
      0.1, [&] { ++mine; }, &owner);
  delayedCall(
      0.3, [&] { ++mine; }, &owner);
  delayedCall(0.1, [&] { ++other; });
  run(0.2);
  EXPECT_EQ(mine, 1);
  EXPECT_EQ(other, 1);
  // By now 0.2 s have passed: the owner's first call has run and the one due at 0.3 s is dropped.
  killDelayedCallsTo(&owner);
  run(1);
  EXPECT_EQ(mine, 1);
}

TEST_F(Tweens, TimelinePlaysInSequenceAndRepeatsFromItsStart) {
  auto glow = value();
  int done = 0;
  auto line = timeline({.repeat = 1, .repeatDelay = 0.5, .onComplete = [&] { ++done; }});
  // The tweens play one after the other, 0.75 + 0.1 + 0 = 0.85 s. The second has no length and
  // acts as a switch that sets alpha to 0 at the end of its delay.
  line->to(glow, 0.75, {{"alpha", 1}}, linear()).to(glow, 0, {{"alpha", 0}}, {.delay = 0.1});
  EXPECT_NEAR(line->duration(), 0.85, 1e-12);
  struct Step {
    double at, alpha;
  };
  // Second run: 0.85 + 0.5 = 1.35 s.
  const Step steps[] = {{0.5, 2.0 / 3.0}, {0.8, 1}, {0.9, 0}, {1.3, 0}, {1.75, 0.4 / 0.75}, {2.15, 1}};
  double now = 0;
  for (const auto& s : steps) {
    run(s.at - now, 0.05);
    now = s.at;
    SCOPED_TRACE(now);
    EXPECT_NEAR(glow->get("alpha"), s.alpha, 1e-6);
  }
  EXPECT_EQ(done, 0);
  // The second run ends at 1.35 + 0.85 = 2.2 s, within this step.
  run(0.1, 0.05);
  EXPECT_DOUBLE_EQ(glow->get("alpha"), 0);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(activeCount(), 0u);
}

TEST_F(Tweens, KillTweensOfReachesIntoTimelines) {
  auto v = value();
  auto line = timeline();
  line->to(v, 1, {{"x", 10}}, linear());
  run(0.5);
  // The tween was made by the timeline, but it is still found by its target and stops halfway at
  // 5.
  killTweensOf(v);
  run(1);
  EXPECT_NEAR(v->x(), 5, 1e-9);
}

TEST_F(Tweens, CustomTargetWritesThroughItsAccessor) {
  struct Camera {
    double zoom = 1;
    void setZoom(double z) { zoom = std::clamp(z, 0.5, 2.0); }
  };
  auto cam = std::make_shared<Camera>();
  // The accessors hold a raw pointer on purpose. A shared one would keep the camera alive, and the
  // reset below could not release it. The pointer is good only as long as its owner, which is
  // passed alongside so that the library can tell when it is gone.
  auto target = Target::custom(
      cam, {{"zoom", {[c = cam.get()] { return c->zoom; }, [c = cam.get()](double z) { c->setZoom(z); }}}});
  // Aims below the lower limit: the setter holds zoom at 0.5 although the tween itself runs on to
  // 0.
  to(target, 1, {{"zoom", 0}}, linear());
  run(1);
  EXPECT_DOUBLE_EQ(cam->zoom, 0.5);  // the clamping write saw every step
  to(target, 1, {{"zoom", 2}}, linear());
  cam.reset();
  run(1);  // its owner is gone: nothing is called
  EXPECT_EQ(activeCount(), 0u);
}

TEST_F(Tweens, DisplayObjectPropertiesAndAutoAlpha) {
  auto q = std::make_shared<Quad>(10, 10);
  // scale sets both axes at once, and rotationDegrees takes degrees while rotation() answers in
  // radians: 90 becomes pi / 2, with acos(-1) standing for pi.
  to(q, 1, {{"x", 100}, {"scale", 2}, {"rotationDegrees", 90}}, linear());
  run(1);
  EXPECT_DOUBLE_EQ(q->x(), 100);
  EXPECT_DOUBLE_EQ(q->scaleX(), 2);
  EXPECT_DOUBLE_EQ(q->scaleY(), 2);
  EXPECT_NEAR(q->rotation(), std::acos(-1.0) / 2, 1e-12);

  // autoAlpha ties visibility to alpha: the object stays visible while it fades and is hidden once
  // alpha reaches 0.
  to(q, 1, {{"autoAlpha", 0}}, linear());
  run(0.5);
  EXPECT_TRUE(q->visible());
  EXPECT_NEAR(q->alpha(), 0.5, 1e-9);
  run(0.5);
  EXPECT_DOUBLE_EQ(q->alpha(), 0);
  EXPECT_FALSE(q->visible());

  to(q, 0.25, {{"autoAlpha", 1}}, linear());
  // A single tick of the fade-in is enough to make it visible again, long before alpha is full.
  advanceAll(0.02);
  EXPECT_TRUE(q->visible());
  run(0.25);
  EXPECT_DOUBLE_EQ(q->alpha(), 1);

  // Gone display object: stops without callbacks.
  bool called = false;
  to(q, 1, {{"y", 10}}, {.onComplete = [&] { called = true; }});
  q.reset();
  run(1);
  EXPECT_FALSE(called);
}

TEST_F(Tweens, KillAllFromACompletionInsideATickEndsTheRestOnce) {
  auto a = value();
  auto b = value();
  int bDone = 0, bUpdates = 0;
  // Completes on the first tick and ends everything else while that tick is still going through
  // the motions. The other tween is forced to its end and must not be stepped again in the same
  // pass, which would make its update count 2.
  to(a, 0.02, {{"x", 1}}, {.onComplete = [] { killAll(true); }});
  to(b, 1, {{"x", 10}}, {.onUpdate = [&] { ++bUpdates; }, .onComplete = [&] { ++bDone; }});
  advanceAll(0.02);
  EXPECT_EQ(bDone, 1);
  EXPECT_EQ(bUpdates, 1);  // its forced end, not another step of that tick
  EXPECT_DOUBLE_EQ(b->x(), 10);
  advanceAll(0.02);
  EXPECT_EQ(bDone, 1);
  EXPECT_EQ(activeCount(), 0u);
}

// Cycles of a few ulps repeated without end give run counts beyond any integer: the tween and
// the timeline keep showing values within their range and stay live.
TEST_F(Tweens, EndlessRepeatsOfVanishingCyclesStayInRange) {
  struct Case {
    const char* name;
    double duration, repeatDelay;
  };
  // 0.1 s holds about 1e299 runs of 1e-300 s, far beyond any integer type, and dividing by 1e-310
  // overflows to infinity. The last case has runs of no length with only the pause between them.
  const Case cases[] = {{"denormal run", 1e-310, 0}, {"tiny run", 1e-300, 0}, {"tiny delay", 0, 1e-300}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto v = value();
    auto w = value();
    to(v, c.duration, {{"x", 1}},
       {.ease = "Linear.easeNone", .repeat = -1, .yoyo = true, .repeatDelay = c.repeatDelay});
    timeline({.repeat = -1, .repeatDelay = c.repeatDelay})->to(w, c.duration, {{"x", 1}}, linear());
    run(0.1);
    // With the yoyo and the timeline any point of a cycle may be showing, so only the range can be
    // checked.
    for (double x : {v->x(), w->x()}) {
      EXPECT_TRUE(std::isfinite(x));
      EXPECT_GE(x, 0);
      EXPECT_LE(x, 1);
    }
    EXPECT_EQ(activeCount(), 2u);
    // These motions never end by themselves and would spoil the next case's count of 2.
    killAll();
    advanceAll(0);
  }
}
