/*
 * Runs tweens on a hand-driven FrameClock and checks both the values that reach the target Quad
 * and how often the callbacks fire. Most tests build a tween of x with counting callbacks, set its
 * delay, repeats or reverse before the first advance, then move time on in small steps or one long
 * frame. An empty clock at the end shows that a finished or abandoned tween has been let go.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <optional>
#include <vector>

#include "platform/clock/FrameClock.h"
#include "platform/clock/Tween.h"
#include "platform/display/Quad.h"

using namespace orv::platform;

namespace {

struct Counts {
  int start = 0, update = 0, repeat = 0, complete = 0;
};

// The callbacks hold n by reference, so it has to outlive the last advance of the clock. The
// caller may still change the returned tween, since nothing starts until the clock advances.
TweenPtr tweenX(FrameClock& clock, const QuadPtr& q, double time, double to, Counts& n) {
  auto t = clock.tween(q, time);
  t->animate(Tween::Prop::X, to);
  t->onStart = [&n] { ++n.start; };
  t->onUpdate = [&n] { ++n.update; };
  t->onRepeat = [&n] { ++n.repeat; };
  t->onComplete = [&n] { ++n.complete; };
  return t;
}

void run(FrameClock& clock, double seconds, double step = 0.02) {
  // Rounded, not truncated: 0.3 / 0.1 comes out just under 3 in doubles and would lose a step.
  for (int i = 0, n = static_cast<int>(std::lround(seconds / step)); i < n; ++i) clock.advanceTime(step);
}

}  // namespace

TEST(FrameworkTween, AnimatesAllPropertiesToTheirEndsOnce) {
  FrameClock clock;
  auto q = std::make_shared<Quad>(10, 10);
  Counts n;
  auto t = tweenX(clock, q, 1.0, 100, n);
  t->animate(Tween::Prop::Y, -20);
  t->scaleTo(2);
  t->fadeTo(0.5);
  t->rotateTo(std::numbers::pi / 2);
  run(clock, 0.5);
  EXPECT_NEAR(q->x(), 50, 1e-9);
  EXPECT_NEAR(q->scaleY(), 1.5, 1e-9);
  run(clock, 0.5);
  EXPECT_DOUBLE_EQ(q->x(), 100);
  EXPECT_DOUBLE_EQ(q->y(), -20);
  EXPECT_DOUBLE_EQ(q->scaleX(), 2);
  EXPECT_DOUBLE_EQ(q->alpha(), 0.5);
  EXPECT_NEAR(q->rotation(), std::numbers::pi / 2, 1e-12);
  EXPECT_EQ(n.start, 1);
  EXPECT_EQ(n.complete, 1);
  EXPECT_EQ(n.repeat, 0);
  EXPECT_TRUE(t->isComplete());
  EXPECT_EQ(clock.size(), 0u);
}

TEST(FrameworkTween, ReadsStartValuesWhenTheDelayIsOver) {
  FrameClock clock;
  auto q = std::make_shared<Quad>(10, 10);
  Counts n;
  tweenX(clock, q, 1.0, 100, n)->delay = 0.5;
  run(clock, 0.3, 0.1);
  EXPECT_EQ(n.start, 0);
  EXPECT_DOUBLE_EQ(q->x(), 0);
  q->setX(20);  // moved during the delay: the tween starts from here
  run(clock, 0.2);
  run(clock, 0.5);
  EXPECT_EQ(n.start, 1);
  // From 20, half of the remaining 80 gives 60; a start value read at creation would give 50.
  EXPECT_NEAR(q->x(), 60, 1e-9);
}

TEST(FrameworkTween, ReverseGoesBackAndForthUntilItsRunsAreDone) {
  // After running `seconds` more in steps of `step`, x is `x` (exactly when `tolerance` is 0).
  struct Checkpoint {
    double seconds, step;
    // Empty when the time only has to pass and the position is not checked.
    std::optional<double> x;
    double tolerance = 0;
  };
  struct Case {
    const char* name;
    int repeatCount;
    std::vector<Checkpoint> path;
    bool completes;
    std::optional<int> repeats;
  };
  // A run takes 1 s, so with reverse x goes from 0 to 100 and back. Two runs end after 2 s and the
  // third second must change nothing; onRepeat fires once, between the runs.
  const Case cases[] = {
      {"repeat 0 runs forever",
       0,
       {{1.0, 0.02, 100},
        {0.5, 0.02, 50, 1e-9},  // second run, backwards
        {0.5, 0.02, 0, 1e-9},
        {0.25, 0.05, 25, 1e-9},  // third run forwards again
        {100, 0.02, std::nullopt}},
       false,
       std::nullopt},
      {"two runs end at the start values", 2, {{3.0, 0.02, 0}}, true, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FrameClock clock;
    auto q = std::make_shared<Quad>(10, 10);
    Counts n;
    auto t = tweenX(clock, q, 1.0, 100, n);
    t->repeatCount = c.repeatCount;
    t->reverse = true;
    for (const auto& p : c.path) {
      run(clock, p.seconds, p.step);
      if (!p.x) continue;
      if (p.tolerance == 0) {
        EXPECT_DOUBLE_EQ(q->x(), *p.x);
      } else {
        EXPECT_NEAR(q->x(), *p.x, p.tolerance);
      }
    }
    EXPECT_EQ(t->isComplete(), c.completes);
    EXPECT_EQ(n.complete, c.completes ? 1 : 0);
    EXPECT_EQ(n.start, 1);
    EXPECT_EQ(clock.size(), c.completes ? 0u : 1u);
    if (c.repeats) {
      EXPECT_EQ(n.repeat, *c.repeats);
    }
  }
}

TEST(FrameworkTween, LongFramesJumpToTheEndOrCarryIntoTheNextRun) {
  FrameClock clock;
  auto a = std::make_shared<Quad>(10, 10);
  auto b = std::make_shared<Quad>(10, 10);
  auto c = std::make_shared<Quad>(10, 10);
  Counts na, nb, nc;
  tweenX(clock, a, 1.0, 100, na);
  tweenX(clock, b, 1.0, 100, nb)->repeatCount = 3;
  auto tc = tweenX(clock, c, 1.0, 100, nc);
  tc->repeatCount = 2;
  tc->repeatDelay = 0.5;
  // a drops the 0.25 s beyond its end, b carries them into its second run, and c spends them on
  // its 0.5 s repeat delay. The next 0.5 s uses up the other half of that delay and puts c 0.25 s
  // into its second run, hence 25.
  clock.advanceTime(1.25);
  EXPECT_DOUBLE_EQ(a->x(), 100);
  EXPECT_EQ(na.complete, 1);
  EXPECT_NEAR(b->x(), 25, 1e-9);  // 0.25 s into its second run
  EXPECT_EQ(nb.repeat, 1);
  EXPECT_DOUBLE_EQ(c->x(), 100);  // waiting its repeat delay
  clock.advanceTime(0.5);
  EXPECT_NEAR(c->x(), 25, 1e-9);
  clock.advanceTime(10);
  EXPECT_DOUBLE_EQ(b->x(), 100);
  EXPECT_EQ(nb.repeat, 2);
  EXPECT_EQ(nb.complete, 1);
  EXPECT_EQ(nc.complete, 1);
  EXPECT_EQ(clock.size(), 0u);
}

TEST(FrameworkTween, DeadOrDisposedTargetStopsSilently) {
  FrameClock clock;
  auto gone = std::make_shared<Quad>(10, 10);
  auto disposed = std::make_shared<Quad>(10, 10);
  Counts ng, nd;
  tweenX(clock, gone, 1.0, 100, ng);
  tweenX(clock, disposed, 1.0, 100, nd);
  run(clock, 0.5);
  // Frees the quad, since the tween does not keep its target alive; the disposed one is still held
  // here, so its x can be read afterwards.
  gone.reset();
  disposed->dispose();
  run(clock, 1.0);
  EXPECT_EQ(ng.complete, 0);
  EXPECT_EQ(nd.complete, 0);
  EXPECT_NEAR(disposed->x(), 50, 1e-9);
  EXPECT_EQ(clock.size(), 0u);
}

TEST(FrameworkTween, ZeroLengthTweenSetsTheEndAtOnceAndNeverSpins) {
  FrameClock clock;
  auto q = std::make_shared<Quad>(10, 10);
  Counts n;
  tweenX(clock, q, 0.0, 30, n);
  auto forever = tweenX(clock, std::make_shared<Quad>(1, 1), 0.0, 1, n);
  clock.advanceTime(0.02);
  EXPECT_DOUBLE_EQ(q->x(), 30);
  auto q2 = std::make_shared<Quad>(1, 1);
  Counts n2;
  tweenX(clock, q2, 0.0, 1, n2)->repeatCount = 0;
  clock.advanceTime(0.02);
  clock.advanceTime(0.02);
  EXPECT_EQ(n2.repeat, 2);  // one run per advance, not an endless loop
}

TEST(FrameworkTween, ShorterWayRoundWhenAsked) {
  FrameClock clock;
  auto q = std::make_shared<Quad>(10, 10);
  auto t = clock.tween(q, 1.0);
  t->rotateTo(1.5 * std::numbers::pi);  // 270 degrees: a quarter turn back is shorter
  t->roundToInt = true;
  run(clock, 0.5);
  // Half of the way to -pi/2; the long way round would be at 3/4 pi. The result is no whole
  // number, so roundToInt leaves the rotation unrounded.
  EXPECT_NEAR(q->rotation(), -std::numbers::pi / 4, 1e-9);
}
