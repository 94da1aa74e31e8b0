// The patrolling enemy: its walk along the path with pauses at the ends, turning back at a shut
// edge, going back (angry the first time) when the hero is where it wants to step, the step
// sound's volume, and paths too short to patrol or a hero missing from its listeners.
#include <cmath>

#include "engine/consts/Direction.h"
#include "engine/objects/movable/MovableObject.h"
#include "engine/objects/walkable/OpponentPointToPoint.h"
#include "src/engine/objects/switches/SwitchBoard.h"

using namespace switchtest;

namespace {

class LoggingEnemy : public OpponentPointToPoint {
 public:
  using OpponentPointToPoint::OpponentPointToPoint;
  std::vector<std::string> anims;
  void gotoAndPlay(const std::string& name) override {
    anims.push_back(name);
    OpponentPointToPoint::gotoAndPlay(name);
  }
  std::size_t count(const std::string& name) const { return std::count(anims.begin(), anims.end(), name); }
};

class OpponentTest : public SwitchBoard {
 protected:
  void SetUp() override {
    SwitchBoard::SetUp();
    addEffects({"sEnemySteps", "sEnemyAngry"});
  }
  std::shared_ptr<LoggingEnemy> addEnemy(Point at, std::vector<Point> path, unsigned pauseMs, bool withHero = true) {
    auto e = std::make_shared<LoggingEnemy>("enemy", at, 0, layer, std::move(path), 10, pauseMs, false,
                                            "game object - opponent", true);
    place(e, false);
    if (withHero && hero) e->addListener(hero);
    return e;
  }
  // Where the enemy stands at each tenth of a second over `seconds`.
  std::vector<Point> track(const std::shared_ptr<LoggingEnemy>& e, double seconds) {
    std::vector<Point> out;
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) {
      run(0.1);
      out.push_back(e->tileIndices());
    }
    return out;
  }
};

}  // namespace

TEST_F(OpponentTest, PatrolsBackAndForthPausingOnlyAtTheEnds) {
  addHero({4, 4});
  auto e = addEnemy({0, 0}, {{0, 0}, {1, 0}, {2, 0}}, 2000);
  e->autoMove();
  // First a step on the spot (it starts on its first point), then the pause.
  EXPECT_EQ(e->state(), WalkableObject::WALKING);
  EXPECT_EQ(e->anims.front(), "walk_lt_start");
  run(0.2);
  EXPECT_EQ(e->state(), WalkableObject::STANDING);
  EXPECT_EQ(e->directionMoving(), Direction::FORWARD);
  run(1.9);
  EXPECT_EQ(e->tileIndices(), Point(0, 0));
  // 0 -> 1 -> 2 without a stop at 1 (each step 0.2 s).
  run(0.1);
  EXPECT_EQ(e->state(), WalkableObject::WALKING);
  run(0.4);
  EXPECT_EQ(e->tileIndices(), Point(2, 0));
  EXPECT_EQ(e->state(), WalkableObject::STANDING);
  EXPECT_EQ(e->directionMoving(), Direction::BACKWARD);
  // Two seconds at the end, then back.
  run(1.9);
  EXPECT_EQ(e->tileIndices(), Point(2, 0));
  run(0.6);
  EXPECT_EQ(e->tileIndices(), Point(0, 0));
}

TEST_F(OpponentTest, AShutEdgeTurnsItBackAndItRetriesASecondLater) {
  // The edge between (0, 0) and (1, 0) is cell (1, 0).
  scene->removeFromParent(true);
  build(5, 5, {{1, 0}});
  addHero({4, 4});
  auto e = addEnemy({0, 0}, {{0, 0}, {1, 0}, {2, 0}}, 0);
  e->autoMove();  // the step on the spot; then, with no pause, the shut way forward
  run(0.3);
  EXPECT_EQ(e->count("walk_lt_start"), 1u);
  EXPECT_EQ(e->state(), WalkableObject::STANDING);
  EXPECT_EQ(e->directionMoving(), Direction::BACKWARD);
  EXPECT_EQ(e->stepArrayNo(), 0);
  // The retry, a second after the turn, goes the other way: on the spot at the first point.
  run(0.8);
  EXPECT_EQ(e->count("walk_lt_start"), 1u);
  run(0.3);
  EXPECT_EQ(e->count("walk_lt_start"), 2u);
  run(3);
  EXPECT_EQ(e->tileIndices(), Point(0, 0));
}

TEST_F(OpponentTest, TheHeroOnItsNextPointMakesItAngryOnceThenItWaits) {
  auto h = addHero({1, 0});
  auto e = addEnemy({0, 0}, {{0, 0}, {1, 0}, {2, 0}}, 5000);
  e->changeDirection();  // forward, towards the hero
  e->autoMove();
  EXPECT_EQ(e->state(), WalkableObject::WALKING);
  frame();  // it collides in the first frame of its step
  EXPECT_EQ(e->count("block_rb_start"), 1u);
  EXPECT_TRUE(playing("sEnemyAngry"));
  EXPECT_EQ(e->state(), WalkableObject::COLLIDING);
  run(0.3);
  EXPECT_EQ(e->tileIndices(), Point(0, 0));
  EXPECT_EQ(e->state(), WalkableObject::STANDING);
  run(0.4);
  EXPECT_EQ(e->count("block_rb"), 1u);  // 0.6 s after the start of the block
  // It retries each second while the hero is there, without a new angry animation.
  run(3);
  EXPECT_EQ(e->tileIndices(), Point(0, 0));
  EXPECT_EQ(e->count("block_rb_start"), 1u);
  // The hero leaves: the enemy takes its steps after the next retry.
  h->move({0, 1});
  run(0.3);
  ASSERT_EQ(h->tileIndices(), Point(1, 1));
  run(1.5);
  EXPECT_EQ(e->tileIndices(), Point(2, 0));
}

TEST_F(OpponentTest, ADraggedTileItListensToOnItsNextTileSendsItBackWithoutAnger) {
  addHero({4, 4});
  auto e = addEnemy({0, 0}, {{0, 0}, {1, 0}, {2, 0}}, 5000);
  auto dragged = place(std::make_shared<MovableObject>("dragged", Point(1, 0), 0, layer), false);
  e->addListener(dragged);
  e->changeDirection();
  e->autoMove();
  frame();
  EXPECT_EQ(e->state(), WalkableObject::COLLIDING);
  EXPECT_EQ(e->count("block_rb_start"), 0u);
  EXPECT_FALSE(playing("sEnemyAngry"));
  run(0.3);
  EXPECT_EQ(e->tileIndices(), Point(0, 0));
  // Dragged away: the next retry goes through.
  dragged->setTileIndices({3, 3});
  run(1.5);
  EXPECT_EQ(e->tileIndices(), Point(2, 0));
}

TEST_F(OpponentTest, StepSoundVolumeFallsWithDistance) {
  struct Case {
    double distance;
    std::optional<double> volume;
  };
  const Case cases[] = {
      {1, 1.0},           {2, 0.5},           {std::hypot(9, 3), 1 / std::hypot(9, 3)},  // about 0.105
      {9.99, 1 / 9.99},   {10, std::nullopt},                                            // 6 and 8 tiles apart
      {25, std::nullopt}, {0, 1.0},  // on the hero's own tile: the loudest, not infinite
  };
  for (const auto& c : cases) {
    auto v = Opponent::stepSoundVolume(c.distance);
    ASSERT_EQ(v.has_value(), c.volume.has_value()) << c.distance;
    if (v) {
      EXPECT_NEAR(*v, *c.volume, 1e-12) << c.distance;
    }
  }
}

TEST_F(OpponentTest, TheStepSoundPlaysAtTheVolumeOfTheDistance) {
  struct Case {
    Point heroAt;
    bool heard;
  };
  for (const Case c : {Case{{2, 0}, true}, Case{{4, 4}, true}}) {
    TearDown();
    SetUp();
    scene->removeFromParent(true);
    build(12, 12);
    addHero(c.heroAt);
    auto e = addEnemy({0, 0}, {{0, 0}, {1, 0}}, 0);
    e->autoMove();  // a step on the spot at (0, 0)
    EXPECT_EQ(playing("sEnemySteps"), c.heard);
    if (c.heroAt == Point(2, 0)) {
      EXPECT_NEAR(orv::SoundController::soundsFX().audibleVolume("sEnemySteps"), 0.5, 0.02);
    }
  }
  // Ten tiles away (6 and 8): silent.
  TearDown();
  SetUp();
  scene->removeFromParent(true);
  build(12, 12);
  addHero({6, 8});
  auto far = addEnemy({0, 0}, {{0, 0}, {1, 0}}, 0);
  far->autoMove();
  EXPECT_FALSE(playing("sEnemySteps"));
}

TEST_F(OpponentTest, PathsTooShortToPatrolLeaveItStanding) {
  addHero({4, 4});
  for (auto path : {std::vector<Point>{}, std::vector<Point>{{1, 1}}}) {
    auto e = addEnemy({1, 1}, path, 0);
    e->autoMove();
    run(3);
    EXPECT_EQ(e->tileIndices(), Point(1, 1));
    EXPECT_NE(e->state(), WalkableObject::WALKING);
    layer->removeObject(e, true);
  }
}

TEST_F(OpponentTest, WithoutTheHeroAmongItsListenersItPatrolsSilentlyAndCollidesWithNobody) {
  addHero({1, 0});
  auto e = addEnemy({0, 0}, {{0, 0}, {1, 0}, {2, 0}}, 5000, /*withHero=*/false);
  EXPECT_EQ(e->heroRef(), nullptr);
  e->changeDirection();  // forward, through the hero's tile
  e->autoMove();
  EXPECT_FALSE(playing("sEnemySteps"));
  run(1);
  run(0.5);
  EXPECT_EQ(e->count("block_rb_start"), 0u);
  EXPECT_EQ(e->tileIndices(), Point(2, 0));  // it walked through the hero's tile
}

TEST_F(OpponentTest, LeavingTheStageCancelsItsRetries) {
  scene->removeFromParent(true);
  build(5, 5, {{1, 0}});
  addHero({4, 4});
  auto e = addEnemy({0, 0}, {{0, 0}, {1, 0}}, 0);
  e->changeDirection();
  e->autoMove();  // shut: a retry is due
  layer->removeObject(e, true);
  run(0.2);
  EXPECT_EQ(orv::platform::Timers::instance().pendingCount(), 0u);
}
