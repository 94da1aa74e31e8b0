// A whole chapter road in small: the fixture level is read by the loader and built and wired by
// the map, the engine goes on the stage as the chapter screen puts it there, a real touch lands
// on a far tile at its projected point, and the clock runs until the hero has walked there along
// a shortest free path, with the walk-over notices the tiles relay. The end is written as a
// screenshot.
#include <gtest/gtest.h>

#include <deque>
#include <map>

#include "support/LevelPlay.h"
#include "support/Recorders.h"

namespace {

using namespace orv;
using orv::platform::Point;

using Recorder = test::MessageRecorder;  // a listener of a tile: keeps what the tile relays

// Fewest tile steps between two tiles over open centre and edge cells (breadth first).
int shortestSteps(const CollisionGrid& g, Point from, Point to) {
  std::map<std::pair<int, int>, int> dist;
  std::deque<std::pair<int, int>> queue{{static_cast<int>(from.x), static_cast<int>(from.y)}};
  dist[queue.front()] = 0;
  while (!queue.empty()) {
    auto [x, y] = queue.front();
    queue.pop_front();
    if (x == to.x && y == to.y) return dist[{x, y}];
    const int dirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
    for (auto& d : dirs) {
      const int nx = x + d[0], ny = y + d[1];
      if (!g.isOpen(2 * x + d[0], 2 * y + d[1]) || !g.isOpen(2 * nx, 2 * ny) || dist.count({nx, ny})) continue;
      dist[{nx, ny}] = dist[{x, y}] + 1;
      queue.push_back({nx, ny});
    }
  }
  return -1;
}

class ChapterEndToEndTest : public test::LevelPlay {
 protected:
  ChapterEndToEndTest() : LevelPlay({"rules", {"rules_level.xml"}, test::gardenAtlases()}) {}

  void loadChapter() { LevelPlay::loadChapter("rules_level.xml"); }
  TilePtr tile(const std::string& id) { return std::dynamic_pointer_cast<Tile>(bkgn()->getObject(id)); }
};

}  // namespace

TEST_F(ChapterEndToEndTest, TapOnAFarTileWalksTheHeroThereAroundTheHole) {
  loadChapter();
  auto& engine = *IsoEngine::instance();
  ASSERT_EQ(engine.scenes().size(), 2u);
  ASSERT_NE(hero_->armature(), nullptr) << "the character did not load";
  EXPECT_EQ(mediator_->getMate("hero"), hero_);
  EXPECT_EQ(hero_->tileIndices(), Point(0, 0));

  auto dest = tile("t4_0");
  ASSERT_NE(dest, nullptr);
  // Listeners of a tile walked over and of the destination.
  auto overRecorder = std::make_shared<Recorder>("overRecorder", Point(0, 0), 0, nullptr);
  auto destRecorder = std::make_shared<Recorder>("destRecorder", Point(0, 0), 0, nullptr);
  dest->addListener(destRecorder);

  tapOn(*dest);
  std::vector<Point> planned = engine.pathArr();
  ASSERT_FALSE(planned.empty()) << "the tap did not reach the rules";
  planned.insert(planned.begin(), Point(0, 0));
  EXPECT_TRUE(dest->isSelected);
  EXPECT_EQ(hero_->state(), WalkableObject::WALKING);

  // A shortest way: as many steps as a breadth-first search finds, one tile per step, never on
  // the hole or the blocked tile.
  const auto& grid = engine.activeScene()->collisionArr();
  EXPECT_EQ(static_cast<int>(planned.size()) - 1, shortestSteps(grid, {0, 0}, {4, 0}));
  EXPECT_EQ(static_cast<int>(planned.size()) - 1, 10);
  for (std::size_t i = 1; i < planned.size(); ++i) {
    const Point d = planned[i] - planned[i - 1];
    EXPECT_EQ(std::abs(d.x) + std::abs(d.y), 1);
    EXPECT_TRUE(grid.isOpen(static_cast<int>(2 * planned[i].x), static_cast<int>(2 * planned[i].y)));
  }
  const Point over = planned[planned.size() / 2];
  auto overTile = tile("t" + std::to_string(static_cast<int>(over.x)) + "_" + std::to_string(static_cast<int>(over.y)));
  ASSERT_NE(overTile, nullptr);
  overTile->addListener(overRecorder);

  // Every tile the hero's indices pass through, in order.
  std::vector<Point> walked{hero_->tileIndices()};
  for (int i = 0; i < 250 && !(hero_->tileIndices() == Point(4, 0) && hero_->state() == WalkableObject::STANDING);
       ++i) {
    step();
    if (!(hero_->tileIndices() == walked.back())) walked.push_back(hero_->tileIndices());
  }
  EXPECT_EQ(walked, planned);
  EXPECT_EQ(hero_->tileIndices(), Point(4, 0));
  EXPECT_EQ(hero_->state(), WalkableObject::STANDING);
  EXPECT_TRUE(engine.pathArr().empty());
  EXPECT_FALSE(dest->isSelected);

  // Walked over: the walking notice of the next step, then the standing notice, as he sets off.
  EXPECT_EQ(overRecorder->states(), (std::vector<std::string>{WalkableObject::WALKING, WalkableObject::STANDING}));
  for (auto& m : overRecorder->got) {
    EXPECT_EQ(m.getObject(msgkey::sender), overTile);
    EXPECT_EQ(m.getObject(msgkey::objectOnTile), hero_);
  }
  // The tile where he stops: the standing notice alone (a tile relays only what happens on it).
  EXPECT_EQ(destRecorder->states(), std::vector<std::string>{WalkableObject::STANDING});

  // The end of the walk, drawn.
  step(30);
  screenshot("hero-arrived");
  // The hero's figure is drawn over the destination tile: its pixels differ from the stage colour.
  int w = 0, h = 0;
  app_->readPixels(w, h);
  ASSERT_EQ(w, 720);
  const auto figure = drawnPixels(hero_->armature()->display()->getBounds(&app_->stage()));
  EXPECT_GT(figure.inside, 100);
  EXPECT_GT(figure.drawn, figure.inside / 10);
}

TEST_F(ChapterEndToEndTest, TapOnTheBlockedTileChangesNothing) {
  loadChapter();
  auto blocked = tile("t0_2");
  ASSERT_NE(blocked, nullptr);
  tapOn(*blocked);
  EXPECT_TRUE(IsoEngine::instance()->pathArr().empty());
  EXPECT_FALSE(blocked->isSelected);
  step(50);
  EXPECT_EQ(hero_->tileIndices(), Point(0, 0));
}
