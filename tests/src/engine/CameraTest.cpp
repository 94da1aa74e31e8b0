// The camera: zoom limits, clamped moves, panning and pinching with touches, following its
// target and the scripted moves, driven by stepping the tweening library by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/IsoCamera.h"
#include "engine/objects/primitives/IsoDisplayObject.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/clock/Timers.h"
#include "platform/display/Stage.h"
#include "platform/tween/Tweens.h"

namespace orv {
namespace {

using platform::Point;
using platform::Rectangle;
using platform::Stage;
using platform::StagePtr;
namespace tween = platform::tween;

// Steps exactly representable in binary, so that tween ends land on the step.
constexpr double kStep = 0.25;

// Drives one camera on a 480 × 800 stage. Input comes in as touches on the stage or as direct
// calls; timed moves and zooms then run as tweens, so their results appear only after run or
// advanceAll has moved time on. The range starts so wide that clamping plays no part until a test
// narrows it, and no zoom-out limit is set until a test writes maxZoomOut.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    stage = platform::make<Stage>(480, 800);
    cam = IsoCamera::create(stage);
    // The rectangle's four numbers are used as greatest x, greatest y, least x and least y, not as
    // an origin with a size.
    cam->setRange(Rectangle(10000, 10000, -10000, -10000));
  }
  // One test disposes the camera itself, so a second dispose has to be harmless.
  void TearDown() override { cam->dispose(); }
  // Advances the tweening library by `seconds` in steps.
  static void run(double seconds) {
    // The small margin keeps a rounding error in `seconds` from adding a step: run(0.5) makes
    // exactly two. A duration that is no multiple of kStep is rounded up, so 0.3 would also
    // advance by 0.5.
    for (double t = 0; t < seconds - 1e-9; t += kStep) tween::advanceAll(kStep);
  }
  // A target on a layer of 40 × 40 tiles of 32 units: the offset becomes (16, 64 − 1280).
  IsoDisplayObjectPtr makeTarget() {
    scene = platform::make<IsoScene>("scene1", 0, Rectangle(), 0.4);
    layer = IsoLayer::create("bkgn", 40, 40, 32, 32, scene);
    scene->addLayer(layer);
    auto hero = platform::make<IsoDisplayObject>("hero", Point(0, 0), 0, layer);
    layer->addObject(hero);
    return hero;
  }
  // Reports a single move between began and ended, so one drag stands for one pan.
  void drag(int id, Point from, Point to) {
    stage->touchBegan(id, from.x, from.y);
    stage->touchMoved(id, to.x, to.y);
    stage->touchEnded(id, to.x, to.y);
  }

  StagePtr stage;
  IsoCameraPtr cam;
  IsoScenePtr scene;
  IsoLayerPtr layer;
};

TEST_F(CameraTest, ZoomWritesClampIntoTheLimits) {
  EXPECT_DOUBLE_EQ(cam->zoom(), 1);
  cam->refresh();  // only the upper bound applies without a zoom-out limit
  EXPECT_DOUBLE_EQ(cam->zoom(), 0.75);
  // Without a zoom-out limit even a negative zoom is stored as written.
  cam->setZoom(-3);
  EXPECT_DOUBLE_EQ(cam->zoom(), -3);

  cam->maxZoomOut = 0.4;
  struct Case {
    double write, read;
  } cases[] = {{0.3, 0.4}, {0.9, 0.75}, {0.5, 0.5}, {0.4, 0.4}, {0.75, 0.75}};
  for (const auto& c : cases) {
    cam->setZoom(c.write);
    EXPECT_DOUBLE_EQ(cam->zoom(), c.read) << "write " << c.write;
  }
  // The value 0.75 is both the last zoom written and the upper limit, so either way of rejecting
  // the NaN passes.
  cam->setZoom(std::nan(""));
  EXPECT_DOUBLE_EQ(cam->zoom(), 0.75) << "a NaN is no zoom";
}

TEST_F(CameraTest, ZoomInOutTweensThroughTheClampAndLeavesThePositionAlone) {
  cam->maxZoomOut = 0.4;
  cam->zoomInOut(0.5, 0);
  EXPECT_DOUBLE_EQ(cam->zoom(), 0.5) << "time 0 sets at once";

  cam->moveTo(100, 0, 1);
  // The destination 0.1 lies below the limit of 0.4, so the zoom must never be seen under 0.4 on
  // the way and has to end there. The move started just before runs at the same time and must
  // still arrive.
  cam->zoomInOut(0.1, 1);
  run(0.5);
  EXPECT_GE(cam->zoom(), 0.4);
  EXPECT_LT(cam->zoom(), 0.5);
  run(0.5);
  EXPECT_DOUBLE_EQ(cam->zoom(), 0.4);
  EXPECT_DOUBLE_EQ(cam->position().x, 100) << "the zoom tween does not end the position's tweens";

  // A new zoom tween ends the running one.
  cam->zoomInOut(0.75, 1);
  run(0.5);
  // If the tween towards 0.75 were still alive, the second that follows would carry the zoom away
  // from 0.5.
  cam->zoomInOut(0.5, 0);
  run(1);
  EXPECT_DOUBLE_EQ(cam->zoom(), 0.5);
}

TEST_F(CameraTest, MovesClampToTheRange) {
  // The level's range 400, 300, 1000, 700 as the reader turns it into a rectangle.
  cam->setRange(Rectangle(400, 300, -600, -400));
  // Each axis is clamped on its own: x into -600 to 400 and y into -400 to 300. The last case lies
  // exactly on two bounds and must pass unchanged.
  struct Case {
    Point to, expected;
  } cases[] = {{{500, -500}, {400, -400}}, {{0, 0}, {0, 0}}, {{-700, 350}, {-600, 300}}, {{400, -400}, {400, -400}}};
  for (const auto& c : cases) {
    cam->moveTo(c.to.x, c.to.y);
    run(0.5);
    EXPECT_EQ(cam->position(), c.expected) << "moveTo(" << c.to.x << ", " << c.to.y << ")";
  }
  // It is a tween of 0.5 s, not a jump.
  cam->moveTo(-600, 300);
  run(0.25);
  EXPECT_GT(cam->position().x, -600);
  EXPECT_LT(cam->position().x, 400);
}

TEST_F(CameraTest, PanByDividesByTheZoom) {
  cam->setZoom(0.5);
  // position() hands out a reference, so this write places the view at once, with neither tween
  // nor clamp.
  cam->position() = {10, 10};
  cam->panBy(20, 0);
  run(0.5);
  // At zoom 0.5 the divisor is 3, so a pan by 20 moves the view by about 6.67, from 10 to 16.67.
  EXPECT_DOUBLE_EQ(cam->position().x, 10 + 20.0 / 3);
  EXPECT_DOUBLE_EQ(cam->position().y, 10);

  cam->setZoom(-1);  // no limit set: the divisor would be 0
  cam->panBy(20, 0);
  run(0.5);
  EXPECT_TRUE(std::isfinite(cam->position().x));
}

TEST_F(CameraTest, IsHandyFalseStopsTheViewWhereItIs) {
  cam->moveTo(400, 0, 1);
  run(0.5);
  const double mid = cam->position().x;
  EXPECT_GT(mid, 0);
  // Besides changing the flag, this ends the running move. The view keeps the point it has reached
  // instead of going on to 400.
  cam->setIsHandy(false);
  run(1);
  EXPECT_DOUBLE_EQ(cam->position().x, mid);
}

TEST_F(CameraTest, FollowsItsTargetOnlyWhenFreeNotHandyAndNotBlocked) {
  auto hero = makeTarget();
  cam->setLookAt(hero);
  EXPECT_EQ(cam->offset(), Point(16, 64 - 40 * 32));
  hero->setX(100);
  hero->setY(40);
  hero->setPivotY(32);
  // The view moves against its target: x is -100 - 16 = -116 and y is -40 + 32 + 1216 = 1208. Both
  // lie inside the fixture's range, so this first goal is reached unclamped.
  const Point goal{-100 - 16, -40 + 32 - (64 - 40 * 32)};

  // Frames of 20 ms: a new 0.5 s tween each frame makes the view trail the target.
  auto follow = [&](double seconds) {
    // Runs 50 frames for each second. As the tween starts anew in each frame, the view closes in
    // gradually, which is why the results are compared with a tolerance.
    for (int frame = 0; frame < static_cast<int>(seconds * 50); ++frame) {
      cam->advanceTime(0.02);
      tween::advanceAll(0.02);
    }
  };
  cam->freeCamera = false;
  follow(1);
  EXPECT_EQ(cam->position(), Point(0, 0)) << "not free";

  cam->freeCamera = true;
  cam->setIsHandy(true);
  follow(1);
  EXPECT_EQ(cam->position(), Point(0, 0)) << "handy";

  cam->setIsHandy(false);
  follow(3);
  EXPECT_NEAR(cam->position().x, goal.x, 0.01);
  EXPECT_NEAR(cam->position().y, goal.y, 0.01);

  // The follow is clamped like every own move.
  cam->setRange(Rectangle(0, 0, -50, -50));
  follow(3);
  EXPECT_NEAR(cam->position().x, -50, 0.01);
  EXPECT_NEAR(cam->position().y, 0, 0.01);

  // The test's own reference goes first, then the layer's, so that neither keeps the target alive.
  hero.reset();
  layer->removeObjectById("hero");
  follow(1);  // a target that is gone is no target
  EXPECT_EQ(cam->lookAt(), nullptr);
}

TEST_F(CameraTest, OneFingerBeganMakesHandyAndADragPans) {
  cam->setZoom(0.5);
  stage->touchBegan(1, 100, 100);
  EXPECT_TRUE(cam->isHandy());
  stage->touchMoved(1, 103, 100);
  stage->touchEnded(1, 103, 100);
  run(0.5);
  // This is the distance panBy(60) would give at the same zoom, since 60 / 3 = 20: a finger's
  // movement counts twenty times.
  EXPECT_DOUBLE_EQ(cam->position().x, 20) << "a drag of 3 units at zoom 0.5 moves the view by 20";
  EXPECT_DOUBLE_EQ(cam->position().y, 0);
  EXPECT_TRUE(cam->isHandy()) << "the end of a touch changes nothing";
}

TEST_F(CameraTest, PinchChangesTheZoomByTheRatioOfDistances) {
  cam->maxZoomOut = 0.1;
  cam->setZoom(0.5);
  stage->touchBegan(1, 100, 100);
  stage->touchBegan(2, 200, 100);
  stage->touchMoved(1, 90, 100);  // 100 apart, now 110
  // The ratio's distance from 1 is added to the zoom: 110 / 100 = 1.1 gives 0.5 + 0.1 = 0.6, where
  // multiplying would give 0.55. The later move to 55 / 110 = 0.5 gives 0.6 - 0.5 = 0.1.
  EXPECT_NEAR(cam->zoom(), 0.6, 1e-12);
  EXPECT_EQ(cam->position(), Point(0, 0));
  stage->touchMoved(2, 200, 100);  // the second finger's report: not the first touch moving
  EXPECT_NEAR(cam->zoom(), 0.6, 1e-12);
  stage->touchMoved(1, 145, 100);  // 110 apart, now 55
  EXPECT_NEAR(cam->zoom(), 0.1, 1e-12);
  run(1);
  EXPECT_EQ(cam->position(), Point(0, 0)) << "a pinch does not pan";
}

TEST_F(CameraTest, PinchOfTwoTouchesAtOnePointGivesNoNaN) {
  cam->maxZoomOut = 0.1;
  cam->setZoom(0.5);
  stage->touchBegan(1, 100, 100);
  stage->touchBegan(2, 100, 100);
  stage->touchMoved(1, 110, 100);  // from distance 0
  // With a previous distance of 0 there is no usable ratio, so the zoom stays. The new distance of
  // 10 is still remembered, and the next move gives 5 / 10, hence 0.5 - 0.5 = 0, raised to the
  // limit of 0.1.
  EXPECT_DOUBLE_EQ(cam->zoom(), 0.5);
  stage->touchMoved(1, 105, 100);  // 10 apart, now 5: the pinch goes on from there
  EXPECT_DOUBLE_EQ(cam->zoom(), 0.1);
  stage->touchMoved(1, 100, 100);  // back onto one point: ratio 0
  EXPECT_TRUE(std::isfinite(cam->zoom()));
  EXPECT_DOUBLE_EQ(cam->zoom(), 0.1);
}

TEST_F(CameraTest, ThreeFingersDoNothing) {
  cam->setZoom(0.5);
  stage->touchBegan(1, 100, 100);
  stage->touchBegan(2, 200, 100);
  stage->touchBegan(3, 300, 100);
  // Taken as a pinch of the first two fingers, this move would be 150 / 100 and would push the
  // zoom up to its bound.
  stage->touchMoved(1, 50, 100);
  run(1);
  EXPECT_DOUBLE_EQ(cam->zoom(), 0.5);
  EXPECT_EQ(cam->position(), Point(0, 0));
}

TEST_F(CameraTest, WhileBlockedTouchesNeitherPanNorMakeHandyButPinchesZoom) {
  cam->maxZoomOut = 0.1;
  cam->setZoom(0.5);
  CameraData c({0, 0}, {1000, 1000}, 100, 1, 0);  // waits long enough to see any other move
  cam->moveToPointAndBack(c);
  EXPECT_TRUE(cam->isBlocked());
  const Point before = cam->position();
  drag(1, {100, 100}, {130, 100});
  EXPECT_FALSE(cam->isHandy());
  cam->moveTo(-50, -50);
  cam->panBy(300, 0);
  // On an unblocked camera this call would end the running move; here the scripted one has to
  // survive it.
  cam->setIsHandy(false);
  run(1);
  EXPECT_EQ(cam->position(), before);
  EXPECT_TRUE(cam->isBlocked());

  stage->touchBegan(1, 100, 100);
  stage->touchBegan(2, 200, 100);
  stage->touchMoved(1, 90, 100);
  EXPECT_NEAR(cam->zoom(), 0.6, 1e-12);
}

TEST_F(CameraTest, FrozenIgnoresTouchesAndUnfreezeListensOnce) {
  cam->setZoom(0.5);
  cam->freeze();
  EXPECT_TRUE(cam->isFrozen());
  drag(1, {100, 100}, {103, 100});
  run(0.5);
  EXPECT_FALSE(cam->isHandy());
  EXPECT_EQ(cam->position(), Point(0, 0));

  cam->unfreeze();
  // Were the touches listened to twice, the drag below would move the view by 40 instead of 20.
  cam->unfreeze();
  EXPECT_FALSE(cam->isFrozen());
  drag(1, {100, 100}, {103, 100});
  run(0.5);
  EXPECT_DOUBLE_EQ(cam->position().x, 20) << "one drag pans once";

  cam->dispose();
  drag(1, {100, 100}, {103, 100});
  run(0.5);
  EXPECT_DOUBLE_EQ(cam->position().x, 20) << "a disposed camera hears no touches";
}

TEST_F(CameraTest, MoveToPointAndBackFollowsItsTimeline) {
  auto hero = makeTarget();
  cam->setLookAt(hero);  // offset x 16
  const Point p{10, 20};
  cam->position() = p;
  // The three numbers are the wait, the time of each move and the stay at the point: leave at 0.5,
  // arrive at 1.5, turn back at 3.5, home at 4.5.
  CameraData c({0, 0}, {100, 50}, 0.5, 1, 2);

  // The same record is used twice to show that its destination is not altered. Had the offset been
  // written back, 100 would have become 84 and the second round would stop at 68.
  for (int round = 0; round < 2; ++round) {
    cam->moveToPointAndBack(c);
    EXPECT_EQ(c.from, p);
    EXPECT_EQ(c.to, Point(100, 50)) << "the record's destination stays";
    EXPECT_TRUE(cam->isBlocked());
    struct Check {
      double at;
      Point pos;
      bool blocked;
    } checks[] = {{0.5, p, true}, {1.5, {84, 50}, true}, {3.5, {84, 50}, true}, {4.5, p, false}};
    double t = 0;
    for (const auto& ch : checks) {
      run(ch.at - t);
      t = ch.at;
      EXPECT_NEAR(cam->position().x, ch.pos.x, 1e-9) << "round " << round << " at " << ch.at;
      EXPECT_NEAR(cam->position().y, ch.pos.y, 1e-9) << "round " << round << " at " << ch.at;
      EXPECT_EQ(cam->isBlocked(), ch.blocked) << "at " << ch.at;
    }
    EXPECT_FALSE(cam->isHandy());
  }
  // Neither move is clamped.
  cam->setRange(Rectangle(0, 0, 0, 0));
  cam->moveToPointAndBack(c);
  run(1.5);
  EXPECT_NEAR(cam->position().x, 84, 1e-9);
}

TEST_F(CameraTest, AnEmptyMoveAndBackLeavesTheViewAndFollowsAgain) {
  cam->position() = {5, 6};
  cam->setIsHandy(true);
  CameraData c({0, 0}, {0, 0}, 0, 0, 0);
  cam->moveToPointAndBack(c);
  // With all times at 0, a single step has to finish the whole sequence, including the return and
  // the release of the block.
  run(kStep);
  EXPECT_EQ(cam->position(), Point(5, 6));
  EXPECT_FALSE(cam->isBlocked());
  EXPECT_FALSE(cam->isHandy());
}

TEST_F(CameraTest, MoveToPointStaysUnlessAskedToUnlock) {
  cam->position() = {5, 6};
  CameraData c({0, 0}, {100, 50}, 0.5, 1, 0);
  cam->moveToPoint(c);
  EXPECT_TRUE(cam->isHandy());
  EXPECT_EQ(c.from, Point(5, 6));
  run(1.5);
  EXPECT_EQ(cam->position(), Point(100, 50));  // no target: offset 0
  EXPECT_TRUE(cam->isHandy());

  cam->setRange(Rectangle(0, 0, 0, 0));  // unclamped
  CameraData back({0, 0}, {-30, -40}, 0, 1, 0);
  // The second argument drops the handy state once the view has arrived, so the camera may follow
  // again.
  cam->moveToPoint(back, true);
  run(1);
  EXPECT_EQ(cam->position(), Point(-30, -40));
  EXPECT_FALSE(cam->isHandy());
}

TEST_F(CameraTest, MoveToPointDuringMoveAndBackDoesNotLeaveTheCameraBlocked) {
  cam->position() = {5, 6};
  CameraData andBack({0, 0}, {100, 50}, 0, 1, 1);
  cam->moveToPointAndBack(andBack);
  run(0.5);
  CameraData toPoint({0, 0}, {-200, -100}, 0, 1, 0);
  // The sequence it interrupts would have lifted the block at its own end. As that end no longer
  // comes, this call has to lift it.
  cam->moveToPoint(toPoint);
  EXPECT_FALSE(cam->isBlocked());
  EXPECT_TRUE(cam->isHandy()) << "the view stays at the point";
  // Longer than the 2.5 s the interrupted sequence had left, so any remainder of it would show.
  run(5);
  EXPECT_EQ(cam->position(), Point(-200, -100)) << "the abandoned move back does not run";
  EXPECT_FALSE(cam->isBlocked());

  // The next path request lets the camera follow and move again.
  cam->setIsHandy(false);
  EXPECT_FALSE(cam->isHandy());
  cam->moveTo(0, 0);
  run(0.5);
  EXPECT_EQ(cam->position(), Point(0, 0));
}

TEST_F(CameraTest, LockBlocksAndUnlockFollowsAgain) {
  cam->lock();
  EXPECT_TRUE(cam->isBlocked());
  EXPECT_FALSE(cam->isHandy()) << "the write after the block is refused";
  cam->setIsHandy(true);
  EXPECT_FALSE(cam->isHandy());
  cam->unlock();
  EXPECT_FALSE(cam->isBlocked());
  cam->setIsHandy(true);
  EXPECT_TRUE(cam->isHandy());
}

}  // namespace
}  // namespace orv
