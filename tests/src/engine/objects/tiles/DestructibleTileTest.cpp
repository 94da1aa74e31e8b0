// Collapsing tiles under the real rules and a walking hero: the cells close the moment he sets off,
// the animation and its sound follow 0.5 s later, and the tile leaves the level at the end of the
// animation (after the animation's own handler has returned). Single notices show which of the
// hero's reports count.
#include "engine/objects/tiles/DestructibleTile.h"
#include "platform/display/Texture.h"
#include "support/RulesFixture.h"
#include "view/misc/MovieClipExtended.h"

using namespace rulestest;

namespace {

class DestructibleTileTest : public RulesFixture {
 protected:
  void SetUp() override {
    RulesFixture::SetUp();
    SoundController::soundsFX().addSound("sDestroyTileDesert",
                                         std::string(ORV_TEST_APP_DIR) + "/assets/sounds/01_1.wav");
    addScene("scene1", 4, 1);
    dt = addDestructible(Point(1, 0), "scene1");
    addHero(Point(0, 0));
    hero->addListener(dt);
    run(0.2);  // set-ups
  }
  DestructibleTilePtr addDestructible(Point at, const std::string& scene, bool withAnim = true) {
    auto t = std::make_shared<DestructibleTile>("dt", at, 0, bkgn(scene), 0, "2");
    if (withAnim)
      t->addMovieClip2(std::vector<orv::platform::TexturePtr>(5, orv::platform::Texture::empty()), Point(-32, 16), 12);
    bkgn(scene)->addTile2(t);
    mediator->addMate(t);
    return t;
  }
  bool centreBlocked(Point tile) {
    return engine().getSceneById("scene1")->getCollisionArrayElement(2 * static_cast<int>(tile.x),
                                                                     2 * static_cast<int>(tile.y)) == 1;
  }
  // A single notice as the hero sends it.
  void notice(const char* state, Point place, Point next) {
    Message m;
    m.setObject(msgkey::sender, hero);
    m.set(msgkey::state, state);
    m.set(msgkey::place, place);
    m.set(msgkey::nextPlace, next);
    dt->recive(m);
  }
  DestructibleTilePtr dt;
};

TEST_F(DestructibleTileTest, WalkedOverItClosesAsHeSetsOffCrumblesHalfASecondLaterAndLeaves) {
  EXPECT_EQ(dt->type(), "2");
  tap(3, 0);
  double t = 0, closedAt = -1;
  while (t < 2 && closedAt < 0) {
    frame();
    t += 0.02;
    if (centreBlocked(Point(1, 0))) closedAt = t;
  }
  ASSERT_GE(closedAt, 0) << "the tile never closed";
  // Closed at the start of the step off the tile, which goes on.
  EXPECT_EQ(hero->state(), WalkableObject::WALKING);
  EXPECT_EQ(hero->lastTileIndices(), Point(1, 0));
  EXPECT_EQ(hero->nextTileIndices(), Point(2, 0));
  EXPECT_TRUE(dt->isCollapsing());
  EXPECT_TRUE(dt->visible()) << "still drawn while it waits";
  auto& grid = engine().getSceneById("scene1")->collisionArr();
  for (auto c : {Point(1, 0), Point(3, 0)}) EXPECT_FALSE(grid.isOpen(static_cast<int>(c.x), static_cast<int>(c.y)));
  SoundController::soundsFX().stopAll();

  run(0.46);
  EXPECT_FALSE(dt->content()->isPlaying());
  EXPECT_FALSE(SoundController::soundsFX().isPlaying("sDestroyTileDesert"));
  run(0.06);
  EXPECT_TRUE(dt->content()->isPlaying());
  EXPECT_TRUE(SoundController::soundsFX().isPlaying("sDestroyTileDesert"));

  // 5 frames at 12 fps; the rules take it off its layer once the animation's handler is done.
  bool seenCompleteWhileOnLayer = false;
  std::weak_ptr<DestructibleTile> weak = dt;
  for (int i = 0; i < 40 && bkgn()->getObject("dt"); ++i) {
    frame();
    if (dt->content()->isComplete() && bkgn()->getObject("dt")) seenCompleteWhileOnLayer = true;
  }
  EXPECT_TRUE(seenCompleteWhileOnLayer);
  EXPECT_EQ(bkgn()->getObject("dt"), nullptr);
  EXPECT_TRUE(dt->isDisposed());
  EXPECT_EQ(mediator->getMate("dt"), nullptr);
  EXPECT_TRUE(centreBlocked(Point(1, 0)));
  dt.reset();
  hero->removeAllListeners();
  EXPECT_TRUE(weak.expired()) << "nothing keeps the removed tile";
  run(1);
  EXPECT_EQ(hero->tileIndices(), Point(3, 0)) << "the hero walked on normally";
}

TEST_F(DestructibleTileTest, WhichNoticesCount) {
  // The step that brings him onto the tile names it as the next place only.
  notice(WalkableObject::WALKING, Point(0, 0), Point(1, 0));
  EXPECT_FALSE(dt->heroOnTile());
  // A stop on it is noted; setting off from it collapses it.
  notice(WalkableObject::STANDING, Point(1, 0), Point(1, 0));
  EXPECT_TRUE(dt->heroOnTile());
  EXPECT_FALSE(dt->isCollapsing());
  EXPECT_FALSE(centreBlocked(Point(1, 0)));
  notice(WalkableObject::WALKING, Point(1, 0), Point(2, 0));
  EXPECT_TRUE(dt->isCollapsing());
  EXPECT_TRUE(centreBlocked(Point(1, 0)));
}

TEST_F(DestructibleTileTest, AnotherObjectOfTheSameIdStaysWhenTheTileLeaves) {
  auto decoy = std::make_shared<Sender>("dt", Point(3, 0), 0, bkgn());
  bkgn()->addObject(decoy);
  notice(WalkableObject::STANDING, Point(1, 0), Point(1, 0));
  notice(WalkableObject::WALKING, Point(1, 0), Point(2, 0));
  run(1.5);
  EXPECT_TRUE(dt->isDisposed());
  EXPECT_EQ(dt->parentRaw(), nullptr);
  EXPECT_FALSE(decoy->isDisposed());
  EXPECT_EQ(decoy->parentRaw(), bkgn()->container().get());
}

TEST_F(DestructibleTileTest, TheHeroInTheOtherSceneAtTheSameIndicesDoesNotCount) {
  addScene("scene2", 4, 1);
  auto other = std::make_shared<LoggingHero>("hero2", Point(1, 0), 0, bkgn("scene2"), 10, "game object - hero", 0, "");
  bkgn("scene2")->addObject(other);
  Message m;
  m.setObject(msgkey::sender, other);
  m.set(msgkey::state, WalkableObject::STANDING);
  m.set(msgkey::place, Point(1, 0));
  dt->recive(m);
  EXPECT_FALSE(dt->heroOnTile());
}

TEST_F(DestructibleTileTest, WithoutAnAnimationItStillClosesButStaysInTheLevel) {
  auto bare = std::make_shared<DestructibleTile>("bare", Point(2, 0), 0, bkgn(), 0);
  bkgn()->addTile2(bare);
  mediator->addMate(bare);
  for (auto [state, place] :
       {std::pair{WalkableObject::STANDING, Point(2, 0)}, {WalkableObject::WALKING, Point(2, 0)}}) {
    Message m;
    m.setObject(msgkey::sender, hero);
    m.set(msgkey::state, state);
    m.set(msgkey::place, place);
    bare->recive(m);
  }
  EXPECT_TRUE(bare->isCollapsing());
  EXPECT_TRUE(centreBlocked(Point(2, 0)));
  run(2);
  EXPECT_EQ(bkgn()->getObject("bare"), bare);
}

}  // namespace
