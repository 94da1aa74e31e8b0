// The dragged platform and the locking tile through real touches on the stage, on the manual
// clock: the hold and drag thresholds, what they tell the rules, the clamps and snaps, the edge
// sound, the cells the locking tile gives back and takes, and the ends of a manipulation that
// must always be closed.
#include "MovableFixture.h"
#include "Root.h"
#include "engine/IsoCamera.h"
#include "engine/objects/movable/ManualLockingTile.h"
#include "engine/objects/movable/platforms/PlatformManualTypeB.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Stage.h"

using namespace movabletest;
using orv::platform::Timers;

namespace {

using Dragged = Logged<PlatformManualTypeB>;
using Locking = Logged<ManualLockingTile>;

// Short names for the states the platform sends under the CHANGE_HERO_STATE order, so that the
// expected sequences below read in one line.
const char* const BEGAN = PlatformManualTypeB::TILE_BEGAN;
const char* const MOVED = PlatformManualTypeB::TILE_MOVED;
const char* const ENDED = PlatformManualTypeB::TILE_ENDED;

// Real touches go in at stage points and the results are read from the mediator's log, the tile's
// position and the scene's collision cells. Tests that loop over cases call TearDown and SetUp
// themselves for a fresh board. Each loop turn therefore ends with the fixture set up, which is
// what gtest's own TearDown expects.
class ManipulatedTilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Textures for the tooltip have to be registered before a dragged tile is built on the board,
    // so the manager comes first.
    assets_ = std::make_unique<orv::platform::AssetManager>(2);
    for (const char* n :
         {"manualTilesToolTipBg_X", "manualTilesToolTipBg_Y", "manualTilesToolTipBg_Z",
          "manualTilesToolTipArrow_leftUp", "manualTilesToolTipArrow_rightDown", "manualTilesToolTipArrow_rightUp",
          "manualTilesToolTipArrow_leftDown", "manualTilesToolTipArrow_up", "manualTilesToolTipArrow_down"})
      assets_->addTexture(n, orv::platform::Texture::empty());
    // Root is handed a bare pointer while assets_ keeps the ownership, so TearDown clears it
    // before the manager can be replaced or destroyed.
    orv::Root::setAssets(assets_.get());
    board_ = std::make_unique<Board>(5, 5);
    stage_ = orv::platform::make<orv::platform::Stage>(1000, 800);
    board_->scene->setPosition(500, 200);
    stage_->addChild(board_->scene);
    // What the rules do with a cell order: the sender's scene writes the mask.
    board_->mediator->onRecive = [this](const std::string&, Message& m) {
      // Other orders only stay in the log. A cell order is carried out at once, which lets a test
      // read cellsOf() straight after a release without running a frame.
      if (!m.isString(msgkey::order, Tile::CHANGE_ARRAY_COLLISION)) return;
      auto p = m.getPoint(msgkey::position);
      auto mask = m.getMask(msgkey::mask);
      if (p && mask) board_->scene->overwriteCollisionArrayByMaskDirections(p->x, p->y, *mask);
    };
    // Counts the touches that reach the stage itself. Dragged tiles must keep theirs from getting
    // this far, so the tests on them expect 0.
    stage_->addEventListener(orv::platform::Event::TOUCH, [this](orv::platform::Event&) { ++stageTouches_; });
  }
  // The board goes before the stage its scene hangs on. The asset manager itself stays alive until
  // the next SetUp replaces it or the fixture is destroyed.
  void TearDown() override {
    board_.reset();
    stage_.reset();
    orv::Root::setAssets(nullptr);
    CleanRun::reset();  // the run ends before the assets go
  }

  // The platform has to be a mate of the mediator for its messages to reach told(). The listener
  // is a second, separate route, used to see the start message. The six frames at the end must run
  // before touchArea() or the tooltip is used.
  std::shared_ptr<Dragged> dragged(const std::string& axis, Point at, std::vector<Point3> positions, int height = 0) {
    auto p = std::make_shared<Dragged>("dragged", at, height, board_->layer, "g", axis, positions, false, "", true);
    board_->layer->addTile2(p);
    board_->mediator->addMate(p);
    listener_ = std::make_shared<Recorder>("listener", Point(0, 0), 0, nullptr);
    p->addListener(listener_);
    frames(board_->layer, 6);  // touch area and tooltip
    return p;
  }
  // Goes on the layer with addObject, where the platform uses addTile2, and gets no listener; a
  // test that needs one adds it.
  std::shared_ptr<Locking> locking(const std::string& axis, Point at, std::vector<Point3> path) {
    auto t = std::make_shared<Locking>("pawn", at, 0, board_->layer, axis, path);
    board_->layer->addObject(t);
    board_->mediator->addMate(t);
    frames(board_->layer, 6);
    return t;
  }

  // Stage points of a touch area.
  static Point on(const orv::platform::DisplayObject& area) { return area.localToGlobal(Point(0, 60)); }
  // The id names the finger. Tests with one finger leave it at 1, and those with a second pass 2.
  void press(Point p, int id = 1) { stage_->touchBegan(id, p.x, p.y); }
  void moveTo(Point p, int id = 1) { stage_->touchMoved(id, p.x, p.y); }
  void release(Point p, int id = 1) { stage_->touchEnded(id, p.x, p.y); }
  // One frame stands for 20 ms and the division cuts any remainder, so use multiples of 20: 240 ms
  // is 12 frames, while 230 would give 11. Zero runs no frame.
  void wait(int ms) { frames(board_->layer, ms / 20); }

  // The manipulation states and the platform reports, in the order the mediator got them.
  std::vector<std::string> told() const {
    // Keeps four kinds of message and drops the rest, so an expected list says nothing about other
    // traffic. A state message without its state shows up as "?" and makes the comparison fail.
    std::vector<std::string> out;
    for (auto& e : board_->mediator->log) {
      if (e.msg.isString(msgkey::order, PlatformManualTypeB::CHANGE_HERO_STATE))
        out.push_back(e.msg.getString(msgkey::state).value_or("?"));
      else if (e.msg.isString(msgkey::order, Platform::PLATFORM_CHANGED_STATE))
        out.push_back(e.msg.getString(msgkey::state).value_or("?"));
      else if (e.msg.isString(msgkey::order, Tile::MAKE_PATH))
        out.push_back(Tile::MAKE_PATH);
      else if (e.msg.isString(msgkey::order, Tile::CHANGE_ARRAY_COLLISION))
        out.push_back("cells " + e.msg.getMask(msgkey::mask)->toString());
    }
    return out;
  }
  // The collision grid has two cells per tile: the centre is at (2x, 2y) and the edges are the
  // four cells around it, given in the order top, right, bottom, left, centre. For tile (1, 1) the
  // centre is (2, 2) and the right edge (3, 2). Neighbours share an edge cell: (2, 5) is both the
  // bottom of (1, 2) and the top of (1, 3).
  MaskDirection cellsOf(Point tile) const {
    auto& s = *board_->scene;
    const int cx = static_cast<int>(2 * tile.x), cy = static_cast<int>(2 * tile.y);
    return MaskDirection(s.getCollisionArrayElement(cx, cy - 1), s.getCollisionArrayElement(cx + 1, cy),
                         s.getCollisionArrayElement(cx, cy + 1), s.getCollisionArrayElement(cx - 1, cy),
                         s.getCollisionArrayElement(cx, cy));
  }

  std::unique_ptr<orv::platform::AssetManager> assets_;
  std::unique_ptr<Board> board_;
  orv::platform::StagePtr stage_;
  // The recorder attached to the platform that dragged() built last.
  std::shared_ptr<Recorder> listener_;
  // SetUp does not set this back to 0, so in a loop over cases it adds up unless the test clears
  // it.
  int stageTouches_ = 0;
};

// Written out as text, so the tests also fix the wording of the reported platform states.
const std::string STOP = "platform stop";
const std::string MOVING = "platform moving";

}  // namespace

// At 20 ms a frame the hold begins between 160 ms (8 frames, still a tap) and 180 ms (9 frames).
// Once begun it must be closed by ENDED, with or without a move. The path dot only silences the
// tap; it does not change how a hold ends.
TEST_F(ManipulatedTilesTest, DraggedPlatformTapHoldAndDragThresholds) {
  struct Case {
    const char* name;
    int holdMs;      // before the release, or before the move
    bool moveAt240;  // a move 240 ms after the touch began
    bool dotShown;   // the path dot is on the platform
    std::vector<std::string> told;
  } cases[] = {
      {"released after 100 ms: a tap", 100, false, false, {Tile::MAKE_PATH}},
      {"released after 160 ms: still a tap", 160, false, false, {Tile::MAKE_PATH}},
      {"released at 180 ms, the hold has begun: closed", 180, false, false, {BEGAN, STOP, ENDED}},
      {"released after 200 ms without moving", 200, false, false, {BEGAN, STOP, ENDED}},
      {"held with the path dot on it: closed all the same", 200, false, true, {BEGAN, STOP, ENDED}},
      {"tapped with the path dot on it: nothing", 100, false, true, {}},
      {"dragged from 240 ms", 200, true, false, {BEGAN, MOVED, MOVING, STOP, ENDED}},
  };
  // The cases share no state except stageTouches_, so a stray touch in one case also fails those
  // after it.
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    auto p = dragged("Y", {1, 1}, {{1, 0, 0}, {1, 3, 0}});
    if (c.dotShown) p->showDot();
    const Point at = on(*p->touchArea());
    // Makes sure the finger really lands on the platform's touch area; otherwise the tap on the
    // dot that expects no message would pass for the wrong reason.
    ASSERT_EQ(stage_->hitTest(stage_->globalToLocal(at))->parent(), p->touchArea());
    press(at);
    wait(c.holdMs);
    if (c.moveAt240) {
      // This move comes at 200 ms, when the hold has begun but dragging is not yet allowed. The
      // next one comes 40 ms later, at 240 ms, and starts the drag.
      moveTo(at + Point(0, 4));  // before 230 ms: no drag
      EXPECT_FALSE(p->isStarted());
      wait(40);
      moveTo(at + Point(0, 8));
      EXPECT_TRUE(p->isStarted());
      EXPECT_EQ(p->sounds, std::vector<std::string>{"sStartTileManual"});
      EXPECT_TRUE(p->arrowsContainer()->visible());
      frame(board_->layer, 0.02);  // the start message of no delay
      EXPECT_EQ(listener_->got.size(), 1u);
    }
    // The drag was only 8 stage units, about 4 units on the board, far less than half a tile of
    // 32. The platform therefore settles back on (1, 1) and is still found there in the layer.
    release(at);
    frames(board_->layer, 3);
    EXPECT_EQ(told(), c.told);
    EXPECT_EQ(p->tileIndices(), Point(1, 1));
    EXPECT_EQ(board_->layer->getTile(1, 1), p);
    EXPECT_NE(p->state(), Platform::MOVING);
    EXPECT_FALSE(p->isHeld());
    EXPECT_EQ(stageTouches_, 0) << "the camera heard the platform's touches";
  }
}

// The finger never moves here: the hold alone shows the tooltip and the release hides it.
TEST_F(ManipulatedTilesTest, DraggedPlatformShowsItsTooltipWhileHeld) {
  auto p = dragged("X", {1, 1}, {{0, 1, 0}, {3, 1, 0}});
  auto tip = p->tooltipContainer();
  ASSERT_EQ(tip->parent().get(), p.get());
  EXPECT_FALSE(tip->visible());
  EXPECT_EQ(tip->x(), 62);
  EXPECT_EQ(tip->y(), -20);
  ASSERT_EQ(tip->numChildren(), 2);
  EXPECT_EQ(tip->getChildAt(1), p->arrowsContainer());
  EXPECT_EQ(p->arrowsContainer()->getChildAt(0), p->beginArrow());
  const Point at = on(*p->touchArea());
  press(at);
  wait(200);
  // The first 200 ms open the hold; these further 160 ms let the tooltip reach full alpha.
  wait(160);
  EXPECT_TRUE(tip->visible());
  EXPECT_DOUBLE_EQ(tip->alpha(), 1);
  release(at);
  wait(200);
  EXPECT_FALSE(tip->visible());
}

// Four stage units upwards raise the platform by 1, limited to the range 0 to 64. The release then
// rounds to a multiple of 16: 148 gives 37 and settles at 32, 160 gives 40, exactly halfway, and
// goes up to 48, 400 gives 100 and is held at 64, and -40 gives -10 and is held at 0.
TEST_F(ManipulatedTilesTest, DraggedPlatformOnZSnapsItsHeightToTheNearestMultipleOf16) {
  struct Case {
    double dragUp;  // stage units, one move
    int settled;
  } cases[] = {{148, 32}, {160, 48}, {400, 64}, {-40, 0}};
  for (auto c : cases) {
    SCOPED_TRACE(c.dragUp);
    TearDown();
    SetUp();
    auto p = dragged("Z", {2, 2}, {{2, 2, 0}, {2, 2, 64}});
    const Point at = on(*p->touchArea());
    press(at);
    wait(240);
    moveTo(at - Point(0, c.dragUp));
    // While the finger is down the height follows it without snapping, so 37 is seen here before
    // it becomes 32.
    EXPECT_EQ(p->isoPt().z, std::clamp(c.dragUp / 4, 0.0, 64.0));
    // Released at the point of the last move, so the change in height comes from the snap alone.
    release(at - Point(0, c.dragUp));
    EXPECT_EQ(p->isoPt().z, c.settled);
    EXPECT_EQ(p->tileIndices(), Point(2, 2));
  }
}

TEST_F(ManipulatedTilesTest, DraggedPlatformSoundsOncePerArrivalAtAnEnd) {
  auto p = dragged("Y", {1, 1}, {{1, 1, 0}, {1, 3, 0}});
  const Point at = on(*p->touchArea());
  press(at);
  wait(200);
  // The hold begins at an end: the arrows start shown, so it sounds at once.
  EXPECT_EQ(p->count("sEdgeTileManual"), 1u);
  // An arrow is hidden while the platform stands at that arrow's end, and the sound belongs to the
  // moment it goes from shown to hidden.
  EXPECT_FALSE(p->beginArrow()->visible());
  wait(40);
  Point finger = at;
  // Each move gets a frame of its own, because the platform handles one move per frame.
  auto drag = [&](double dy) {
    finger = finger + Point(0, dy);
    moveTo(finger);
    frame(board_->layer, 0.02);
  };
  // The way from 32 to 96 is 64 units, so the seventh move reaches the end and the other five push
  // against it. The count below shows that they add no sound.
  for (int i = 0; i < 12; ++i) drag(20);  // 10 units a move: past the far end
  EXPECT_EQ(p->cartPt(), Point(32, 96));
  EXPECT_EQ(p->count("sEdgeTileManual"), 2u);
  EXPECT_FALSE(p->endArrow()->visible());
  // One step back leaves the end at once although the finger had gone well past it: the overshoot
  // is not stored up.
  drag(-20);
  EXPECT_TRUE(p->endArrow()->visible());
  EXPECT_TRUE(p->beginArrow()->visible());
  // The first of these two moves arrives at the end again and sounds; the second is already there
  // and stays silent.
  drag(20);
  drag(20);
  EXPECT_EQ(p->count("sEdgeTileManual"), 3u);
  // Several moves in one frame: one is handled.
  moveTo(finger + Point(0, -20));
  // Had this move counted too, the platform would be at 76. It stands at 86, one step of 10 from
  // the end, and the release rounds 86 / 32 = 2.69 to row 3.
  moveTo(finger + Point(0, -40));
  EXPECT_EQ(p->cartPt(), Point(32, 86));
  release(finger);
  EXPECT_EQ(p->tileIndices(), Point(1, 3));
  EXPECT_EQ(p->cartPt(), Point(32, 96));
}

// Cell (1, 2) names the platform while it is above the floor tile and must name the floor tile
// again afterwards; otherwise the tile would be lost to getTile().
TEST_F(ManipulatedTilesTest, DraggedPlatformPassingOverAFloorTileLeavesItInTheCellIndex) {
  auto floor = board_->tile(1, 2);
  auto p = dragged("Y", {1, 1}, {{1, 1, 0}, {1, 3, 0}});
  const Point at = on(*p->touchArea());
  press(at);
  wait(240);
  Point finger = at;
  for (int i = 0; i < 7; ++i) {
    finger = finger + Point(0, 20);
    moveTo(finger);
    frame(board_->layer, 0.02);
    // Three moves of 10 bring the platform from 32 to 62, which is nearest to row 2.
    if (i == 2) {
      EXPECT_EQ(board_->layer->getTile(1, 2), p);  // over it now
    }
  }
  release(finger);
  EXPECT_EQ(p->tileIndices(), Point(1, 3));
  EXPECT_EQ(board_->layer->getTile(1, 3), p);
  EXPECT_EQ(board_->layer->getTile(1, 2), floor);
}

// The hero is linked as soon as the hold begins, before any move, and is let go by the release. In
// between he must share the platform's tile, and at the end its exact position too.
TEST_F(ManipulatedTilesTest, DraggedPlatformCarriesTheHeroStandingOnIt) {
  auto p = dragged("X", {1, 1}, {{1, 1, 0}, {3, 1, 0}});
  auto hero = board_->addHero({1, 1});
  frames(board_->layer, 2);
  const Point at = on(*p->touchArea());
  press(at);
  wait(240);
  EXPECT_EQ(hero->state(), WalkableObject::LINKED);
  Point finger = at;
  for (int i = 0; i < 7; ++i) {
    finger = finger + Point(20, 10);  // along +x in the isometric view
    moveTo(finger);
    frame(board_->layer, 0.02);
  }
  EXPECT_EQ(hero->tileIndices(), p->tileIndices());
  release(finger);
  frames(board_->layer, 2);
  EXPECT_EQ(p->tileIndices(), Point(3, 1));
  EXPECT_EQ(hero->state(), WalkableObject::UNLINKED);
  EXPECT_EQ(hero->tileIndices(), Point(3, 1));
  EXPECT_EQ(hero->cartPt(), p->cartPt());
}

// The first finger lifts while a second one is still down. A tile that looked only for a single
// touch would miss the end and stay held.
TEST_F(ManipulatedTilesTest, ASecondFingerMidDragStillEndsTheManipulation) {
  struct Case {
    const char* name;
    bool dragFirst;
  } cases[] = {{"while held", false}, {"while dragged", true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    auto p = dragged("Y", {1, 1}, {{1, 0, 0}, {1, 3, 0}});
    auto pawn = locking("X", {3, 3}, {{2, 3, 0}, {4, 3, 0}});
    // The platform and the locking tile take their turns on the same board, so the log holds both
    // manipulations.
    for (auto* area : {p->touchArea().get(), pawn->lockingTouchArea().get()}) {
      const Point at = on(*area);
      press(at, 1);
      wait(240);
      if (c.dragFirst) {
        moveTo(at + Point(16, 8), 1);
        frame(board_->layer, 0.02);
      }
      press({10, 10}, 2);  // elsewhere on the stage
      release(at, 1);
      release({10, 10}, 2);
      frames(board_->layer, 3);
    }
    EXPECT_FALSE(p->isHeld());
    EXPECT_EQ(p->state(), Platform::STANDING);
    EXPECT_FALSE(pawn->isHeld());
    const auto t = told();
    // One for each of the two tiles: a manipulation opened twice or never closed would show here.
    EXPECT_EQ(std::count(t.begin(), t.end(), std::string(BEGAN)), 2);
    EXPECT_EQ(std::count(t.begin(), t.end(), std::string(ENDED)), 2);
    // The locking tile goes second, so the last message is its drop, which blocks the tile it
    // rests on. MaskDirection() without arguments is that fully blocked mask.
    EXPECT_EQ(t.back(), "cells " + MaskDirection().toString());
    EXPECT_EQ(cellsOf(pawn->tileIndices()), MaskDirection());
  }
}

// The second finger comes down at 100 ms, before the hold can begin. The 400 ms after the first
// finger has left go well past the threshold, so a hold still waiting to start would appear in the
// log. Nothing is told, not even a tap.
TEST_F(ManipulatedTilesTest, ASecondFingerBeforeTheHoldLeavesNoHoldOpen) {
  auto p = dragged("Y", {1, 1}, {{1, 0, 0}, {1, 3, 0}});
  const Point at = on(*p->touchArea());
  press(at, 1);
  wait(100);
  press({10, 10}, 2);
  release(at, 1);
  wait(400);
  release({10, 10}, 2);
  EXPECT_TRUE(told().empty());
  EXPECT_FALSE(p->isHeld());
}

// With no position or just one, both ends of the range are the same place, so a drag of 30 must
// leave the tile where it stands.
TEST_F(ManipulatedTilesTest, WithFewerThanTwoPositionsTheyStayWhereTheyAre) {
  for (std::size_t n : {0u, 1u}) {
    SCOPED_TRACE(n);
    TearDown();
    SetUp();
    std::vector<Point3> positions{{1, 1, 0}};
    // Cuts the list to none for 0 and keeps the single entry for 1.
    positions.resize(n);
    auto p = dragged("Y", {1, 1}, positions);
    auto pawn = locking("Y", {3, 1}, std::vector<Point3>(n, Point3(3, 1, 0)));
    EXPECT_EQ(p->endCartPos(), p->beginCartPos());
    for (auto* area : {p->touchArea().get(), pawn->lockingTouchArea().get()}) {
      const Point at = on(*area);
      press(at);
      wait(240);
      moveTo(at + Point(0, 30));
      frame(board_->layer, 0.02);
      release(at + Point(0, 30));
    }
    EXPECT_EQ(p->tileIndices(), Point(1, 1));
    EXPECT_EQ(p->cartPt(), Point(32, 32));
    EXPECT_EQ(pawn->tileIndices(), Point(3, 1));
  }
}

// The tile (1.4, 2.6) is rounded to (1, 3) and the height 21 to 16, the nearest multiple of 16.
// Only lastTileIndices() keeps the unrounded place. The axis is given in lower case here and in
// upper case elsewhere.
TEST_F(ManipulatedTilesTest, LockingTileSnapsItselfWhenBuiltAndATapOnlySounds) {
  auto t = std::make_shared<Locking>("pawn", Point(1.4, 2.6), 21, board_->layer, "y",
                                     std::vector<Point3>{{1, 0, 0}, {1, 4, 0}});
  EXPECT_EQ(t->tileIndices(), Point(1, 3));
  EXPECT_EQ(t->cartPt(), Point(32, 96));
  EXPECT_EQ(t->isoPt().z, 16);
  EXPECT_EQ(t->lastTileIndices(), Point(1.4, 2.6));
  board_->layer->addObject(t);
  board_->mediator->addMate(t);
  frames(board_->layer, 6);
  const Point at = on(*t->lockingTouchArea());
  press(at);
  wait(100);
  release(at);
  EXPECT_TRUE(told().empty());
  // The tap sounds although (1, 3) is not an end of the path, which runs from row 0 to row 4.
  EXPECT_EQ(t->sounds, std::vector<std::string>{"sEdgeTileManual"});
  EXPECT_EQ(stageTouches_, 0);
}

// The limit holds in both directions: 25 and -25 become 10 and -10, while 7 is below it and passes
// unchanged.
TEST_F(ManipulatedTilesTest, LockingTileMovesAtMost10PerTouchMoveAndStaysInItsRange) {
  struct Case {
    double finger;  // stage units along the tile's x axis per move (the movement is in its coordinates)
    double moved;
  } cases[] = {{25, 10}, {-25, -10}, {7, 7}};
  for (auto c : cases) {
    SCOPED_TRACE(c.finger);
    TearDown();
    SetUp();
    auto t = locking("X", {2, 2}, {{0, 2, 0}, {4, 2, 0}});
    const Point at = on(*t->lockingTouchArea());
    press(at);
    wait(240);
    const Point before = t->cartPt();
    moveTo(at + Point(c.finger, 0));
    EXPECT_EQ(t->cartPt(), before + Point(c.moved, 0));
    EXPECT_EQ(t->isoPt().z, 16);  // lifted while dragged
    EXPECT_EQ(t->sounds, std::vector<std::string>{"sPawnCold"});
  }
  // Never past an end, however far the finger goes.
  auto t = locking("X", {3, 3}, {{2, 3, 0}, {3, 3, 0}});
  // This tile is added to the board of the last case. It starts at the far end of its path, so the
  // expected place, 3 * 32 = 96, is also where it began.
  const Point at = on(*t->lockingTouchArea());
  press(at);
  wait(240);
  for (int i = 1; i <= 6; ++i) moveTo(at + Point(20.0 * i, 0));
  EXPECT_EQ(t->cartPt(), Point(96, 96));
}

// The way from row 1 leads over row 2, so an obstacle there also keeps the tile from row 3. It
// must not even enter the blocked tile during the drag, which is why the indices are checked
// before and after the release.
TEST_F(ManipulatedTilesTest, LockingTileRefusesABlockedTileOrAWalker) {
  struct Case {
    const char* name;
    bool blockCell, walker;
  } cases[] = {{"open", false, false}, {"the centre cell is 1", true, false}, {"the hero stands there", false, true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    auto t = locking("Y", {1, 1}, {{1, 0, 0}, {1, 4, 0}});
    if (c.blockCell) board_->scene->collisionArr().set(2, 4, 1);  // the centre of (1, 2)
    if (c.walker) t->addListener(board_->addHero({1, 2}));
    const Point at = on(*t->lockingTouchArea());
    press(at);
    wait(240);
    Point finger = at;
    // No frame is run between the moves, because the locking tile, unlike the platform, takes
    // every one of them. Six moves of 10 lead from 32 to 92, nearest to row 3.
    for (int i = 0; i < 6; ++i) {
      finger = finger + Point(0, 10);
      moveTo(finger);
    }
    const bool refused = c.blockCell || c.walker;
    EXPECT_EQ(t->tileIndices(), refused ? Point(1, 1) : Point(1, 3)) << t->cartPt().x << "," << t->cartPt().y;
    release(finger);
    EXPECT_EQ(t->tileIndices(), refused ? Point(1, 1) : Point(1, 3));
  }
}

// The tile remembers the cells it covers in stamp(), writes them back when lifted and blocks the
// new tile when dropped. Without this a closed edge would be opened, or a tile left blocked, after
// the first move.
TEST_F(ManipulatedTilesTest, LockingTileGivesBackTheCellsItFoundAndBlocksTheTileItRestsOn) {
  // The tile's right edge is closed.
  auto& g = board_->scene->collisionArr();
  // Cell (3, 2) is the right edge of tile (1, 1), so the mask found there has only its second
  // value set.
  g.set(3, 2, 1);
  const MaskDirection found = cellsOf({1, 1});
  ASSERT_EQ(found, MaskDirection(0, 1, 0, 0, 0));
  auto t = locking("Y", {1, 1}, {{1, 0, 0}, {1, 4, 0}});
  const Point at = on(*t->lockingTouchArea());
  // The number of moves is cut to a whole number: one row is 32 / 10, so three moves and 30 units.
  // The snap on release covers the rest.
  const auto dragBy = [&](Point from, double rows) {
    press(from);
    wait(240);
    Point finger = from;
    for (int i = 0; i < static_cast<int>(rows * 32 / 10); ++i) {
      finger = finger + Point(0, 10);
      moveTo(finger);
    }
    release(finger);
    return finger;
  };
  // First lift: the cells it has; the drop blocks the new tile whole.
  press(at);
  // At 200 ms the hold has begun and the finger has not moved, so the cells are already given back
  // by the lift and not by the first move.
  wait(200);
  EXPECT_EQ(told(), (std::vector<std::string>{BEGAN, "cells " + found.toString()}));
  wait(40);
  // Three moves of 10 lead from 32 to 62, which the release rounds to row 2.
  Point finger = at;
  for (int i = 0; i < 3; ++i) {
    finger = finger + Point(0, 10);
    moveTo(finger);
  }
  release(finger);
  EXPECT_EQ(t->tileIndices(), Point(1, 2));
  EXPECT_EQ(t->isoPt().z, 0);
  EXPECT_EQ(cellsOf({1, 2}), MaskDirection());
  EXPECT_EQ(t->stamp(), MaskDirection(0, 0, 0, 0, 0));  // what (1, 2) had before
  EXPECT_EQ(told().back(), "cells " + MaskDirection().toString());
  // Next lift: (1, 2) gets back what it had before the tile came.
  dragBy(on(*t->lockingTouchArea()), 1);
  // From 64 three moves lead to 94, nearest to row 3.
  EXPECT_EQ(t->tileIndices(), Point(1, 3));
  // Its bottom edge is the top edge of (1, 3), blocked with that tile.
  EXPECT_EQ(cellsOf({1, 2}), MaskDirection(0, 0, 1, 0, 0));
  EXPECT_EQ(cellsOf({1, 3}), MaskDirection());
}

// The first step, off (0, 0), must succeed without a collision. The second would enter the pawn's
// tile (2, 0), so the hero stays on (1, 0) and reports exactly one collision.
TEST_F(ManipulatedTilesTest, TheHeroStopsInFrontOfALockingTileButWalksOffTheTileZeroZero) {
  auto pawn = locking("X", {2, 0}, {{2, 0, 0}, {3, 0, 0}});
  auto hero = board_->addHero({0, 0}, 5);
  hero->addListener(pawn);
  hero->move({1, 0});
  frames(board_->layer, 10);
  EXPECT_EQ(hero->tileIndices(), Point(1, 0));
  EXPECT_TRUE(board_->mediator->withState(WalkableObject::COLLIDING).empty());
  hero->move({1, 0});
  frames(board_->layer, 10);
  EXPECT_EQ(hero->tileIndices(), Point(1, 0));
  EXPECT_EQ(board_->mediator->withState(WalkableObject::COLLIDING).size(), 1u);
}

TEST_F(ManipulatedTilesTest, ADragFromAFloorTilePansTheViewOnesFromDraggedTilesMoveThemInstead) {
  // Five moves of 24 stage units to the right, each beyond what a tap allows, on a camera at the
  // chapters' starting zoom.
  struct Case {
    const char* name;
    int holdMs;  // before the first move: the dragged tiles are taken hold of first
    bool pans;
  } cases[] = {{"floor tile", 0, true}, {"dragged platform", 240, false}, {"locking tile", 240, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    // Cleared by hand for each case: the floor tile may let its touches through to the stage, and
    // they must not count against the dragged tiles that follow.
    stageTouches_ = 0;
    auto camera = IsoCamera::create(stage_);
    // Limits this far out cannot cut short the pan of 120 stage units.
    camera->setRange(orv::platform::Rectangle(10000, 10000, -10000, -10000));
    camera->zoomInOut(0.5, 0);
    board_->scene->camera = camera;
    std::shared_ptr<Tile> subject;
    orv::platform::SpritePtr area;
    if (c.pans) {
      frames(board_->layer, 6);
      subject = board_->tile(3, 3);
      board_->mediator->addMate(subject);
      area = subject->touchArea();
    } else if (std::string(c.name) == "dragged platform") {
      subject = dragged("X", {1, 1}, {{0, 1, 0}, {3, 1, 0}});
      area = subject->touchArea();
    } else {
      auto t = locking("X", {1, 3}, {{0, 3, 0}, {3, 3, 0}});
      area = t->lockingTouchArea();
      subject = t;
    }
    ASSERT_NE(area, nullptr);
    const Point at = on(*area);
    auto hit = stage_->hitTest(at);
    while (hit && hit != subject) hit = hit->parent();
    // The hit may be a child deep inside the tile, so the loop above climbs the parents. Ending
    // with null means something else was hit.
    ASSERT_EQ(hit, subject) << "the touch begins elsewhere";
    const Point viewBefore = camera->position(), cartBefore = subject->cartPt();
    press(at);
    wait(c.holdMs);
    for (int i = 1; i <= 5; ++i) {
      // Positions are counted from the starting point, and each move has its own frame so that the
      // platform, which handles one per frame, sees all five.
      moveTo(at + Point(24.0 * i, 0));
      frame(board_->layer, 0.02);
    }
    release(at + Point(120, 0));
    // Long enough for a late tap to reach the log before it is checked.
    wait(600);
    EXPECT_TRUE(board_->mediator->withOrder(Tile::MAKE_PATH).empty()) << "a drag is no tap";
    if (c.pans) {
      EXPECT_GT(camera->position().x - viewBefore.x, 60) << "the view did not follow the finger";
      EXPECT_NEAR(camera->position().y, viewBefore.y, 1e-9);
      EXPECT_TRUE(camera->isHandy());
    } else {
      // The camera listens on the stage, so an unmoved view goes together with a stage that heard
      // no touch.
      EXPECT_EQ(camera->position(), viewBefore) << "the view panned";
      EXPECT_FALSE(camera->isHandy());
      EXPECT_NE(subject->cartPt(), cartBefore) << "the tile was not dragged";
      EXPECT_EQ(stageTouches_, 0);
    }
    // The camera is let go while the stage it was created on still exists, before the next
    // TearDown.
    camera->dispose();
    board_->scene->camera.reset();
  }
}
