// Decorations with a scripted random source: where and when a background animation replays, and
// the still / drift / break timeline of breakable pieces; the draw of another place.
#include <deque>

#include "../ObjectFixture.h"
#include "engine/objects/anims/BackgroundAnimation.h"
#include "engine/objects/anims/BreakableElements.h"
#include "engine/objects/anims/RandomSource.h"
#include "view/misc/MovieClipExtended.h"

using namespace objtest;

namespace {

// Gives the listed values in turn, then 0.
RandomSource scripted(std::deque<double> values) {
  auto q = std::make_shared<std::deque<double>>(std::move(values));
  return [q] {
    if (q->empty()) return 0.0;
    double v = q->front();
    q->pop_front();
    return v;
  };
}

TEST(DrawOtherIndex, NeverTheCurrentOneAndEveryOtherReachable) {
  struct Case {
    std::size_t count, current;
    double r;
    std::size_t expected;
  } cases[] = {
      {3, 0, 0.0, 1}, {3, 0, 0.99, 2}, {3, 1, 0.0, 0}, {3, 1, 0.5, 2}, {3, 2, 0.49, 0}, {3, 2, 0.5, 1},
      {2, 0, 0.7, 1}, {2, 1, 0.2, 0},  {1, 0, 0.9, 0}, {0, 0, 0.5, 0}, {4, 3, 1.0, 2},  {4, 3, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " entries, current " << c.current << ", r " << c.r);
    EXPECT_EQ(drawOtherIndex(c.count, c.current, [&] { return c.r; }), c.expected);
  }
}

class DecorationsTest : public ObjectFixture {
 protected:
  // The places a decoration with the run's own random source plays at, over 60 s of frames.
  std::vector<std::size_t> placesOfARun() {
    const std::vector<Point> places{{0, 0}, {10, 0}, {20, 0}, {30, 0}, {40, 0}, {50, 0}};
    auto anim = std::make_shared<BackgroundAnimation>("ripples", Point(0, 0), 0, layer, places, 1);
    anim->addSnakeContent("snake", Point(0, 0), 20);
    place(anim, false);
    std::vector<std::size_t> visited;
    for (int i = 0; i < 60 * 50; ++i) {
      frame();
      if (visited.empty() || visited.back() != anim->positionInArr()) visited.push_back(anim->positionInArr());
    }
    anim->removeFromParent(true);
    return visited;
  }
};

TEST_F(DecorationsTest, BackgroundAnimationReplaysAtAnotherPlaceAfterWholeSeconds) {
  const std::vector<Point> places{{10, 20}, {-30, 5}, {40, -8}};
  auto anim = std::make_shared<BackgroundAnimation>("snake", Point(0, 0), 0, layer, places, 2.5);
  // Draws that, read as "again until it differs", would repeat a place.
  anim->setRandomSource(scripted({0.0, 0.9, 0.1, 0.1, 0.6, 0.0}));
  anim->addSnakeContent("snake", Point(0, 0), 20);  // 10 frames: a run of 0.5 s
  EXPECT_EQ(anim->restartDelay(), 2u) << "the fraction is cut";
  place(anim, false);

  std::vector<std::size_t> visited;
  std::vector<double> startedAt;
  double t = 0;
  bool wasPlaying = false;
  for (int i = 0; i < 5 * 150; ++i) {
    frame();
    t += 0.02;
    const bool playing = anim->bkgnAnim()->isPlaying();
    if (playing && (!wasPlaying || anim->bkgnAnim()->currentFrame() == 0) &&
        (visited.empty() || startedAt.back() < t - 0.1)) {
      visited.push_back(anim->positionInArr());
      startedAt.push_back(t);
      const Point& p = places[anim->positionInArr()];
      EXPECT_DOUBLE_EQ(anim->x(), p.x * 2);
      EXPECT_DOUBLE_EQ(anim->y(), p.y * 2);
    }
    wasPlaying = playing;
  }
  ASSERT_GE(visited.size(), 5u);
  EXPECT_NE(visited[0], 0u) << "the first run never takes the first place";
  for (std::size_t i = 1; i < visited.size(); ++i) EXPECT_NE(visited[i], visited[i - 1]);
  EXPECT_NEAR(startedAt[0], 0.02, 1e-9) << "the first run starts at once";
  for (std::size_t i = 1; i < startedAt.size(); ++i) EXPECT_NEAR(startedAt[i] - startedAt[i - 1], 0.5 + 2, 0.041);
}

TEST_F(DecorationsTest, WithAFixedSeedEveryRunPlaysAtTheSamePlaces) {
  // What a headless run does: two scripted runs of a chapter must draw the same pictures.
  setRunRandomSeed(7);
  const auto first = placesOfARun();
  runRandomEngine().discard(5);  // the hero's steps drew meanwhile
  TearDown();                    // the run ends
  SetUp();                       // and the next begins
  const auto second = placesOfARun();
  setRunRandomSeed(std::nullopt);
  ASSERT_GE(first.size(), 10u);
  EXPECT_EQ(first, second);
}

TEST_F(DecorationsTest, BackgroundAnimationWithOneOrNoPlace) {
  for (std::size_t n : {1u, 0u}) {
    SCOPED_TRACE(n);
    std::vector<Point> places;
    if (n) places.push_back(Point(7, 9));
    auto anim = std::make_shared<BackgroundAnimation>("one", Point(0, 0), 0, layer, places, 1);
    anim->addSnakeContent("snake", Point(0, 0), 20);
    place(anim, false);
    const double x0 = anim->x(), y0 = anim->y();
    run(4);
    EXPECT_EQ(anim->positionInArr(), 0u);
    EXPECT_DOUBLE_EQ(anim->x(), n ? 14 : x0);
    EXPECT_DOUBLE_EQ(anim->y(), n ? 18 : y0);
    EXPECT_TRUE(anim->bkgnAnim()->isPlaying() || anim->bkgnAnim()->isComplete());
    layer->removeObject(anim, true);
  }
  EXPECT_EQ(orv::platform::Timers::instance().pendingCount(), 0u);
}

TEST_F(DecorationsTest, ARunEndedBeforeTheStageStartsNoSecondCycle) {
  auto anim =
      std::make_shared<BackgroundAnimation>("early", Point(0, 0), 0, layer, std::vector<Point>{{1, 1}, {2, 2}}, 1);
  anim->addSnakeContent("snake", Point(0, 0), 20);
  // The level is built and its clock runs a while before the world goes on the stage.
  for (int i = 0; i < 40; ++i) orv::platform::FrameClock::main().advanceTime(0.02);
  ASSERT_TRUE(anim->bkgnAnim()->isComplete());
  place(anim, false);
  EXPECT_EQ(orv::platform::Timers::instance().pendingCount(), 1u);
  std::vector<std::size_t> visits;
  for (int i = 0; i < 400; ++i) {
    const std::size_t before = anim->positionInArr();
    const double x = anim->x();
    frame();
    if (anim->positionInArr() != before || anim->x() != x) visits.push_back(anim->positionInArr());
  }
  // Runs of 0.5 s and waits of 1 s: about five in 8 s, one at a time.
  EXPECT_GE(visits.size(), 5u);
  EXPECT_LE(visits.size(), 6u);
}

TEST_F(DecorationsTest, BreakableElementsStillDriftBreakAndStartAgainElsewhere) {
  std::vector<BreakableElements::Position> runs{{Point(10, 5), Point(1, 0), 2}, {Point(-4, 6), Point(0, -0.5), 1}};
  auto deco = std::make_shared<BreakableElements>("deco", Point(0, 0), 0, layer, runs, 0);
  // The first place, then per piece at the break: t, x, y and rotation.
  deco->setRandomSource(scripted({0.0, 0.5, 0.75, 0.25, 1.0, 0.0, 0.5, 0.5, 0.0}));
  auto a = deco->addImageAsContent("piece", Point(3, 4));
  auto b = deco->addImageAsContent("piece", Point(-3, 4));
  place(deco, false);

  // Still, drawn at 4 · pos of the second record (the first draw never takes the first).
  EXPECT_EQ(deco->positionInArr(), 1u);
  EXPECT_DOUBLE_EQ(deco->x(), -16);
  EXPECT_DOUBLE_EQ(deco->y(), 24);
  EXPECT_DOUBLE_EQ(a->x(), 0) << "the pieces start at the object's origin";
  run(2.98);
  EXPECT_FALSE(deco->isAnimating());
  EXPECT_DOUBLE_EQ(deco->y(), 24);
  run(0.04);
  EXPECT_TRUE(deco->isAnimating());
  const double y1 = deco->y();
  frame();
  EXPECT_DOUBLE_EQ(deco->y() - y1, -2) << "speed (0, -0.5): 4 · speed display units per frame";
  // Break after the record's 1 s; drifting goes on.
  run(1.0);
  EXPECT_TRUE(deco->isAnimating());
  run(2.6);  // a: t = 2.0 s; b: t = 1.5 s
  EXPECT_NEAR(a->x(), (0.75 * 100 - 50) * 2, 1e-6);
  EXPECT_NEAR(a->y(), (0.25 * 100 - 50) * 2, 1e-6);
  EXPECT_NEAR(a->rotation(), 15 * 3.14159265358979 / 180, 1e-6);
  EXPECT_DOUBLE_EQ(a->alpha(), 0);
  EXPECT_NEAR(b->x(), 0, 1e-6);
  EXPECT_DOUBLE_EQ(b->alpha(), 0);
  // d + 3 s after the break: a new cycle at the other record, pieces whole again.
  run(0.5);
  EXPECT_EQ(deco->positionInArr(), 0u);
  EXPECT_FALSE(deco->isAnimating());
  EXPECT_DOUBLE_EQ(deco->x(), 40);
  EXPECT_DOUBLE_EQ(deco->y(), 20);
  for (auto& p : deco->pieces()) {
    EXPECT_DOUBLE_EQ(p->x(), 0);
    EXPECT_DOUBLE_EQ(p->y(), 0);
    EXPECT_DOUBLE_EQ(p->alpha(), 1);
    EXPECT_DOUBLE_EQ(p->rotation(), 0);
  }
  run(3.02);
  const double x1 = deco->x();
  frame();
  EXPECT_DOUBLE_EQ(deco->x() - x1, 4) << "speed (1, 0): 4 units to the right per frame";
  layer->removeObject(deco, true);
  EXPECT_EQ(orv::platform::Timers::instance().pendingCount(), 0u);
}

}  // namespace
