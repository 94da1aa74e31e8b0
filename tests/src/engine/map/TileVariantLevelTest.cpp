// A chapter in small played from its file to its end by scripted touches: the hero walks over a
// tile that collapses behind him, works a switch that raises a hidden bridge tile, crosses it and
// works the switch of the crystal, until the rules report the level completed.
#include <gtest/gtest.h>

#include "engine/objects/switches/Switch.h"
#include "engine/objects/tiles/DestructibleTile.h"
#include "engine/objects/tiles/TileTwoStates.h"
#include "support/LevelPlay.h"

namespace {

using namespace orv;
using orv::platform::Point;

class TileVariantLevelTest : public test::LevelPlay {
 protected:
  TileVariantLevelTest()
      : LevelPlay({"tilevariants-level", {"tile_variants_level.xml"}, test::gardenAtlases(), 720, 540}) {}

  void tapButtonOf(const Switch& sw) { touchAt(sw.tooltipContainer()->localToGlobal(Point(40, 30))); }
  bool centreOpen(Point p) {
    return IsoEngine::instance()->activeScene()->getCollisionArrayElement(2 * static_cast<int>(p.x),
                                                                          2 * static_cast<int>(p.y)) == 0;
  }
  bool bkgnHas(const std::string& id) { return bkgn()->getObject(id) != nullptr; }
  template <class T>
  std::shared_ptr<T> get(const std::string& id) {
    return std::dynamic_pointer_cast<T>(bkgn()->getObject(id));
  }
  void loadChapter() {
    LevelPlay::loadChapter("tile_variants_level.xml", {.holder = {360, 270}, .shiftX = 150, .zoom = 0.6});
  }
};

TEST_F(TileVariantLevelTest, PlayedToTheEndOverACollapsingTileAndARaisedBridge) {
  loadChapter();
  int completed = 0;
  mediator_->addEventListener(GameMediator::MAP_COMPLETE, [&](platform::Event&) { ++completed; });
  auto dt = get<DestructibleTile>("dt");
  auto bridge = get<TileTwoStates>("bridge");
  auto swA = get<Switch>("swA");
  auto swB = get<Switch>("swB");
  ASSERT_TRUE(dt && bridge && swA && swB);
  EXPECT_FALSE(bridge->visible());
  EXPECT_FALSE(centreOpen({3, 0}));
  screenshot("1-start");

  // Over the collapsing tile onto the first switch.
  tapOn(*swA);
  ASSERT_TRUE(stepUntil([&] { return standsOn({2, 0}); }, 250)) << "the hero did not reach the switch";
  EXPECT_TRUE(dt->isCollapsing());
  EXPECT_FALSE(centreOpen({1, 0})) << "closed behind him";
  ASSERT_TRUE(stepUntil([&] { return bkgnHas("dt") == false; }, 150)) << "the collapsed tile stayed";
  EXPECT_TRUE(stepUntil([&] { return swA->isTooltipOpen(); }, 50));
  step(20);
  tapButtonOf(*swA);
  EXPECT_TRUE(swA->checked());
  // The bridge rises after its half-second delay and opens its cell.
  step(20);
  EXPECT_FALSE(centreOpen({3, 0}));
  ASSERT_TRUE(stepUntil([&] { return centreOpen({3, 0}); }, 50));
  step(60);
  EXPECT_TRUE(bridge->visible());
  EXPECT_DOUBLE_EQ(bridge->alpha(), 1);
  screenshot("2-bridge-raised");

  // Across the bridge to the crystal's switch.
  tapOn(*swB);
  ASSERT_TRUE(stepUntil([&] { return standsOn({4, 0}); }, 250)) << "the hero did not cross the bridge";
  EXPECT_TRUE(stepUntil([&] { return swB->isTooltipOpen(); }, 50));
  step(20);
  tapButtonOf(*swB);
  EXPECT_TRUE(swB->checked());
  step(40);
  screenshot("3-crystal");
  ASSERT_TRUE(stepUntil([&] { return completed > 0; }, 300)) << "the level was not completed";
  EXPECT_TRUE(mediator_->isStoped());
  step(100);
  EXPECT_EQ(completed, 1);
}

}  // namespace
