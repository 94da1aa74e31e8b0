// A whole chapter road in small: the fixture level is read by the loader and built and wired by
// the map, the engine goes on the stage as the chapter screen puts it there, a real touch lands
// on a far tile at its projected point, and the clock runs until the hero has walked there along
// a shortest free path, with the walk-over notices the tiles relay. The end is written as a
// screenshot.
#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

#include "Root.h"
#include "core/SoundController.h"
#include "engine/IsoCamera.h"
#include "engine/IsoEngine.h"
#include "engine/map/IsoMap.h"
#include "engine/objects/tiles/Tile.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/app/Application.h"
#include "platform/clock/Timers.h"
#include "platform/armature/WorldClock.h"
#include "platform/assets/AssetManager.h"
#include "platform/clock/FrameClock.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweens.h"
#include "view/scenes/gameScene/mediator/GameMediator.h"
#include "support/CleanRun.h"

namespace {

using namespace orv;
using orv::platform::Point;
namespace fs = std::filesystem;

// A listener of a tile: keeps what the tile relays.
class Recorder : public IsoDisplayObject {
 public:
  using IsoDisplayObject::IsoDisplayObject;
  std::vector<Message> got;
  void recive(Message& msg) override {
    IsoDisplayObject::recive(msg);
    got.push_back(msg);
  }
  std::vector<std::string> states() const {
    std::vector<std::string> out;
    for (auto& m : got) out.push_back(m.getString(msgkey::state).value_or("?"));
    return out;
  }
};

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

class ChapterEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    appDir_ = fs::temp_directory_path() / ("orv-rules-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(appDir_ / "maps");
    fs::create_directory_symlink(fs::path(ORV_TEST_APP_DIR) / "assets", appDir_ / "assets");
    fs::copy_file(fs::path(ORV_TEST_FIXTURES) / "levels" / "rules_level.xml", appDir_ / "maps" / "rules_level.xml");

    platform::AppConfig config;
    config.headless = true;
    config.manualClock = true;
    config.width = 720;
    config.height = 720;
    config.appDir = appDir_.string();
    app_ = &platform::Application::create(config);
    ASSERT_TRUE(app_->init());
    oldAppDir_ = platform::Runtime::applicationDirectory();
    platform::Runtime::setApplicationDirectory(appDir_.string());

    assets_ = std::make_unique<platform::AssetManager>(2);
    for (const char* f : {"worlds/garden/2x/gardenGraphics.xml", "worlds/garden/2x/gardenGraphics.png",
                          "menu/2x/menu.xml", "menu/2x/menu.png"})
      assets_->enqueue((appDir_ / "assets" / f).string());
    assets_->loadQueueSync();
    Root::setAssets(assets_.get());
  }

  void TearDown() override {
    if (mediator_) mediator_->dispose();
    map_.reset();
    mediator_.reset();
    if (holder_) holder_->removeFromParent();
    // The run refers to the asset manager and the folder this fixture owns: end it first.
    orv::test::CleanRun::reset();
    platform::Runtime::setApplicationDirectory(oldAppDir_);
    std::error_code ec;
    fs::remove_all(appDir_, ec);
  }

  void step(int n = 1, bool draw = false) {
    for (int i = 0; i < n; ++i) app_->step(0.02, draw);
  }

  // What the chapter screen does from the loaded file to the first frame of play.
  void loadChapter() {
    auto& engine = *IsoEngine::instance();
    mediator_ = std::make_shared<GameMediator>();
    map_ = std::make_shared<IsoMap>(mediator_);
    bool complete = false;
    map_->addEventListener(IsoMap::COMPLETE, [&](platform::Event&) { complete = true; });
    engine.init();
    map_->load("maps/rules_level.xml");
    for (int i = 0; i < 10 && !complete; ++i) step();
    ASSERT_TRUE(complete);

    holder_ = platform::make<platform::Sprite>();
    holder_->setPosition(360, 360);
    app_->stage().addChild(holder_);
    holder_->addChild(IsoEngine::instance());
    engine.setActiveScene("scene1");
    hero_ = std::dynamic_pointer_cast<Hero>(engine.getObject("hero"));
    ASSERT_NE(hero_, nullptr);
    auto camera = engine.camera;
    camera->setLookAt(hero_);
    camera->setIsHandy(false);
    camera->unlock();
    camera->moveTo(-hero_->x() - camera->offset().x, -hero_->y() - camera->offset().y, 0);
    camera->zoomInOut(0.5, 0);
    camera->freeze();
    engine.start();
    step(10);
    engine.updateCollisionArray();
    step(50);  // set-ups, the character, the camera settled
  }

  TilePtr tile(const std::string& id) {
    return std::dynamic_pointer_cast<Tile>(IsoEngine::instance()->activeScene()->getLayerById("bkgn")->getObject(id));
  }

  void tapOn(const Tile& t) {
    ASSERT_NE(t.touchArea(), nullptr);
    const Point p = t.touchArea()->localToGlobal(Point(0, 63));
    app_->injectTouch(1, platform::TouchPhase::Began, p.x, p.y);
    step();
    app_->injectTouch(1, platform::TouchPhase::Ended, p.x, p.y);
    step();
  }

  fs::path appDir_;
  std::string oldAppDir_;
  platform::Application* app_ = nullptr;
  std::unique_ptr<platform::AssetManager> assets_;
  GameMediatorPtr mediator_;
  IsoMapPtr map_;
  platform::SpritePtr holder_;
  HeroPtr hero_;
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
  for (int i = 0; i < 250 && !(hero_->tileIndices() == Point(4, 0) && hero_->state() == WalkableObject::STANDING); ++i) {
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
  step(1, true);
  const fs::path out = fs::temp_directory_path() / "orv-rules-hero-arrived.png";
  ASSERT_TRUE(app_->saveScreenshot(out.string()));
  std::printf("screenshot: %s\n", out.string().c_str());
  // The hero's figure is drawn over the destination tile: its pixels differ from the stage colour.
  int w = 0, h = 0;
  auto px = app_->readPixels(w, h);
  ASSERT_EQ(w, 720);
  auto bounds = hero_->armature()->display()->getBounds(&app_->stage());
  int figure = 0, samples = 0;
  for (int y = static_cast<int>(bounds.y); y < static_cast<int>(bounds.y + bounds.height); ++y)
    for (int x = static_cast<int>(bounds.x); x < static_cast<int>(bounds.x + bounds.width); ++x) {
      if (x < 0 || y < 0 || x >= w || y >= h) continue;
      const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      ++samples;
      if (std::abs(p[0] - 0x4a) + std::abs(p[1] - 0x7a) + std::abs(p[2] - 0x5a) > 30) ++figure;
    }
  EXPECT_GT(samples, 100);
  EXPECT_GT(figure, samples / 10);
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
