// The moving floors with the game rules: the cells a lift's tile gets while it moves and at each
// end, the manipulation animations the rules play for a dragged platform, the cells a locking
// tile gives back and takes in its own scene, and a hero walking over a totem's platform.
#include "engine/objects/movable/ManualLockingTile.h"
#include "engine/objects/movable/platforms/PlatformHorizontal.h"
#include "engine/objects/movable/platforms/PlatformManualTypeB.h"
#include "engine/objects/movable/platforms/PlatformTotem.h"
#include "engine/objects/movable/platforms/PlatformVertical.h"
#include "support/RulesFixture.h"

using namespace rulestest;

namespace {

class PlatformRulesTest : public RulesFixture {
 protected:
  MaskDirection cellsOf(const IsoScene& s, Point tile) const {
    const int cx = static_cast<int>(2 * tile.x), cy = static_cast<int>(2 * tile.y);
    return MaskDirection(s.getCollisionArrayElement(cx, cy - 1), s.getCollisionArrayElement(cx + 1, cy),
                         s.getCollisionArrayElement(cx, cy + 1), s.getCollisionArrayElement(cx - 1, cy),
                         s.getCollisionArrayElement(cx, cy));
  }
  template <class F>
  void runUntil(F&& done, int limit = 1000) {
    for (int i = 0; i < limit && !done(); ++i) frame();
    ASSERT_TRUE(done());
  }
};

}  // namespace

TEST_F(PlatformRulesTest, LiftTileIsClosedWhileItMovesAndJoinsTheFloorOfItsHeightAtEachEnd) {
  auto scene = addScene("scene1", 3, 1);
  // The floor on the right stands at the lift's top.
  auto right = tile(2, 0);
  right->isoPtRef().z = 32;
  auto lift = std::make_shared<PlatformVertical>("lift", Point(1, 0), 0, bkgn(), 0, 200, 2.0, true, 32, 0, false, false,
                                                 MaskDirection(), MaskDirection());
  bkgn()->addTile2(lift);
  mediator->addMate(lift);
  runUntil([&] { return lift->state() == Platform::MOVING; });
  EXPECT_EQ(cellsOf(*scene, {1, 0}), MaskDirection(1, 1, 1, 1, 0));
  runUntil([&] { return lift->state() == Platform::STANDING; });
  // At the top: open towards the floor at 32, closed towards the floor at 0 (the top and bottom
  // edges lie outside the grid of one row and stay as they are).
  EXPECT_EQ(cellsOf(*scene, {1, 0}), MaskDirection(1, 0, 1, 1, 0));
  runUntil([&] { return lift->state() == Platform::MOVING; });
  runUntil([&] { return lift->state() == Platform::STANDING; });
  EXPECT_EQ(lift->isoPt().z, 0);
  EXPECT_EQ(cellsOf(*scene, {1, 0}), MaskDirection(1, 1, 1, 0, 0));
}

// A shuttle that stopped on a floor tile closes that tile's edges as it sets off again; once it
// has gone the floor is walkable as it was before the shuttle came.
TEST_F(PlatformRulesTest, FloorTileAShuttleStoppedOnAndLeftCanBeEnteredAgain) {
  auto scene = addScene("scene1", 4, 1);
  bkgn()->removeObject(tile(0, 0), true);  // the shuttle waits over water
  auto floor = tile(1, 0);
  const MaskDirection before = cellsOf(*scene, {1, 0});
  auto h = addHero({3, 0});
  auto shuttle =
      std::make_shared<PlatformHorizontal>("shuttle", Point(0, 0), 0, bkgn(), 0, 1000, 5, false,
                                           std::vector<Point>{{0, 0}, {1, 0}}, true, MaskDirection(), MaskDirection());
  bkgn()->addTile2(shuttle);
  mediator->addMate(shuttle);
  shuttle->move();
  runUntil([&] { return shuttle->state() == Platform::STANDING; });
  ASSERT_EQ(shuttle->tileIndices(), Point(1, 0));
  shuttle->move();
  runUntil([&] { return shuttle->state() == Platform::MOVING; });
  EXPECT_EQ(cellsOf(*scene, {1, 0}), MaskDirection(before.top, 1, before.bottom, 1, 0));
  runUntil([&] { return shuttle->state() == Platform::STANDING; });
  ASSERT_EQ(shuttle->tileIndices(), Point(0, 0));
  EXPECT_EQ(bkgn()->getTile(1, 0), floor);
  EXPECT_EQ(cellsOf(*scene, {1, 0}), before);
  // The player taps the floor the shuttle left, and the hero walks there.
  tap(1, 0);
  EXPECT_FALSE(path().empty());
  runUntil([&] { return h->tileIndices() == Point(1, 0) && h->state() == WalkableObject::STANDING; });
}

TEST_F(PlatformRulesTest, ManipulationTurnsTheHeroToTheObjectAndClearsHisPath) {
  addScene("scene1", 4, 3);
  auto h = addHero({0, 1});
  auto dragged = std::make_shared<PlatformManualTypeB>("dragged", Point(2, 1), 0, bkgn(), "g", "X",
                                                       std::vector<Point3>{{2, 1, 0}, {3, 1, 0}}, false, "", true);
  bkgn()->addTile2(dragged);
  mediator->addMate(dragged);
  tap(3, 2);
  ASSERT_FALSE(path().empty());
  h->anims.clear();
  for (const char* state :
       {PlatformManualTypeB::TILE_BEGAN, PlatformManualTypeB::TILE_MOVED, PlatformManualTypeB::TILE_ENDED}) {
    Message m;
    m.setObject(msgkey::sender, dragged);
    m.set(msgkey::order, PlatformManualTypeB::CHANGE_HERO_STATE);
    m.set(msgkey::state, state);
    dragged->send(m);
    if (state == PlatformManualTypeB::TILE_BEGAN) {
      EXPECT_TRUE(path().empty());
    }
  }
  // The hero walks (the tap set him off): only the end animation plays.
  EXPECT_EQ(h->anims, std::vector<std::string>{"manipulation_" + h->face + "_end"});
}

TEST_F(PlatformRulesTest, LockingTileWritesItsCellsIntoItsOwnSceneAlsoWhenAnotherIsShown) {
  addScene("scene1", 3, 3);
  auto other = addScene("scene2", 3, 3);
  engine().setActiveScene("scene1");
  auto layer2 = bkgn("scene2");
  auto pawn = std::make_shared<ManualLockingTile>("pawn", Point(1, 1), 0, layer2, "X",
                                                  std::vector<Point3>{{0, 1, 0}, {2, 1, 0}});
  layer2->addObject(pawn);
  mediator->addMate(pawn);
  Message m;
  m.setObject(msgkey::sender, pawn);
  m.set(msgkey::order, Tile::CHANGE_ARRAY_COLLISION);
  m.setNull(msgkey::state);
  m.set(msgkey::position, Point(1, 1));
  m.set(msgkey::mask, MaskDirection());
  pawn->send(m);
  EXPECT_EQ(cellsOf(*other, {1, 1}), MaskDirection());
  EXPECT_EQ(cellsOf(*engine().getSceneById("scene1"), {1, 1}), MaskDirection(0, 0, 0, 0, 0));
}

TEST_F(PlatformRulesTest, HeroWalksOnAndOffATotemPlatformTheTotemHasSetDown) {
  auto scene = addScene("scene1", 3, 2);
  auto h = addHero({0, 0});
  // The platform waits at (1, 1); a quarter turn of its block sets it down at (1, 0).
  auto pad = std::make_shared<PlatformTotem>("pad", Point(1, 1), 0, bkgn(), "g",
                                             std::vector<Point3>{{1, 1, 0}, {1, 0, 0}, {1, 1, 0}, {1, 0, 0}});
  bkgn()->addTile2(pad);
  mediator->addMate(pad);
  // The hero tells the floor he walks on where he is, the platform among it.
  h->addListener(pad);
  for (double angle = 0; angle <= 90; angle += 8) {
    Message turning;
    turning.set(msgkey::state, "totem - change block angle");
    turning.setNull(msgkey::order);
    turning.set(msgkey::angle, std::min(angle, 90.0));
    pad->recive(turning);
    frame();
  }
  Message finished;
  finished.set(msgkey::state, "totem - change block angle");
  finished.set(msgkey::order, PlatformTotem::BLOCK_FINISHED);
  finished.set(msgkey::angle, 90.0);
  pad->recive(finished);
  frame();
  ASSERT_EQ(pad->tileIndices(), Point(1, 0));
  ASSERT_EQ(pad->state(), Platform::STANDING);
  ASSERT_EQ(cellsOf(*scene, {1, 0}).center, 0u);

  tap(1, 0);
  runUntil([&] { return h->tileIndices() == Point(1, 0) && h->state() == WalkableObject::STANDING; });
  run(0.5);
  // His reports of standing on it are no angle: the platform stays put, and so does its floor.
  EXPECT_EQ(pad->state(), Platform::STANDING);
  EXPECT_EQ(pad->isoPt(), bkgn()->convertCartToIso(Point(32, 0), 0));
  const MaskDirection cells = cellsOf(*scene, {1, 0});
  EXPECT_EQ(cells.left, 0u);
  EXPECT_EQ(cells.right, 0u);
  EXPECT_EQ(cells.center, 0u);
  tap(2, 0);
  runUntil([&] { return h->tileIndices() == Point(2, 0) && h->state() == WalkableObject::STANDING; });
}
