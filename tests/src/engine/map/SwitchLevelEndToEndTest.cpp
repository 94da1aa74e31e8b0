// Small chapters read from fixture files by the loader and built and wired by the map, driven by
// real touches at stage points on the manual clock, with the game rules: the hero walks onto a
// switch whose button opens 150 ms later, a tap on it plays the crystal and the chapter ends
// 2000 ms after the pick; a teleport swaps the scenes; an energy loader fills the hero and an
// energy switch takes it; an enemy patrols and blocks the hero. Screenshots of each are written
// to the temporary folder.
#include <gtest/gtest.h>

#include "engine/objects/collected/Crystal.h"
#include "engine/objects/switches/Switch.h"
#include "engine/objects/switches/SwitchEnergy.h"
#include "engine/objects/switches/SwitchEnergyLoader.h"
#include "engine/objects/switches/Teleport.h"
#include "engine/objects/walkable/OpponentPointToPoint.h"
#include "support/LevelPlay.h"
#include "view/misc/MovieClipExtended.h"

namespace {

using namespace orv;
using orv::platform::Point;

class SwitchLevelEndToEndTest : public test::LevelPlay {
 protected:
  SwitchLevelEndToEndTest() : LevelPlay({"switches", {"switch_level.xml", "enemy_level.xml"}, test::gardenAtlases()}) {}

  void loadChapter(const std::string& file, double zoom = 0.7) { LevelPlay::loadChapter(file, {.zoom = zoom}); }

  // The middle of the opened button, on the stage.
  void tapButton(const Switch& sw) {
    auto clip = sw.tooltipClip();
    ASSERT_NE(clip, nullptr);
    auto b = clip->getBounds(sw.tooltipContainer().get());
    touchAt(sw.tooltipContainer()->localToGlobal(Point(b.x + b.width / 2, b.y + b.height / 2)));
  }
  // Taps the tile and waits until the hero stands on it; the frames it took.
  int walkTo(const Tile& t) {
    tapOn(t);
    return framesUntil([&] { return standsOn(t.tileIndices()); });
  }
};

}  // namespace

TEST_F(SwitchLevelEndToEndTest, TheSwitchsButtonOpensAndItsTapPlaysTheCrystalThenTheChapterEnds) {
  loadChapter("switch_level.xml");
  auto sw = object<Switch>("sw");
  auto crystal = object<Crystal>("crystal");
  ASSERT_TRUE(sw && crystal);
  ASSERT_NE(crystal->crystalClip(), nullptr);
  EXPECT_EQ(crystal->crystalClip()->numFrames(), 12);
  ASSERT_EQ(sw->tooltipClip()->numFrames(), 24);
  int completed = 0;
  mediator_->addEventListener(GameMediator::MAP_COMPLETE, [&](platform::Event&) { ++completed; });

  ASSERT_LT(walkTo(*sw), 500) << "the hero never reached the switch";
  EXPECT_FALSE(sw->isTooltipOpen());
  // The report of his standing came this frame: the button opens 150 ms later.
  step(7);
  EXPECT_FALSE(sw->isTooltipOpen());
  step(1);
  EXPECT_TRUE(sw->isTooltipOpen());
  step(50);
  EXPECT_EQ(sw->tooltipClip()->currentFrame(), 11);
  screenshot("switch-open");

  tapButton(*sw);
  EXPECT_TRUE(sw->checked());
  // The rules played the switch's hero animation.
  EXPECT_TRUE(crystal->crystalClip()->isPlaying());
  // 12 frames at 24 per second, then a quarter second: the pick; the chapter ends 2 s later.
  const int toPick = framesUntil([&] { return mediator_->isStoped(); }, 100);
  EXPECT_NEAR(toPick * 0.02, 0.75, 0.06);
  EXPECT_EQ(completed, 0);
  const int toEnd = framesUntil([&] { return completed > 0; }, 200);
  EXPECT_NEAR(toEnd * 0.02, 2.0, 0.03);
  EXPECT_EQ(completed, 1);
  step(200);
  EXPECT_EQ(completed, 1);
}

TEST_F(SwitchLevelEndToEndTest, ACrystalStandingOnItsTile) {
  loadChapter("switch_level.xml");
  auto crystal = object<Crystal>("crystal");
  ASSERT_NE(crystal, nullptr);
  auto t = object<Tile>("t1_1");
  ASSERT_LT(walkTo(*t), 500);
  step(40);
  screenshot("crystal");
  // The crystal bobs: its animation moves up and down by 20 root units.
  auto mc = crystal->crystalClip();
  double low = mc->y(), high = mc->y();
  for (int i = 0; i < 110; ++i) {
    step();
    low = std::min(low, mc->y());
    high = std::max(high, mc->y());
  }
  EXPECT_NEAR(high - low, 20, 1);
}

TEST_F(SwitchLevelEndToEndTest, ATeleportSwapsTheScenesWithTheirSteps) {
  loadChapter("switch_level.xml");
  auto& engine = *IsoEngine::instance();
  auto tp = object<Teleport>("tp");
  auto tp2 = object<Teleport>("tp2");
  ASSERT_TRUE(tp && tp2);
  ASSERT_LT(walkTo(*tp), 500);
  step(60);
  ASSERT_TRUE(tp->isTooltipOpen());
  screenshot("teleport");
  tapButton(*tp);  // this tap's frame and the next
  EXPECT_FALSE(hero_->visible());
  EXPECT_EQ(hero_->state(), Hero::TELEPORTING);
  EXPECT_TRUE(tp->beginAnim()->visible());
  // 1000 ms after the order: the hero in scene2 at the destination, scene2 shown.
  const int toSwap = framesUntil([&] { return engine.activeScene()->id() == "scene2"; }, 100);
  EXPECT_NEAR((toSwap + 1) * 0.02, 1.0, 0.03);
  EXPECT_EQ(hero_->layer()->scene()->id(), "scene2");
  EXPECT_EQ(hero_->tileIndices(), Point(1, 1));
  EXPECT_FALSE(hero_->isTeleporting);
  EXPECT_FALSE(hero_->visible());
  // The teleport there plays its arrival 230 ms later; the hero shows 880 ms after the swap.
  step(11);
  EXPECT_FALSE(tp2->endAnim()->visible());
  step(1);
  EXPECT_TRUE(tp2->endAnim()->visible());
  const int toShow = framesUntil([&] { return hero_->visible(); }, 100);
  EXPECT_NEAR((toShow + 12) * 0.02, 0.88, 0.03);
  step(30);
  screenshot("teleport-arrived");
  // The teleport there opened its own button for him.
  EXPECT_TRUE(tp2->isTooltipOpen());
}

TEST_F(SwitchLevelEndToEndTest, AnEnergyLoaderFillsTheHeroAndTheEnergySwitchTakesIt) {
  loadChapter("switch_level.xml");
  auto loader = object<SwitchEnergyLoader>("loader");
  auto es = object<SwitchEnergy>("es");
  ASSERT_TRUE(loader && es);
  // Without energy the energy switch stays shut.
  ASSERT_LT(walkTo(*es), 500);
  step(20);
  EXPECT_FALSE(es->isTooltipOpen());

  ASSERT_LT(walkTo(*loader), 500);
  step(20);
  ASSERT_TRUE(loader->isTooltipOpen());
  tapButton(*loader);
  EXPECT_EQ(hero_->energyContainer(), 0x40c0ff);
  EXPECT_TRUE(loader->checked());

  ASSERT_LT(walkTo(*es), 500);
  step(20);
  ASSERT_TRUE(es->isTooltipOpen());
  tapButton(*es);
  EXPECT_EQ(hero_->energyContainer(), Hero::NO_ENERGY);
  EXPECT_TRUE(es->checked());
}

TEST_F(SwitchLevelEndToEndTest, AnEnemyPatrolsAndBlocksTheHero) {
  loadChapter("enemy_level.xml", 0.5);
  auto enemy = object<OpponentPointToPoint>("enemy");
  ASSERT_NE(enemy, nullptr);
  ASSERT_NE(enemy->armature(), nullptr) << "the enemy's character did not load";
  EXPECT_EQ(mediator_->opponents_arr().size(), 1u);
  // It patrols between (5, 0) and (3, 0).
  std::vector<double> xs;
  for (int i = 0; i < 200; ++i) {
    step();
    if (xs.empty() || xs.back() != enemy->tileIndices().x) xs.push_back(enemy->tileIndices().x);
  }
  EXPECT_GE(xs.size(), 4u);
  for (double x : xs) {
    EXPECT_GE(x, 3);
    EXPECT_LE(x, 5);
  }
  // Mid-patrol.
  framesUntil([&] { return enemy->tileIndices() == Point(4, 0) && enemy->state() == WalkableObject::WALKING; });
  screenshot("enemy");

  // The hero heads for the far end: the enemy is in his way and he never passes it.
  tapOn(*object<Tile>("c5"));
  EXPECT_FALSE(IsoEngine::instance()->pathArr().empty());
  double closest = 99;
  for (int i = 0; i < 400; ++i) {
    step();
    EXPECT_LT(hero_->tileIndices().x, enemy->tileIndices().x + 0.5);
    closest = std::min(closest, enemy->tileIndices().x - hero_->tileIndices().x);
  }
  EXPECT_NE(hero_->tileIndices(), Point(5, 0));
  EXPECT_LE(closest, 1);
  EXPECT_EQ(hero_->state(), WalkableObject::STANDING);
  EXPECT_TRUE(IsoEngine::instance()->pathArr().empty());
}
