// Small chapters read from fixture files by the loader and built and wired by the map, driven by
// real touches at stage points on the manual clock, with the game rules: the hero walks onto a
// switch whose button opens 150 ms later, a tap on it plays the crystal and the chapter ends
// 2000 ms after the pick; a teleport swaps the scenes; an energy loader fills the hero and an
// energy switch takes it; an enemy patrols and blocks the hero. Screenshots of each are written
// to the temporary folder.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "Root.h"
#include "core/SoundController.h"
#include "engine/IsoCamera.h"
#include "engine/IsoEngine.h"
#include "engine/map/IsoMap.h"
#include "engine/objects/collected/Crystal.h"
#include "engine/objects/switches/Switch.h"
#include "engine/objects/switches/SwitchEnergy.h"
#include "engine/objects/switches/SwitchEnergyLoader.h"
#include "engine/objects/switches/Teleport.h"
#include "engine/objects/tiles/Tile.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/objects/walkable/OpponentPointToPoint.h"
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
#include "view/misc/MovieClipExtended.h"
#include "view/scenes/gameScene/mediator/GameMediator.h"

namespace {

using namespace orv;
using orv::platform::Point;
namespace fs = std::filesystem;

class SwitchLevelEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    appDir_ = fs::temp_directory_path() / ("orv-switches-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(appDir_ / "maps");
    fs::create_directory_symlink(fs::path(ORV_TEST_APP_DIR) / "assets", appDir_ / "assets");
    for (const char* f : {"switch_level.xml", "enemy_level.xml"})
      fs::copy_file(fs::path(ORV_TEST_FIXTURES) / "levels" / f, appDir_ / "maps" / f);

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
  // Frames of 20 ms until the condition holds (at most `limit` frames); the frames it took.
  template <class F>
  int stepUntil(F&& done, int limit = 500) {
    int n = 0;
    while (!done() && n < limit) {
      step();
      ++n;
    }
    return n;
  }

  // What the chapter screen does from the loaded file to the first frame of play.
  void loadChapter(const std::string& file, double zoom = 0.7) {
    auto& engine = *IsoEngine::instance();
    mediator_ = std::make_shared<GameMediator>();
    map_ = std::make_shared<IsoMap>(mediator_);
    bool complete = false;
    map_->addEventListener(IsoMap::COMPLETE, [&](platform::Event&) { complete = true; });
    engine.init();
    map_->load("maps/" + file);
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
    camera->zoomInOut(zoom, 0);
    camera->freeze();
    engine.start();
    step(10);
    engine.updateCollisionArray();
    step(50);  // set-ups, the characters, the camera settled
  }

  template <class T>
  std::shared_ptr<T> object(const std::string& id) {
    return std::dynamic_pointer_cast<T>(IsoEngine::instance()->getObject(id));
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
    return stepUntil(
        [&] { return hero_->tileIndices() == t.tileIndices() && hero_->state() == WalkableObject::STANDING; });
  }

  void screenshot(const std::string& name) {
    step(1, true);
    const fs::path out = fs::temp_directory_path() / ("orv-i13-" + name + ".png");
    ASSERT_TRUE(app_->saveScreenshot(out.string()));
    std::printf("screenshot: %s\n", out.string().c_str());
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
  const int toPick = stepUntil([&] { return mediator_->isStoped(); }, 100);
  EXPECT_NEAR(toPick * 0.02, 0.75, 0.06);
  EXPECT_EQ(completed, 0);
  const int toEnd = stepUntil([&] { return completed > 0; }, 200);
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
  const int toSwap = stepUntil([&] { return engine.activeScene()->id() == "scene2"; }, 100);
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
  const int toShow = stepUntil([&] { return hero_->visible(); }, 100);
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
  stepUntil([&] { return enemy->tileIndices() == Point(4, 0) && enemy->state() == WalkableObject::WALKING; });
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
