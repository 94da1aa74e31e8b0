// Lifts, shuttles and totem platforms on the manual clock: when they start, stop and return,
// what they tell their listeners and the mediator, and what they do with odd data.
#include "../MovableFixture.h"
#include "engine/objects/movable/platforms/PlatformHorizontal.h"
#include "engine/objects/movable/platforms/PlatformTotem.h"
#include "engine/objects/movable/platforms/PlatformVertical.h"
#include "platform/display/Stage.h"

using namespace movabletest;
using orv::platform::Timers;

namespace {

using Lift = Logged<PlatformVertical>;
using Shuttle = Logged<PlatformHorizontal>;

class TimedPlatformsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    board_ = std::make_unique<Board>(5, 3);
    stage_ = orv::platform::make<orv::platform::Stage>(800, 600);
    board_->scene->setPosition(400, 300);
    stage_->addChild(board_->scene);
    listener_ = std::make_shared<Recorder>("listener", Point(0, 0), 0, nullptr);
  }
  void TearDown() override {
    board_.reset();
    stage_.reset();
    CleanRun::reset();
  }

  // The top is fixed at 32 and the bottom at 0, and the speed of 1.0 gives a step of one height
  // unit per frame. The start height decides the first direction: from 0 the lift goes up, from 32
  // it goes down.
  std::shared_ptr<Lift> lift(std::uint32_t delay, std::uint32_t pause, bool autoStart, bool oneDirection = false,
                             bool autoStop = false, bool visible = true, int start = 0) {
    auto p = std::make_shared<Lift>("lift", Point(1, 1), start, board_->layer, delay, pause, 1.0, autoStart, 32, 0,
                                    oneDirection, autoStop, MaskDirection(), MaskDirection(), "", true, visible);
    place(p);
    return p;
  }
  // The pause is fixed at 1000 ms. With the default of one direction the shuttle stays at the end
  // it reached until the test moves it again.
  std::shared_ptr<Shuttle> shuttle(std::vector<Point> path, std::uint32_t stepLenght, std::uint32_t delay,
                                   bool autoStart = false, bool oneDirection = true) {
    // An empty path has no first point, and front() on an empty vector is undefined, so (0, 0)
    // takes its place.
    auto p =
        std::make_shared<Shuttle>("shuttle", path.empty() ? Point(0, 0) : path.front(), 0, board_->layer, delay, 1000,
                                  stepLenght, autoStart, path, oneDirection, MaskDirection(), MaskDirection());
    place(p);
    return p;
  }
  // The listener joins last and still misses no start, because even a start without delay waits
  // for a later timer pass.
  void place(const PlatformPtr& p) {
    board_->layer->addTile2(p);
    board_->mediator->addMate(p);
    p->addListener(listener_);
  }
  std::vector<std::string> reports() const { return platformReports(*board_->mediator); }
  // Frames until the mediator has `n` platform reports; the clock then.
  double timeOfReport(std::size_t n, int limit = 2000) {
    // The count runs from the start of the test, not from the last call, so a test asks for 1, 2,
    // 3 in turn. If the report is already there, the result is the present time and not the time
    // of the report. A run that hits the limit fails the test but goes on, since the fatal
    // assertions cannot be used in a function that returns a value.
    EXPECT_GE(runUntil(
                  board_->layer, [&] { return reports().size() >= n; }, limit),
              0)
        << "report " << n;
    return Timers::instance().now();
  }
  // Counts start messages only; the stops reach the listener too but have other states.
  std::size_t listenerMoves() const {
    std::size_t n = 0;
    for (auto& m : listener_->got)
      if (m.isString(msgkey::state, "platform moving")) ++n;
    return n;
  }

  std::unique_ptr<Board> board_;
  orv::platform::StagePtr stage_;
  std::shared_ptr<Recorder> listener_;
};

// These texts are compared letter by letter, so their spelling must stay as the platforms send it.
// For a shuttle the names do not mean heights: STOP_TOP is the stop at the first point of its path
// and STOP_BOTTOM the stop at the last.
const std::string MOVING = "platform moving";
const std::string STOP_TOP = "platform stop @ platfrom begin";
const std::string STOP_BOTTOM = "platform stop @ platfrom end";

}  // namespace

TEST_F(TimedPlatformsTest, LiftStartsAfterItsDelayStopsAtEachEndAndReturnsAfterPauseAndDelay) {
  auto p = lift(1000, 4000, true);
  EXPECT_EQ(p->step().z, 1);
  // 49 frames are 980 ms, one frame short of the delay of 1000 ms.
  frames(board_->layer, 49);
  EXPECT_TRUE(reports().empty());
  EXPECT_FALSE(p->isMoving());
  EXPECT_EQ(p->state(), "");

  const double started = timeOfReport(1);
  EXPECT_EQ(started, 1000);
  EXPECT_EQ(p->state(), Platform::MOVING);
  ASSERT_EQ(listener_->got.size(), 1u);
  EXPECT_EQ(listener_->got[0].getObject(msgkey::sender), p);
  // The mediator's record has no sender and an empty place.
  const Message& first = board_->mediator->log.back().msg;
  EXPECT_FALSE(first.has(msgkey::sender));
  EXPECT_TRUE(first.isString(msgkey::place, ""));

  // The lift rises 32 units at one per frame, and the frame that reports the start already moves
  // it by one. So 31 frames, or 620 ms, lie between the two reports.
  const double top = timeOfReport(2);
  EXPECT_EQ(p->isoPt().z, 32);
  EXPECT_EQ(p->state(), Platform::STANDING);
  EXPECT_NEAR(top - started, 31 * 20, 1);  // one height unit per 1/50 s
  const double down = timeOfReport(3);
  EXPECT_EQ(down - top, 4000 + 1000);
  EXPECT_EQ(p->step().z, -1);
  const double bottom = timeOfReport(4);
  EXPECT_EQ(p->isoPt().z, 0);
  const double up = timeOfReport(5);
  EXPECT_EQ(up - bottom, 5000);
  EXPECT_EQ(reports(), (std::vector<std::string>{MOVING, STOP_TOP, MOVING, STOP_BOTTOM, MOVING}));
  EXPECT_EQ(listenerMoves(), 3u);
  // The reused record: the place of the last stop stays until a start empties it.
  EXPECT_EQ(p->messageObj().getString(msgkey::place), "");
}

TEST_F(TimedPlatformsTest, LiftThatIsToldToStayStaysAtTheEndItReached) {
  struct Case {
    bool oneDirection, autoStop;
  } cases[] = {{true, false}, {false, true}, {true, true}};
  for (auto c : cases) {
    SCOPED_TRACE(testing::Message() << "oneDirection " << c.oneDirection << " autoStop " << c.autoStop);
    // SetUp() has already run once for the test, so the old board has to go before a new one is
    // built. Otherwise the reports of the previous case would be counted in this one.
    TearDown();
    SetUp();
    auto p = lift(0, 500, true, c.oneDirection, c.autoStop);
    timeOfReport(2);
    // 500 frames are 10 s, far beyond the pause of 500 ms, so a return that was wrongly planned
    // would show up in the reports.
    frames(board_->layer, 500);
    EXPECT_EQ(reports(), (std::vector<std::string>{MOVING, STOP_TOP}));
    EXPECT_FALSE(p->hasPendingMove());
    // A checked message still sends it down.
    Message checked;
    checked.set(msgkey::checked, true);
    p->recive(checked);
    timeOfReport(4);
    EXPECT_EQ(reports().back(), STOP_BOTTOM);
  }
}

TEST_F(TimedPlatformsTest, CheckedFalseDoesNothingAndCheckedTrueMidWayTurnsTheLiftAtOnce) {
  auto p = lift(100, 4000, false, true, false, true, 32);
  EXPECT_EQ(p->step().z, -1);  // built at its top: the first move is down
  Message unchecked;
  unchecked.set(msgkey::checked, false);
  // The 50 frames that follow are 1 s, ten times the delay, so silence here means that no start
  // was planned and not that it is still waiting.
  p->recive(unchecked);
  frames(board_->layer, 50);
  EXPECT_TRUE(reports().empty());

  Message checked;
  checked.set(msgkey::checked, true);
  p->recive(checked);  // at the top: down
  timeOfReport(1);
  // About ten units below the top the lift is clear of both ends, so the next message meets it in
  // mid-movement.
  frames(board_->layer, 10);
  const double heightMidWay = p->isoPt().z;
  EXPECT_LT(heightMidWay, 32);
  EXPECT_GT(heightMidWay, 0);
  p->recive(checked);  // in the middle: up, at once
  frame(board_->layer, 0.02);
  EXPECT_GT(p->isoPt().z, heightMidWay);
  EXPECT_EQ(reports().size(), 1u);
  // Only its start message waits the delay.
  const double sent = Timers::instance().now();
  const double second = timeOfReport(2);
  EXPECT_NEAR(second - sent, 100 - 20, 1);
  EXPECT_EQ(reports().back(), MOVING);
  timeOfReport(3);
  EXPECT_EQ(reports().back(), STOP_TOP);
}

TEST_F(TimedPlatformsTest, ACheckedMessageDuringThePauseReplacesTheWaitingReturn) {
  auto p = lift(0, 4000, true);
  const double top = timeOfReport(2);
  // The way down takes little more than 0.6 s, so the lift reaches the bottom well before the old
  // return would be due, 4 s after the top. If that return were still waiting, it would start the
  // lift more than 2 s too early and the difference below would fail.
  frames(board_->layer, 50);  // 1 s into the pause at the top
  Message checked;
  checked.set(msgkey::checked, true);
  p->recive(checked);
  const double bottom = timeOfReport(4);
  EXPECT_EQ(reports().back(), STOP_BOTTOM);
  // The return that was waiting at the top never sets off: the next start comes one pause after
  // the arrival at the bottom, not 4 s after the arrival at the top.
  const double next = timeOfReport(5);
  EXPECT_GT(top + 4000, bottom);
  EXPECT_EQ(next - bottom, 4000 + 20);  // the start of no delay runs on the next pass
  EXPECT_EQ(reports(), (std::vector<std::string>{MOVING, STOP_TOP, MOVING, STOP_BOTTOM, MOVING}));
}

TEST_F(TimedPlatformsTest, HiddenLiftShowsWithItsSoundWhenItsFirstMoveStarts) {
  auto p = lift(200, 4000, true, true, false, false);
  EXPECT_FALSE(p->visible());
  EXPECT_EQ(p->alpha(), 0);
  // The lift counts as visible as soon as the move starts, while its alpha is still to rise from
  // 0. The 15 frames below give the fade 300 ms to reach 1.
  timeOfReport(1);
  EXPECT_EQ(p->sounds, std::vector<std::string>{"sShowTileDesert"});
  EXPECT_TRUE(p->isVisible());
  frames(board_->layer, 15);
  EXPECT_TRUE(p->visible());
  EXPECT_DOUBLE_EQ(p->alpha(), 1);
}

TEST_F(TimedPlatformsTest, WithoutMediatorAPlatformMovesAndTellsItsListeners) {
  // Built by hand because place() would register it with the mediator. The listener is then the
  // only channel left, and the mediator's log has to stay empty.
  auto p = std::make_shared<Lift>("lone", Point(2, 2), 0, board_->layer, 0, 0, 2.0, true, 16, 0, true, false,
                                  MaskDirection(), MaskDirection());
  board_->layer->addTile2(p);
  p->addListener(listener_);
  runUntil(board_->layer, [&] { return p->state() == Platform::STANDING; });
  EXPECT_EQ(p->isoPt().z, 16);
  EXPECT_EQ(listenerMoves(), 1u);
  EXPECT_TRUE(reports().empty());
}

TEST_F(TimedPlatformsTest, LeavingTheStageCancelsEveryPendingTimerAndTheMovement) {
  auto l = lift(1000, 100, true);
  auto s = shuttle({{0, 0}, {0, 1}}, 5, 600, true, false);
  s->addSoundContent("sPlanetMoveCorrect");
  // At 800 ms both have something to cancel: the lift waits for its start at 1000 ms, and the
  // shuttle, which began its move at 600 ms, sends its start message only at 1200 ms. The 10 s
  // after the removal go past all of these times.
  frames(board_->layer, 40);  // the shuttle's move has begun, its sound and start wait
  ASSERT_TRUE(s->hasPendingMove());
  board_->layer->removeObject(l);
  board_->layer->removeObject(s);
  frames(board_->layer, 500);
  EXPECT_TRUE(reports().empty());
  EXPECT_TRUE(s->sounds.empty());
  EXPECT_FALSE(l->isMoving());
  EXPECT_FALSE(l->hasPendingMove());
  EXPECT_EQ(Timers::instance().pendingCount(), 0u);
}

TEST_F(TimedPlatformsTest, ShuttleOnAPathABCRunsThroughBAndStopsOnlyAtTheEnds) {
  auto p = shuttle({{0, 0}, {1, 0}, {2, 0}}, 10, 100);
  p->move();
  EXPECT_EQ(p->directionMoving(), "forward");
  // Per frame: a tile width over the step length, as twice the half step.
  EXPECT_EQ(p->step().x, 32.0 / 2 / 10);
  EXPECT_EQ(p->step().y, 0);
  EXPECT_EQ(timeOfReport(1), 100);
  // The frame of the start report already moves the shuttle, so with these 8 it has made nine
  // steps, 28.8 of 32 units. The tile index changes only when the next step reaches B.
  frames(board_->layer, 8);
  EXPECT_EQ(p->tileIndices(), Point(0, 0));
  frame(board_->layer, 0.02);  // the fifth frame: at B, going on
  EXPECT_EQ(p->tileIndices(), Point(1, 0));
  EXPECT_EQ(p->cartPt(), Point(32, 0));
  EXPECT_EQ(p->state(), Platform::MOVING);
  EXPECT_TRUE(p->isMoving());
  EXPECT_EQ(p->lastTileIndices(), Point(1, 0));
  frame(board_->layer, 0.02);
  EXPECT_GT(p->cartPt().x, 32);  // moving on in the next frame
  // The start message of the step from B waits the delay.
  EXPECT_EQ(reports().size(), 1u);
  // With the frame before, these make five frames or 100 ms since B, which is just the delay of
  // the second start message.
  frames(board_->layer, 4);
  EXPECT_EQ(reports(), (std::vector<std::string>{MOVING, MOVING}));
  timeOfReport(3);
  EXPECT_EQ(reports().back(), STOP_BOTTOM);
  EXPECT_EQ(p->tileIndices(), Point(2, 0));
  EXPECT_EQ(p->cartPt(), Point(64, 0));
  EXPECT_EQ(board_->layer->getTile(2, 0), p);
  EXPECT_EQ(listenerMoves(), 2u);

  // Started again at C it goes back through B to A.
  p->move();
  EXPECT_EQ(p->directionMoving(), "backward");
  timeOfReport(6);
  EXPECT_EQ(reports(), (std::vector<std::string>{MOVING, MOVING, STOP_BOTTOM, MOVING, MOVING, STOP_TOP}));
  EXPECT_EQ(p->tileIndices(), Point(0, 0));
  EXPECT_EQ(board_->layer->getTile(0, 0), p);
}

TEST_F(TimedPlatformsTest, ShuttleWithAutoStartWaitsTwiceItsDelayAndReturnsAfterThePause) {
  // An automatic start waits the delay once before the move begins and once more before it is
  // reported, which gives 2000 ms. One tile at step length 10 then takes ten frames, the first of
  // them in the frame of the report, hence 9 * 20 below.
  auto p = shuttle({{0, 0}, {0, 1}}, 10, 1000, true, false);
  EXPECT_EQ(timeOfReport(1), 2000);
  const double stop = timeOfReport(2);
  EXPECT_EQ(stop, 2000 + 9 * 20);
  const double back = timeOfReport(3);
  EXPECT_EQ(back - stop, 1000 + 1000);
  EXPECT_EQ(p->directionMoving(), "backward");
}

TEST_F(TimedPlatformsTest, ShuttleWithItsOwnSoundPlaysTheMoveSoundPerMoveAndItsSoundPerStop) {
  auto p = shuttle({{0, 0}, {1, 0}, {2, 0}}, 20, 200);
  p->addSoundContent("sPlanetMoveCorrect");
  Message checked;
  checked.set(msgkey::checked, true);
  p->recive(checked);
  // Nine frames are 180 ms, and the tenth reaches the delay of 200 ms, when the move sound is due.
  frames(board_->layer, 9);
  EXPECT_TRUE(p->sounds.empty());
  frame(board_->layer, 0.02);
  EXPECT_EQ(p->sounds, std::vector<std::string>{"sPlanetMove"});
  timeOfReport(3);
  // 400 ms more leave room for a sound that is held back by the delay of 200 ms.
  frames(board_->layer, 20);
  // Not at B: once per move, then the platform's own sound at the stop.
  EXPECT_EQ(p->sounds, (std::vector<std::string>{"sPlanetMove", "sPlanetMoveCorrect"}));
}

TEST_F(TimedPlatformsTest, ShuttleWithOddDataNeverDividesByZeroOrIndexesOutOfItsPath) {
  struct Case {
    const char* name;
    std::vector<Point> path;
    std::uint32_t stepLenght;
    std::vector<std::string> reports;
  } cases[] = {
      {"empty path: goes nowhere", {}, 5, {}},
      {"a single point: goes nowhere", {{0, 0}}, 5, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    auto p = shuttle(c.path, c.stepLenght, 0, true, false);
    p->move();
    frames(board_->layer, 100);
    EXPECT_EQ(reports(), c.reports);
    EXPECT_TRUE(std::isfinite(p->cartPt().x) && std::isfinite(p->cartPt().y));
    EXPECT_EQ(p->cartPt(), Point(0, 0));
  }
}

// The reader gives 0 for a missing step length or speed: such a platform would stay "platform
// moving" for good, and a hero riding it with it.
TEST_F(TimedPlatformsTest, ShuttleWithoutStepLengthAndLiftWithoutSpeedTakeTheClassDefaults) {
  auto s = shuttle({{0, 0}, {1, 0}}, 0, 0);
  EXPECT_EQ(s->stepLenght(), 65u);
  s->move();
  timeOfReport(1);
  const double started = Timers::instance().now();
  timeOfReport(2);
  EXPECT_EQ(Timers::instance().now() - started, 64 * 20);
  EXPECT_EQ(reports(), (std::vector<std::string>{MOVING, STOP_BOTTOM}));
  EXPECT_EQ(s->tileIndices(), Point(1, 0));
  EXPECT_EQ(s->state(), Platform::STANDING);

  for (double speed : {0.0, std::nan(""), double(INFINITY)}) {
    SCOPED_TRACE(testing::Message() << "speed " << speed);
    TearDown();
    SetUp();
    auto p = std::make_shared<Lift>("lift", Point(1, 1), 0, board_->layer, 0, 4000, speed, true, 32, 0, true, false,
                                    MaskDirection(), MaskDirection());
    place(p);
    EXPECT_EQ(p->step().z, 0.25);
    timeOfReport(1);
    const double up = Timers::instance().now();
    timeOfReport(2);
    EXPECT_NEAR(Timers::instance().now() - up, 127 * 20, 20);  // 32 height units at 0.25 per 1/50 s
    EXPECT_EQ(p->isoPt().z, 32);
    EXPECT_EQ(p->state(), Platform::STANDING);
  }
}

// A tile is a square of the tile width on the cartesian axes, whatever height the layer gives its
// cells: a step along y covers the width too, or the shuttle stops short of its tile.
TEST_F(TimedPlatformsTest, ShuttleOnALayerOfFlatCellsReachesEachTileOfItsPath) {
  board_->scene->removeFromParent(true);
  board_ = std::make_unique<Board>(5, 3, std::vector<Point>{}, "scene1", "bkgn", 32, 16);
  board_->scene->setPosition(400, 300);
  stage_->addChild(board_->scene);
  auto p = shuttle({{0, 0}, {0, 1}, {1, 1}}, 10, 0);
  p->move();
  EXPECT_EQ(p->step().y, 32.0 / 2 / 10);
  timeOfReport(3);
  EXPECT_EQ(reports().back(), STOP_BOTTOM);
  EXPECT_EQ(p->tileIndices(), Point(1, 1));
  EXPECT_EQ(p->cartPt(), Point(32, 32));
  EXPECT_EQ(p->isoPt(), board_->layer->convertCartToIso(Point(32, 32), 0));
  EXPECT_EQ(board_->layer->getTile(1, 1), p);
}

TEST_F(TimedPlatformsTest, ShuttleStoppingOnAFloorTileGivesTheTileItsCellBackWhenItLeaves) {
  auto floor = board_->tile(1, 0);
  auto p = shuttle({{0, 0}, {1, 0}}, 2, 0);
  ASSERT_EQ(board_->layer->getTile(0, 0), p);
  p->move();
  // The second report is the stop at (1, 0). From then on the layer answers with the shuttle for
  // that cell, although the floor tile is still there.
  timeOfReport(2);
  EXPECT_EQ(board_->layer->getTile(1, 0), p);
  p->move();
  // Only after the shuttle has gone back does the cell have to name the same floor tile again, not
  // an empty place.
  timeOfReport(4);
  EXPECT_EQ(board_->layer->getTile(0, 0), p);
  EXPECT_EQ(board_->layer->getTile(1, 0), floor);
}

TEST_F(TimedPlatformsTest, TotemPlatformFollowsTheAngleAroundItsClosedPath) {
  // Four corners share the full circle, 90 degrees each, and ten sub-points per segment make 40 of
  // them, 9 degrees apart. So 45 degrees is sub-point 5, halfway from (1, 0) to (3, 0) at half the
  // height of 16, and 35 lies halfway on the segment that closes the path.
  const std::vector<Point3> corners{{1, 0, 0}, {3, 0, 16}, {3, 2, 0}, {1, 2, 0}};
  auto p = std::make_shared<Logged<PlatformTotem>>("totemTile", Point(1, 0), 0, board_->layer, "g", corners);
  place(p);
  ASSERT_EQ(p->path2Arr().size(), 40u);
  // Sub-points: 10 per segment, the height shared out like x and y; closed back to the first.
  EXPECT_EQ(p->path2Arr()[0], board_->layer->convertCartToIso(Point(32, 0), 0));
  EXPECT_EQ(p->path2Arr()[5], board_->layer->convertCartToIso(Point(64, 0), 8));
  EXPECT_EQ(p->path2Arr()[35], board_->layer->convertCartToIso(Point(32, 32), 0));

  Message turning;
  turning.setNull(msgkey::order);
  turning.set(msgkey::angle, 45.0);  // sub-point 5
  p->recive(turning);
  EXPECT_EQ(p->isoPt(), p->path2Arr()[5]);
  EXPECT_EQ(p->cartPt(), Point(64, 0));
  // The position follows the angle at once, but the start report waits for the next timer pass.
  // The stop report below comes without a frame.
  frame(board_->layer, 0.02);
  EXPECT_EQ(p->state(), Platform::MOVING);
  EXPECT_EQ(reports(), std::vector<std::string>{MOVING});

  Message finished;
  finished.set(msgkey::order, PlatformTotem::BLOCK_FINISHED);
  finished.set(msgkey::angle, 90.0);
  p->recive(finished);
  EXPECT_EQ(p->tileIndices(), Point(3, 0));
  EXPECT_EQ(p->isoPt().z, 16);
  EXPECT_EQ(p->lastTileIndices(), Point(3, 0));
  EXPECT_EQ(p->state(), Platform::STANDING);
  EXPECT_EQ(board_->layer->getTile(3, 0), p);
  EXPECT_EQ(reports(), (std::vector<std::string>{MOVING, "platform stop"}));

  // No angle and no finishing order: the first sub-point, and moving again.
  Message bare;
  p->recive(bare);
  EXPECT_EQ(p->isoPt(), p->path2Arr()[0]);
  frame(board_->layer, 0.02);
  EXPECT_EQ(p->state(), Platform::MOVING);
  // An angle past the path is ignored; a removal order is not a report.
  const Point3 before = p->isoPt();
  // 400 / 9 is past 39, the last sub-point. The removal order carries 90 degrees, a valid angle
  // that would set the platform at the second corner if it were taken for a report.
  Message far;
  far.set(msgkey::angle, 400.0);
  p->recive(far);
  Message removal;
  removal.set(msgkey::order, IsoDisplayObject::REMOVE_LISTENER);
  removal.set(msgkey::angle, 90.0);
  p->recive(removal);
  EXPECT_EQ(p->isoPt(), before);
}

TEST_F(TimedPlatformsTest, TotemPlatformTurnedAndSetDownInOneTickSendsNoStaleStart) {
  auto p = std::make_shared<PlatformTotem>("totemTile", Point(1, 0), 0, board_->layer, "g",
                                           std::vector<Point3>{{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}});
  place(p);
  Message turning;
  turning.set(msgkey::angle, 30.0);
  // No frame runs between the two messages, so the start planned here is still waiting when the
  // platform is set down. It has to be dropped, or it would arrive after the stop and leave the
  // platform in the moving state.
  p->recive(turning);
  Message finished;
  finished.set(msgkey::order, PlatformTotem::BLOCK_FINISHED);
  finished.set(msgkey::angle, 90.0);
  p->recive(finished);
  frames(board_->layer, 5);
  EXPECT_EQ(p->state(), Platform::STANDING);
  EXPECT_EQ(reports(), std::vector<std::string>{"platform stop"});
}

TEST_F(TimedPlatformsTest, TotemPlatformWithoutCornersIgnoresEveryReport) {
  auto p = std::make_shared<PlatformTotem>("totemTile", Point(1, 0), 0, board_->layer, "g", std::vector<Point3>{});
  place(p);
  // With no sub-points there is nothing an angle could point to, so even angle 0 must not be
  // looked up.
  EXPECT_TRUE(p->path2Arr().empty());
  for (const char* order : {"", PlatformTotem::BLOCK_FINISHED}) {
    Message m;
    if (*order) m.set(msgkey::order, order);
    m.set(msgkey::angle, 0.0);
    p->recive(m);
  }
  frames(board_->layer, 5);
  EXPECT_TRUE(reports().empty());
  EXPECT_EQ(p->tileIndices(), Point(1, 0));
  EXPECT_EQ(p->isoPt(), board_->layer->convertCartToIso(Point(32, 0), 0));
}

TEST_F(TimedPlatformsTest, AMovingPlatformIsNoTapDestination) {
  auto p = lift(0, 4000, false, true);
  frames(board_->layer, 6);  // its touch area
  ASSERT_NE(p->touchArea(), nullptr);
  // The point is worked out anew for every tap, because the touch area rises with the lift. The
  // assertions leave only this lambda when they fail, not the test.
  auto tapOnIt = [&] {
    const Point at = p->touchArea()->localToGlobal(Point(0, 20));
    auto hit = stage_->hitTest(at);
    ASSERT_NE(hit, nullptr);
    ASSERT_EQ(hit->parent(), p->touchArea());
    stage_->touchBegan(1, at.x, at.y);
    stage_->touchEnded(1, at.x, at.y);
  };
  auto taps = [&] {
    std::size_t n = 0;
    for (auto& e : board_->mediator->log)
      if (e.msg.isString(msgkey::order, Tile::MAKE_PATH)) ++n;
    return n;
  };
  p->moveUp();
  timeOfReport(1);
  // The log is never emptied, so the count of 1 after the second tap also proves that the tap
  // during the ride added nothing.
  tapOnIt();
  EXPECT_EQ(taps(), 0u);
  timeOfReport(2);
  tapOnIt();
  EXPECT_EQ(taps(), 1u);
}
