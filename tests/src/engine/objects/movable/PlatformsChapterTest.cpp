// A chapter in small for the moving floors, played by real touches through the application's
// touch path: the hero walks onto a lift, rides it up, walks on along the upper floor, the player
// drags a platform into the gap ahead, and the hero walks across it. Pictures are written mid-ride
// and mid-drag.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "engine/objects/movable/platforms/PlatformManualTypeB.h"
#include "engine/objects/movable/platforms/PlatformVertical.h"
#include "support/LevelPlay.h"

namespace {

using namespace orv;
using orv::platform::Point;

class PlatformsChapterTest : public test::LevelPlay {
 protected:
  PlatformsChapterTest() : LevelPlay({"platforms", {"platforms_level.xml"}, test::gardenAtlases()}) {}

  // The camera follows the hero here; the frames before play are fewer.
  void loadChapter() {
    LevelPlay::loadChapter("platforms_level.xml",
                           {.holder = {360, 300}, .freeze = false, .startFrames = 5, .settleFrames = 30});
  }

  template <class T = Tile>
  std::shared_ptr<T> tile(const std::string& id) {
    return std::dynamic_pointer_cast<T>(bkgn()->getObject(id));
  }
  std::uint32_t cell(int x, int y) { return IsoEngine::instance()->activeScene()->getCollisionArrayElement(x, y); }

  void touch(platform::TouchPhase phase, Point p) {
    app_->injectTouch(1, phase, p.x, p.y);
    step();
  }
  // A stage point where a touch lands on the tile's own touch area (nearest to the middle of its
  // top face): raised tiles in front may hide part of a lower one, as they do for a player.
  static Point pointOn(const platform::DisplayObject& area) {
    std::optional<Point> best;
    double bestDistance = 0;
    for (int y = 0; y <= 130; y += 6)
      for (int x = -70; x <= 70; x += 6) {
        const Point p = area.localToGlobal(Point(x, y));
        auto hit = area.stage() ? area.stage()->hitTest(p) : nullptr;
        bool onArea = false;
        for (auto o = hit; o && !onArea; o = o->parent()) onArea = o.get() == &area;
        const double d = std::hypot(x, y - 63);
        if (onArea && (!best || d < bestDistance)) {
          best = p;
          bestDistance = d;
        }
      }
    EXPECT_TRUE(best.has_value()) << "no visible point on the touch area";
    return best.value_or(area.localToGlobal(Point(0, 63)));
  }
  void tapWhereSeen(const Tile& t) {
    ASSERT_NE(t.touchArea(), nullptr);
    const Point p = pointOn(*t.touchArea());
    touch(platform::TouchPhase::Began, p);
    touch(platform::TouchPhase::Ended, p);
  }
  bool heroStandsOn(Point tile) { return standsOn(tile) && IsoEngine::instance()->pathArr().empty(); }
};

}  // namespace

TEST_F(PlatformsChapterTest, TheHeroRidesTheLiftUpAndCrossesTheGapOnTheDraggedPlatform) {
  loadChapter();
  ASSERT_NE(hero_->armature(), nullptr) << "the character did not load";
  auto lift = tile<PlatformVertical>("lift");
  auto bridge = tile<PlatformManualTypeB>("bridge");
  ASSERT_NE(lift, nullptr);
  ASSERT_NE(bridge, nullptr);
  EXPECT_EQ(bkgn()->getTile(4, 0), lift);
  EXPECT_EQ(bkgn()->getTile(1, 1), bridge);
  // The grouped bridge joined its neighbours at the start: the floor beside it at its height,
  // not the gap.
  EXPECT_EQ(cell(3, 2), 0u);
  EXPECT_EQ(cell(2, 1), 1u);

  // Onto the lift while it waits at the bottom.
  tapWhereSeen(*lift);
  EXPECT_TRUE(lift->isSelected);
  ASSERT_TRUE(stepUntil([&] { return heroStandsOn({4, 0}); }));
  EXPECT_EQ(lift->state(), "");
  EXPECT_EQ(cell(7, 0), 1u);  // no way up yet

  // The lift sets off with the hero on it.
  ASSERT_TRUE(stepUntil([&] { return lift->state() == Platform::MOVING; }, 300));
  step(2);
  EXPECT_EQ(hero_->state(), WalkableObject::LINKED);
  EXPECT_EQ(cell(9, 0), 1u);  // its edges close while it moves
  EXPECT_EQ(cell(8, 0), 0u);
  ASSERT_TRUE(stepUntil([&] { return lift->isoPt().z >= 16; }));
  // The hero is advanced before the lift (the hero is built first): a frame behind it.
  EXPECT_NEAR(hero_->isoPt().z, lift->isoPt().z, 0.5);
  const auto ride = screenshot("mid-ride");
  EXPECT_GT(drawnPixels(hero_->armature()->display()->getBounds(&app_->stage())).drawn, 200);

  // At the top the lift joins the upper floor and parts from the lower one.
  ASSERT_TRUE(stepUntil([&] { return lift->state() == Platform::STANDING; }));
  step(2);
  EXPECT_EQ(lift->isoPt().z, 32);
  EXPECT_EQ(hero_->state(), WalkableObject::UNLINKED);
  EXPECT_EQ(hero_->isoPt().z, 32);
  EXPECT_EQ(cell(7, 0), 0u);
  EXPECT_EQ(cell(9, 0), 1u);

  auto upper = tile("t2_0");
  tapWhereSeen(*upper);
  ASSERT_TRUE(stepUntil([&] { return heroStandsOn({2, 0}); }));
  EXPECT_EQ(hero_->isoPt().z, 32);
  // The gap ahead: no path to the far tile yet.
  tapWhereSeen(*tile("t0_0"));
  EXPECT_TRUE(IsoEngine::instance()->pathArr().empty());
  step(20);
  EXPECT_EQ(hero_->tileIndices(), Point(2, 0));

  // The player drags the platform along y into the gap: one tile towards the begin end.
  auto camera = IsoEngine::instance()->camera;
  // The touch on the far tile steered the view and found no path, which alone would give the
  // view back to the hero.
  EXPECT_TRUE(camera->isHandy());
  camera->setIsHandy(false);
  step(150);  // the view settles on the hero
  const Point camAt = camera->position();
  auto parent = bridge->parent();
  ASSERT_NE(parent, nullptr);
  const Point oneTile = parent->localToGlobal(Point(64, -32)) - parent->localToGlobal(Point(0, 0));
  Point finger = pointOn(*bridge->touchArea());
  touch(platform::TouchPhase::Began, finger);
  step(13);
  EXPECT_TRUE(bridge->isHeld());
  EXPECT_EQ(hero_->face, "lt");  // turned towards the platform, on his left
  std::string dragShot;
  for (int i = 1; i <= 20; ++i) {
    finger = finger + oneTile * (1.0 / 16);
    touch(platform::TouchPhase::Moved, finger);
    if (i == 8) {
      EXPECT_GT(bridge->cartPt().y, 0);
      EXPECT_LT(bridge->cartPt().y, 32);
      EXPECT_TRUE(bridge->tooltipContainer()->visible());
      dragShot = screenshot("mid-drag");
      EXPECT_GT(drawnPixels(bridge->getBounds(&app_->stage())).drawn, 500);
    }
  }
  EXPECT_EQ(bridge->cartPt(), Point(32, 0));  // held at its end
  EXPECT_EQ(bridge->state(), Platform::MOVING);
  touch(platform::TouchPhase::Ended, finger);
  step(2);
  EXPECT_EQ(bridge->state(), Platform::STANDING);
  EXPECT_EQ(bridge->tileIndices(), Point(1, 0));
  EXPECT_EQ(bkgn()->getTile(1, 0), bridge);
  EXPECT_EQ(bridge->isoPt().z, 32);
  // The touches stayed with the platform: the view did not pan and does not think itself steered.
  EXPECT_FALSE(camera->isHandy());
  EXPECT_NEAR(camera->position().x, camAt.x, 1);
  EXPECT_NEAR(camera->position().y, camAt.y, 1);
  EXPECT_NE(hero_->armature()->animation().lastAnimationName().find("manipulation_"), std::string::npos);
  // The gap is bridged at the height of the floor on both sides.
  EXPECT_EQ(cell(1, 0), 0u);
  EXPECT_EQ(cell(2, 0), 0u);
  EXPECT_EQ(cell(3, 0), 0u);

  auto far = tile("t0_0");
  tapWhereSeen(*far);
  EXPECT_FALSE(IsoEngine::instance()->pathArr().empty());
  std::vector<Point> walked{hero_->tileIndices()};
  ASSERT_TRUE(stepUntil([&] {
    if (!(hero_->tileIndices() == walked.back())) walked.push_back(hero_->tileIndices());
    return heroStandsOn({0, 0});
  }));
  EXPECT_EQ(walked, (std::vector<Point>{{2, 0}, {1, 0}, {0, 0}}));
  EXPECT_EQ(hero_->isoPt().z, 32);
  screenshot("across");
  (void)ride;
  (void)dragShot;
}
