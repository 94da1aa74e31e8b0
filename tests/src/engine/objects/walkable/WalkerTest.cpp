// The walking rule: edge cells, sub-steps and their timing, the reference point, long frames,
// pending paths taken from inside the step report, missing tiles, collisions and platforms.
#include "support/WalkFixture.h"

using namespace walktest;

namespace {

// Holds no state: each test builds its own Board, so one test can run through boards of several
// sizes in a loop.
class Walk : public ::testing::Test {};

}  // namespace

TEST_F(Walk, DirectionTableAndBlockedEdgesStartNothing) {
  // Every edge around (1, 1) blocked (and the cells the odd directions would read): moves only
  // store the direction.
  Board b(3, 3, {{1, 2}, {3, 2}, {2, 1}, {2, 3}, {2, 2}, {3, 3}});
  // Tile (1, 1) is cell (2, 2), since tile indices are doubled into cells and the odd cells
  // between hold the edges. A move by {1, 0} therefore asks cell (3, 2).
  auto hero = b.addHero({1, 1});
  struct Case {
    Point dir;
    // {0, 0} and {1, 1} are no walking directions and fall back to "lt". The case before {0, 0}
    // leaves "lb" stored, so the "lt" found there was really set by that move.
    const char* name;
  } cases[] = {{{-1, 0}, "lt"}, {{0, -1}, "rt"}, {{1, 0}, "rb"}, {{0, 1}, "lb"}, {{0, 0}, "lt"}, {{1, 1}, "lt"}};
  for (auto& c : cases) {
    hero->move(c.dir);
    EXPECT_EQ(hero->directionName(), c.name) << c.dir.x << "," << c.dir.y;
    // UNLINKED is what a walker has before its first step; a refused move must leave it and the
    // next tile as they were.
    EXPECT_EQ(hero->state(), WalkableObject::UNLINKED);
    EXPECT_EQ(hero->nextTileIndices(), Point(1, 1));
  }
  EXPECT_TRUE(b.mediator->log.empty());
}

// From tile (0, 0) the two moves ask cells (-1, 0) and (0, -1). They lie off the grid and must
// count as shut, though no cell is listed as blocked.
TEST_F(Walk, EdgeOutsideTheGridIsBlocked) {
  Board b(2, 2);
  auto hero = b.addHero({0, 0});
  hero->move({-1, 0});
  hero->move({0, -1});
  EXPECT_EQ(hero->state(), WalkableObject::UNLINKED);
  EXPECT_TRUE(b.mediator->log.empty());
}

TEST_F(Walk, StepLastsStepsOverFiftySecondsAtAnyFrameRate) {
  // Sub-steps run at 50 a second, so 10 of them take 0.2 s. A frame of 0.05 s is worth 2.5
  // sub-steps: the half has to carry over to the next frame, as four frames of 2 would make only 8
  // and leave the step unfinished.
  struct Case {
    unsigned steps;
    double dt;
    int frames;
  } cases[] = {{10, 0.05, 4}, {10, 0.02, 10}, {20, 0.04, 10}, {5, 0.1, 1}};
  for (auto& c : cases) {
    CleanRun::reset();  // each case a run of its own
    Board b(3, 1);
    auto hero = b.addHero({0, 0}, c.steps);
    hero->move({1, 0});
    ASSERT_EQ(hero->state(), WalkableObject::WALKING);
    // One frame short of the end. With 5 steps and a frame of 0.1 s this runs no frame at all, and
    // the check below sees the state right after the move.
    frames(b.layer, c.frames - 1, c.dt);
    EXPECT_EQ(hero->state(), WalkableObject::WALKING) << c.steps << " " << c.dt;
    frame(b.layer, c.dt);
    EXPECT_EQ(hero->state(), WalkableObject::STANDING) << c.steps << " " << c.dt;
    EXPECT_EQ(hero->cartPt(), Point(32, 0));
    EXPECT_EQ(hero->tileIndices(), Point(1, 0));
    EXPECT_EQ(hero->lastTileIndices(), Point(1, 0));
  }
}

TEST_F(Walk, TileIndicesTurnAtTheReferencePoint) {
  // 32 sub-steps of one design unit, one per frame of 0.02 s.
  struct Case {
    // The tile is read at the reference point, (16, 14) inside the walker's tile of 32. Going +x
    // it needs 16 units to reach 32, going +y 18. Going back from tile 1 it starts at 48 or 46 and
    // must drop below 32: 17 units for -x, 15 for -y.
    Point from, dir;
    int framesBeforeTurn;
  } cases[] = {{{0, 0}, {1, 0}, 16}, {{0, 0}, {0, 1}, 18}, {{0, 1}, {0, -1}, 15}, {{1, 0}, {-1, 0}, 17}};
  for (auto& c : cases) {
    CleanRun::reset();  // each case a run of its own
    Board b(2, 2);
    auto hero = b.addHero(c.from, 32);
    hero->move(c.dir);
    frames(b.layer, c.framesBeforeTurn - 1);
    EXPECT_EQ(hero->tileIndices(), c.from) << c.dir.x << "," << c.dir.y;
    frame(b.layer, 0.02);
    EXPECT_EQ(hero->tileIndices(), Point(c.from.x + c.dir.x, c.from.y + c.dir.y)) << c.dir.x << "," << c.dir.y;
  }
}

TEST_F(Walk, StepReachesTheNextTileOnAnyCellSize) {
  // The floor's cartesian tile is square whatever the layer's cell height: a step must cover
  // one whole tile on both axes or the walker is snapped back to where it set off.
  struct Size {
    double w, h;
  } sizes[] = {{32, 32}, {32, 16}, {64, 32}, {40, 24}};
  Point dirs[] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  for (auto& s : sizes)
    for (auto& d : dirs) {
      CleanRun::reset();  // each case a run of its own
      Board b(3, 3, {}, "scene1", "bkgn", s.w, s.h);
      auto hero = b.addHero({1, 1}, 10);
      hero->move(d);
      ASSERT_EQ(hero->state(), WalkableObject::WALKING) << s.w << "x" << s.h;
      frames(b.layer, 10, 0.02);
      // A few frames standing must not move him either.
      frames(b.layer, 3, 0.02);
      Point to(1 + d.x, 1 + d.y);
      std::string where = std::to_string(int(s.w)) + "x" + std::to_string(int(s.h)) + " dir " +
                          std::to_string(int(d.x)) + "," + std::to_string(int(d.y));
      EXPECT_EQ(hero->state(), WalkableObject::STANDING) << where;
      EXPECT_EQ(hero->tileIndices(), to) << where;
      EXPECT_EQ(hero->lastTileIndices(), to) << where;
      // Both axes use the cell width. On 32x16 cells a step by {0, 1} ends at (32, 64), not at
      // (32, 32).
      EXPECT_EQ(hero->cartPt(), Point(to.x * s.w, to.y * s.w)) << where;
      // The reference offset of (16, 14) is fixed and does not scale with the cell. On 40x24
      // cells, tile (2, 1) gives the cartesian point (96, 54) before the conversion.
      EXPECT_EQ(hero->isoPt(), b.layer->convertCartToIso(Point(to.x * s.w + 16, to.y * s.w + 14), 0)) << where;
    }
}

TEST_F(Walk, LongFrameEndsTheStepOnTheNextTile) {
  // One frame of a whole second would be 50 sub-steps: five tiles at 10 a tile.
  Board b(8, 1);
  auto hero = b.addHero({0, 0}, 10);
  hero->move({1, 0});
  frame(b.layer, 1.0);
  // The step takes the first 10 sub-steps and the other 40 are dropped; spending them all would
  // put the walker at x = 160.
  EXPECT_EQ(hero->state(), WalkableObject::STANDING);
  EXPECT_EQ(hero->tileIndices(), Point(1, 0));
  EXPECT_EQ(hero->cartPt(), Point(32, 0));
}

// A tile's width is divided by the step count, so a count of 0 is raised to 1 and the single
// sub-step covers all 32 units.
TEST_F(Walk, ZeroStepsIsOneSubStep) {
  Board b(3, 1);
  auto hero = b.addHero({0, 0}, 0);
  EXPECT_EQ(hero->stepsMoving(), 1u);
  hero->move({1, 0});
  EXPECT_EQ(hero->step(), Point(32, 0));
  frame(b.layer, 0.02);
  EXPECT_EQ(hero->state(), WalkableObject::STANDING);
  EXPECT_EQ(hero->tileIndices(), Point(1, 0));
}

TEST_F(Walk, ReportsAndAPendingPathFromInsideTheReport) {
  Board b(4, 3);
  auto hero = b.addHero({0, 0}, 10);
  // The steps still to come after the first move: the whole way is (0, 0), (1, 0), (2, 0), (2, 1).
  std::deque<Point> path{{1, 0}, {0, 1}};
  b.mediator->onRecive = [&](const std::string&, Message& m) {
    // move() reports WALKING before it returns, so this handler is entered again from inside its
    // own call. The test for STANDING keeps that nested report from taking another step off the
    // path.
    if (m.isString(msgkey::state, WalkableObject::STANDING) && !path.empty()) {
      Point d = path.front();
      path.pop_front();
      hero->move(d);
    }
  };
  hero->move({1, 0});
  // The first report comes before any step has ended: no order yet, no sender.
  ASSERT_EQ(b.mediator->log.size(), 1u);
  EXPECT_TRUE(b.mediator->log[0].msg.isString(msgkey::state, WalkableObject::WALKING));
  EXPECT_FALSE(b.mediator->log[0].msg.has(msgkey::order));
  EXPECT_FALSE(b.mediator->log[0].msg.has(msgkey::sender));
  // Three steps of 10 frames with none to spare: a step started from inside the report must begin
  // moving on the very next frame.
  frames(b.layer, 30, 0.02);
  EXPECT_EQ(hero->tileIndices(), Point(2, 1));
  EXPECT_EQ(hero->state(), WalkableObject::STANDING);
  std::vector<std::string> states;
  for (auto& e : b.mediator->log) {
    states.push_back(*e.msg.getString(msgkey::state));
    EXPECT_EQ(e.id, "hero");
  }
  EXPECT_EQ(states,
            (std::vector<std::string>{WalkableObject::WALKING, WalkableObject::STANDING, WalkableObject::WALKING,
                                      WalkableObject::STANDING, WalkableObject::WALKING, WalkableObject::STANDING}));
  // Later step starts carry the order left in the reused record.
  EXPECT_TRUE(b.mediator->log[2].msg.isString(msgkey::order, WalkableObject::CHANGE_STATE));
}

TEST_F(Walk, MoveIsRefusedWhileWalking) {
  Board b(3, 3);
  auto hero = b.addHero({0, 0}, 10);
  hero->move({1, 0});
  hero->move({0, 1});
  // The second move is neither carried out nor queued; the target stays the one set by the first.
  EXPECT_EQ(hero->nextTileIndices(), Point(1, 0));
  frames(b.layer, 10);
  EXPECT_EQ(hero->tileIndices(), Point(1, 0));
}

TEST_F(Walk, TileVanishingUnderAStepPutsTheWalkerBack) {
  Board b(3, 1);
  auto hero = b.addHero({0, 0}, 10);
  hero->move({1, 0});
  // Three of ten sub-steps put the walker at x = 9.6 and its reference point at 25.6, so it still
  // counts as on tile 0 when the tile ahead goes.
  frames(b.layer, 3);
  b.layer->removeObject(b.tile(1, 0), true);
  frame(b.layer, 0.02);
  EXPECT_EQ(hero->state(), WalkableObject::STANDING);
  EXPECT_EQ(hero->tileIndices(), Point(0, 0));
  EXPECT_EQ(hero->cartPt(), Point(0, 0));
  // Being put back ends the step like an arrival does, with one STANDING report, so whoever waits
  // for the walker to stop is not left waiting.
  EXPECT_EQ(b.mediator->withState(WalkableObject::STANDING).size(), 1u);
}

TEST_F(Walk, HeroCollidesWithAWalkerOnItsNextTile) {
  Board b(3, 1);
  auto hero = b.addHero({0, 0}, 10);
  auto other = std::make_shared<WalkableObject>("enemy", Point(1, 0), 0, b.layer, 10, "enemy");
  b.layer->addObject(other);
  // Walkers are checked for collisions against their listeners, so sharing a tile is not enough
  // without this link.
  hero->addListener(other);
  hero->move({1, 0});
  frame(b.layer, 0.02);
  auto clears = b.mediator->withState(WalkableObject::COLLIDING);
  // An assert, not an expect, because the lines below index the first entry.
  ASSERT_EQ(clears.size(), 1u);
  EXPECT_TRUE(clears[0].msg.isString(msgkey::order, Hero::CLEAR_PATH));
  EXPECT_EQ(clears[0].msg.getObject(msgkey::sender), hero);
  // Stopped where its feet were, without moving on in that frame.
  EXPECT_EQ(hero->state(), WalkableObject::STANDING);
  EXPECT_EQ(hero->tileIndices(), Point(0, 0));
  EXPECT_EQ(hero->cartPt(), Point(0, 0));
  EXPECT_TRUE(b.mediator->log.back().msg.isString(msgkey::state, WalkableObject::STANDING));
}

TEST_F(Walk, OtherSceneWalkerDoesNotCollide) {
  Board b(3, 1);
  Board other(3, 1, {}, "scene2");
  auto hero = b.addHero({0, 0}, 10);
  auto enemy = std::make_shared<WalkableObject>("enemy", Point(1, 0), 0, other.layer, 10, "enemy");
  other.layer->addObject(enemy);
  // Linked and on the same tile indices, as in the collision test above; only the scene differs,
  // and that alone must let the hero through.
  hero->addListener(enemy);
  hero->move({1, 0});
  frames(b.layer, 10);
  EXPECT_EQ(hero->tileIndices(), Point(1, 0));
  EXPECT_TRUE(b.mediator->withState(WalkableObject::COLLIDING).empty());
}

TEST_F(Walk, RidesAMovingPlatformAndIsPutDownWhenItStands) {
  Board b(4, 2);
  auto platform = std::make_shared<Tile>("platform", Point(1, 0), 8, b.layer);
  b.layer->addTile2(platform);
  auto hero = b.addHero({1, 0}, 10);
  frame(b.layer, 0.02);
  // Standing at the height of the tile under it.
  EXPECT_EQ(hero->isoPt().z, 8);
  EXPECT_EQ(hero->offsetY(), 8);

  // The hero is not told of this change: it links, and later unlinks, when its own next frame
  // reads the platform's state.
  platform->setState(WalkableObject::PLATFORM_MOVING);
  frame(b.layer, 0.02);
  EXPECT_EQ(hero->state(), WalkableObject::LINKED);
  EXPECT_EQ(hero->linkedPlatformRef(), platform);
  // Counted before the move, because a rider's move must be refused silently, without even a
  // report.
  std::size_t reports = b.mediator->log.size();
  hero->move({1, 0});
  EXPECT_EQ(hero->state(), WalkableObject::LINKED);
  EXPECT_EQ(b.mediator->log.size(), reports);

  // The platform carries the hero along.
  platform->setTileIndices({2, 1});
  // Tile (2, 1) starts at cartesian (64, 32), here raised to height 20. The hero follows with its
  // usual offset of (16, 14) and takes over the height.
  platform->setIsoPt(b.layer->convertCartToIso(Point(64, 32), 20));
  frame(b.layer, 0.02);
  EXPECT_EQ(hero->isoPt(), b.layer->convertCartToIso(Point(64 + 16, 32 + 14), 20));
  EXPECT_EQ(hero->tileIndices(), Point(2, 1));

  platform->setState(WalkableObject::PLATFORM_STANDING);
  frame(b.layer, 0.02);
  EXPECT_EQ(hero->state(), WalkableObject::UNLINKED);
  EXPECT_EQ(hero->linkedPlatformRef(), nullptr);
  // Put down, the hero has its cartesian position set to the platform's new tile; keeping (32, 0)
  // from where it got on would start the next step from the wrong place.
  EXPECT_EQ(hero->cartPt(), Point(64, 32));
  EXPECT_EQ(hero->tileIndices(), Point(2, 1));
  // And walks on from there.
  hero->move({1, 0});
  EXPECT_EQ(hero->state(), WalkableObject::WALKING);
  EXPECT_EQ(hero->nextTileIndices(), Point(3, 1));
}

TEST_F(Walk, PlatformDisposedWhileRiddenLeavesTheWalkerStanding) {
  Board b(3, 1);
  auto platform = std::make_shared<Tile>("platform", Point(1, 0), 0, b.layer);
  b.layer->addTile2(platform);
  auto hero = b.addHero({1, 0}, 10);
  platform->setState(WalkableObject::PLATFORM_MOVING);
  frame(b.layer, 0.02);
  ASSERT_EQ(hero->state(), WalkableObject::LINKED);
  b.layer->removeObject(platform, true);
  // Drops the test's own reference too, so the next frame runs without the test keeping the
  // platform alive.
  platform.reset();
  frame(b.layer, 0.02);
  EXPECT_NE(hero->state(), WalkableObject::LINKED);
  hero->move({-1, 0});
  EXPECT_EQ(hero->state(), WalkableObject::WALKING);
}

TEST_F(Walk, BackToLastPositionTweensHomeAndStands) {
  Board b(3, 1);
  auto walker = std::make_shared<WalkableObject>("enemy", Point(0, 0), 0, b.layer, 10, "enemy");
  b.layer->addObject(walker);
  walker->move({1, 0});
  frames(b.layer, 3);
  walker->backToLastPosition();
  // The way home is a tween, not a jump, and the walker stays COLLIDING until it ends; the 14
  // frames below give it 0.28 s.
  EXPECT_EQ(walker->state(), WalkableObject::COLLIDING);
  frames(b.layer, 14);
  EXPECT_EQ(walker->state(), WalkableObject::STANDING);
  EXPECT_EQ(walker->cartPt(), Point(0, 0));
  EXPECT_EQ(walker->tileIndices(), Point(0, 0));
}

TEST_F(Walk, DisposeCancelsTimersAndTweens) {
  Board b(3, 1);
  auto hero = b.addHero({0, 0}, 10);
  hero->move({1, 0});
  frames(b.layer, 10);  // the step ended: the 100 ms end-animation timer waits
  auto& timers = orv::platform::Timers::instance();
  // The comparison is with this count rather than with zero, so timers that are not the hero's do
  // not matter.
  std::size_t before = timers.pendingCount();
  ASSERT_GT(before, 0u);
  hero->dispose();
  hero->dispose();  // idempotent
  EXPECT_LT(timers.pendingCount(), before);
  EXPECT_TRUE(hero->isDisposed());
}
