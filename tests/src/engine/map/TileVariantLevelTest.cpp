// A chapter in small played from its file to its end by scripted touches: the hero walks over a
// tile that collapses behind him, works a switch that raises a hidden bridge tile, crosses it and
// works the switch of the crystal, until the rules report the level completed.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "Root.h"
#include "core/SoundController.h"
#include "engine/IsoCamera.h"
#include "engine/IsoEngine.h"
#include "engine/map/IsoMap.h"
#include "engine/objects/switches/Switch.h"
#include "engine/objects/tiles/DestructibleTile.h"
#include "engine/objects/tiles/TileTwoStates.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/app/Application.h"
#include "platform/armature/WorldClock.h"
#include "platform/assets/AssetManager.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweens.h"
#include "view/scenes/gameScene/mediator/GameMediator.h"

namespace {

using namespace orv;
using orv::platform::Point;
namespace fs = std::filesystem;

class TileVariantLevelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    appDir_ = fs::temp_directory_path() / ("orv-tilevariants-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(appDir_ / "maps");
    fs::create_directory_symlink(fs::path(ORV_TEST_APP_DIR) / "assets", appDir_ / "assets");
    fs::copy_file(fs::path(ORV_TEST_FIXTURES) / "levels" / "tile_variants_level.xml",
                  appDir_ / "maps" / "tile_variants_level.xml");
    platform::AppConfig config;
    config.headless = true;
    config.manualClock = true;
    config.width = 720;
    config.height = 540;
    config.appDir = appDir_.string();
    app_ = &platform::Application::create(config);
    ASSERT_TRUE(app_->init());
    oldAppDir_ = platform::Runtime::applicationDirectory();
    platform::Runtime::setApplicationDirectory(appDir_.string());
    platform::Timers::instance().reset();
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
    IsoEngine::instance()->dispose();
    IsoEngine::instance()->removeFromParent();
    if (holder_) holder_->removeFromParent();
    platform::tween::killAll(false);
    platform::FrameClock::main().purge();
    platform::WorldClock::clock()->clear();
    platform::Timers::instance().reset();
    SoundController::shutdown();
    Root::setAssets(nullptr);
    platform::Runtime::setApplicationDirectory(oldAppDir_);
    platform::Application::destroy();
    std::error_code ec;
    fs::remove_all(appDir_, ec);
  }
  void step(int n = 1, bool draw = false) {
    for (int i = 0; i < n; ++i) app_->step(0.02, draw);
  }
  // Steps until the condition holds; false after `seconds`.
  template <class F>
  bool stepUntil(F&& done, double seconds) {
    for (int i = 0, n = static_cast<int>(seconds / 0.02); i < n; ++i) {
      if (done()) return true;
      step();
    }
    return done();
  }
  void touchAt(Point p) {
    app_->injectTouch(1, platform::TouchPhase::Began, p.x, p.y);
    step();
    app_->injectTouch(1, platform::TouchPhase::Ended, p.x, p.y);
    step();
  }
  void tapOn(const Tile& t) {
    ASSERT_NE(t.touchArea(), nullptr);
    touchAt(t.touchArea()->localToGlobal(Point(0, 63)));
  }
  void tapButtonOf(const Switch& sw) { touchAt(sw.tooltipContainer()->localToGlobal(Point(40, 30))); }
  bool standsOn(Point p) { return hero_->tileIndices() == p && hero_->state() == WalkableObject::STANDING; }
  bool centreOpen(Point p) {
    return IsoEngine::instance()->activeScene()->getCollisionArrayElement(2 * static_cast<int>(p.x),
                                                                          2 * static_cast<int>(p.y)) == 0;
  }
  void shoot(const std::string& name) {
    step(1, true);
    const fs::path out = fs::temp_directory_path() / ("orv-tilevariants-level-" + name + ".png");
    ASSERT_TRUE(app_->saveScreenshot(out.string()));
    std::printf("screenshot: %s\n", out.string().c_str());
  }
  bool bkgnHas(const std::string& id) {
    return IsoEngine::instance()->activeScene()->getLayerById("bkgn")->getObject(id) != nullptr;
  }
  template <class T>
  std::shared_ptr<T> get(const std::string& id) {
    return std::dynamic_pointer_cast<T>(IsoEngine::instance()->activeScene()->getLayerById("bkgn")->getObject(id));
  }

  void loadChapter() {
    auto& engine = *IsoEngine::instance();
    mediator_ = std::make_shared<GameMediator>();
    map_ = std::make_shared<IsoMap>(mediator_);
    bool complete = false;
    map_->addEventListener(IsoMap::COMPLETE, [&](platform::Event&) { complete = true; });
    engine.init();
    map_->load("maps/tile_variants_level.xml");
    for (int i = 0; i < 10 && !complete; ++i) step();
    ASSERT_TRUE(complete);
    holder_ = platform::make<platform::Sprite>();
    holder_->setPosition(360, 270);
    app_->stage().addChild(holder_);
    holder_->addChild(IsoEngine::instance());
    engine.setActiveScene("scene1");
    hero_ = std::dynamic_pointer_cast<Hero>(engine.getObject("hero"));
    ASSERT_NE(hero_, nullptr);
    auto camera = engine.camera;
    camera->setLookAt(hero_);
    camera->setIsHandy(false);
    camera->unlock();
    camera->moveTo(-hero_->x() - camera->offset().x - 150, -hero_->y() - camera->offset().y, 0);
    camera->zoomInOut(0.6, 0);
    camera->freeze();
    engine.start();
    step(10);
    engine.updateCollisionArray();
    step(50);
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
  shoot("1-start");

  // Over the collapsing tile onto the first switch.
  tapOn(*swA);
  ASSERT_TRUE(stepUntil([&] { return standsOn({2, 0}); }, 5)) << "the hero did not reach the switch";
  EXPECT_TRUE(dt->isCollapsing());
  EXPECT_FALSE(centreOpen({1, 0})) << "closed behind him";
  ASSERT_TRUE(stepUntil([&] { return bkgnHas("dt") == false; }, 3)) << "the collapsed tile stayed";
  EXPECT_TRUE(stepUntil([&] { return swA->isTooltipOpen(); }, 1));
  step(20);
  tapButtonOf(*swA);
  EXPECT_TRUE(swA->checked());
  // The bridge rises after its half-second delay and opens its cell.
  step(20);
  EXPECT_FALSE(centreOpen({3, 0}));
  ASSERT_TRUE(stepUntil([&] { return centreOpen({3, 0}); }, 1));
  step(60);
  EXPECT_TRUE(bridge->visible());
  EXPECT_DOUBLE_EQ(bridge->alpha(), 1);
  shoot("2-bridge-raised");

  // Across the bridge to the crystal's switch.
  tapOn(*swB);
  ASSERT_TRUE(stepUntil([&] { return standsOn({4, 0}); }, 5)) << "the hero did not cross the bridge";
  EXPECT_TRUE(stepUntil([&] { return swB->isTooltipOpen(); }, 1));
  step(20);
  tapButtonOf(*swB);
  EXPECT_TRUE(swB->checked());
  step(40);
  shoot("3-crystal");
  ASSERT_TRUE(stepUntil([&] { return completed > 0; }, 6)) << "the level was not completed";
  EXPECT_TRUE(mediator_->isStoped());
  step(100);
  EXPECT_EQ(completed, 1);
}

}  // namespace
