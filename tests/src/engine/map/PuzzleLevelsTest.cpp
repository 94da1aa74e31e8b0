// The fixture levels of the puzzle objects, read from their files, put on the stage as the
// chapter screen puts them there, and played by real touches to the crystal: the hero walks,
// works switches, rings bells and turns totem blocks. Each writes screenshots.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>

#include "Root.h"
#include "core/SoundController.h"
#include "engine/IsoCamera.h"
#include "engine/IsoEngine.h"
#include "engine/map/IsoMap.h"
#include "engine/objects/superObjects/EnergySource.h"
#include "engine/objects/superObjects/Mask.h"
#include "engine/objects/superObjects/Meteor.h"
#include "engine/objects/superObjects/Moon.h"
#include "engine/objects/superObjects/Planet.h"
#include "engine/objects/superObjects/StreetLamp.h"
#include "engine/objects/superObjects/Sun.h"
#include "engine/objects/superObjects/Trigger.h"
#include "engine/objects/superObjects/bellAndMasterSound/SmallBell.h"
#include "engine/objects/superObjects/bellAndMasterSound/SoundMaster.h"
#include "engine/objects/superObjects/totem/TotemForMasks.h"
#include "engine/objects/switches/Switch.h"
#include "engine/objects/switches/SwitchMaskPlusEnergy.h"
#include "engine/objects/tiles/Tile.h"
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
#include "view/misc/MovieClipExtended.h"
#include "view/scenes/gameScene/mediator/GameMediator.h"

namespace {

using namespace orv;
using orv::platform::Point;
namespace fs = std::filesystem;

class PuzzleLevels : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    appDir_ = fs::temp_directory_path() / ("orv-puzzle-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(appDir_ / "maps");
    fs::create_directory_symlink(fs::path(ORV_TEST_APP_DIR) / "assets", appDir_ / "assets");
    for (auto& f : fs::directory_iterator(fs::path(ORV_TEST_FIXTURES) / "levels"))
      fs::copy_file(f.path(), appDir_ / "maps" / f.path().filename());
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
    for (const char* f :
         {"worlds/garden/2x/gardenGraphics.xml", "worlds/garden/2x/gardenGraphics.png", "menu/2x/menu.xml",
          "menu/2x/menu.png", "menu/2x/menuFontBold.xml", "menu/2x/menuFontBold.png"})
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
  void seconds(double s) { step(static_cast<int>(s / 0.02 + 0.5)); }

  // What the chapter screen does from the loaded file to the first frame of play.
  void loadChapter(const std::string& file) {
    auto& engine = *IsoEngine::instance();
    mediator_ = std::make_shared<GameMediator>();
    mediator_->addEventListener(GameMediator::MAP_COMPLETE, [this](platform::Event&) { ++completed_; });
    mediator_->addEventListener(GameMediator::SHOW_DESCRIPTION_POPUP, [this](platform::Event& e) {
      if (auto d = e.dataAs<std::vector<DescriptionData>>()) captions_ = *d;
    });
    map_ = std::make_shared<IsoMap>(mediator_);
    bool complete = false;
    map_->addEventListener(IsoMap::COMPLETE, [&](platform::Event&) { complete = true; });
    engine.init();
    map_->load("maps/" + file);
    for (int i = 0; i < 10 && !complete; ++i) step();
    ASSERT_TRUE(complete);
    holder_ = platform::make<platform::Sprite>();
    holder_->setPosition(330, 470);
    app_->stage().addChild(holder_);
    holder_->addChild(IsoEngine::instance());
    engine.setActiveScene("scene1");
    hero_ = std::dynamic_pointer_cast<Hero>(engine.getObject("hero"));
    ASSERT_NE(hero_, nullptr);
    auto camera = engine.camera;
    camera->setLookAt(hero_);
    camera->setIsHandy(false);
    camera->unlock();
    camera->moveTo(-hero_->x() - camera->offset().x - 200, -hero_->y() - camera->offset().y, 0);
    camera->zoomInOut(0.5, 0);
    camera->freeze();
    engine.start();
    step(10);
    engine.updateCollisionArray();
    step(50);
  }

  template <class T = IsoDisplayObject>
  std::shared_ptr<T> get(const std::string& id) {
    return std::dynamic_pointer_cast<T>(IsoEngine::instance()->getObject(id));
  }
  void touch(Point p) {
    app_->injectTouch(1, platform::TouchPhase::Began, p.x, p.y);
    step();
    app_->injectTouch(1, platform::TouchPhase::Ended, p.x, p.y);
    step();
  }
  // A tap on the tile, then the walk there.
  void walkTo(const std::string& tileId) {
    auto t = get<Tile>(tileId);
    ASSERT_NE(t, nullptr) << tileId;
    ASSERT_NE(t->touchArea(), nullptr) << tileId;
    touch(t->touchArea()->localToGlobal(Point(0, 63)));
    for (int i = 0;
         i < 400 && !(hero_->tileIndices() == t->tileIndices() && hero_->state() == WalkableObject::STANDING); ++i)
      step();
    ASSERT_EQ(hero_->tileIndices(), t->tileIndices()) << "the walk to " << tileId;
    step(15);  // the action button opens 150 ms after he stands
  }
  // A tap on the open action button of the switch the hero stands on.
  void pressButton(const std::string& switchId) {
    auto sw = get<Switch>(switchId);
    ASSERT_NE(sw, nullptr);
    ASSERT_TRUE(sw->isTooltipOpen()) << switchId;
    step(30);  // the button's opening animation
    auto b = sw->tooltipClip()->getBounds(&app_->stage());
    const Point p(b.x + b.width / 2, b.y + b.height / 2);
    touch(p);
  }
  void swipe(Block& block, int moves) {
    auto b = block.anim()->getBounds(&app_->stage());
    Point p(b.x + b.width / 2, b.y + b.height / 2);
    app_->injectTouch(1, platform::TouchPhase::Began, p.x, p.y);
    step();
    for (int i = 0; i < moves; ++i) {
      p.x += 10;
      app_->injectTouch(1, platform::TouchPhase::Moved, p.x, p.y);
      step();
    }
    app_->injectTouch(1, platform::TouchPhase::Ended, p.x, p.y);
    step(20);
  }
  void screenshot(const std::string& name) {
    step(1, true);
    const fs::path out = fs::temp_directory_path() / ("orv-puzzle-" + name + ".png");
    ASSERT_TRUE(app_->saveScreenshot(out.string()));
    std::printf("screenshot: %s\n", out.string().c_str());
  }
  void playToTheCrystal(const std::string& switchId, const std::string& tileOfSwitch) {
    walkTo(tileOfSwitch);
    pressButton(switchId);
    seconds(5);
    EXPECT_EQ(completed_, 1) << "the crystal ends the chapter";
  }

  fs::path appDir_;
  std::string oldAppDir_;
  platform::Application* app_ = nullptr;
  std::unique_ptr<platform::AssetManager> assets_;
  GameMediatorPtr mediator_;
  IsoMapPtr map_;
  platform::SpritePtr holder_;
  HeroPtr hero_;
  int completed_ = 0;
  std::vector<DescriptionData> captions_;
};

TEST_F(PuzzleLevels, SkyObjectsFollowTheSwitchAndTheMoonAndSunComplete) {
  loadChapter("sky_level.xml");
  auto moon = get<Moon>("moon");
  auto sun = get<Sun>("sun");
  auto planet = get<Planet>("planet");
  auto lamp = get<StreetLamp>("lamp");
  auto meteor = get<Meteor>("meteor");
  ASSERT_TRUE(moon && sun && planet && lamp && meteor);
  screenshot("sky-start");
  walkTo("sw");
  pressButton("sw");
  seconds(2.5);
  EXPECT_EQ(moon->phase(), 1u);
  EXPECT_EQ(sun->phase(), 1u);
  EXPECT_EQ(planet->phase(), 1u);
  EXPECT_TRUE(lamp->isLit());
  EXPECT_FALSE(meteor->isReady());
  EXPECT_EQ(meteor->currentAnim(), meteor->movieClip("explosion"));
  seconds(1);  // the meteor's flash takes touches while it fades
  screenshot("sky-first-switch");
  pressButton("sw");  // off: only the planet and the lamp react
  seconds(2.5);
  EXPECT_EQ(moon->phase(), 1u);
  EXPECT_FALSE(lamp->isLit());
  EXPECT_EQ(planet->phase(), 2u);
  pressButton("sw");
  seconds(3);
  EXPECT_TRUE(moon->isDone());
  EXPECT_TRUE(sun->isDone());
  EXPECT_EQ(moon->numChildren(), 0);
  EXPECT_EQ(sun->numChildren(), 0);
  seconds(2);  // the completion's flash
  playToTheCrystal("sw2", "sw2");
  screenshot("sky-end");
}

TEST_F(PuzzleLevels, TurningTheMaskTotemsBlocksToTheKeyUnlocksTheCrystalsSwitch) {
  loadChapter("totem_level.xml");
  auto totem = get<TotemForMasks>("totem");
  auto sm = get<SwitchMaskPlusEnergy>("sm");
  ASSERT_TRUE(totem && sm);
  ASSERT_EQ(totem->blocks().size(), 2u);
  walkTo("t2_1");
  screenshot("totem-start");
  EXPECT_TRUE(sm->isLocked());
  swipe(*totem->blocks()[0], 12);  // 96 degrees, snapped to 90
  EXPECT_DOUBLE_EQ(totem->blocks()[0]->angle(), 90);
  EXPECT_TRUE(sm->isLocked());
  swipe(*totem->blocks()[1], 23);  // 184, snapped to 180
  EXPECT_DOUBLE_EQ(totem->blocks()[1]->angle(), 180);
  EXPECT_FALSE(sm->isLocked());
  EXPECT_EQ(hero_->tileIndices(), Point(2, 1)) << "a swipe on a block is no tap on the floor";
  screenshot("totem-turned");
  playToTheCrystal("sm", "sm");
}

TEST_F(PuzzleLevels, RingingTheSmallBellsInTurnCompletesTheBoard) {
  loadChapter("bells_level.xml");
  auto board = get<SoundMaster>("board");
  ASSERT_NE(board, nullptr);
  auto ring = [&](const std::string& id) {
    auto b = get<SmallBell>(id);
    auto r = b->bellAnim()->getBounds(&app_->stage());
    touch(Point(r.x + r.width / 2, r.y + r.height / 2));
    seconds(0.8);
  };
  walkTo("t2_1");  // walked over the watched tile: the board stays hidden
  EXPECT_FALSE(board->visible());
  walkTo("watch");
  EXPECT_TRUE(board->visible());
  EXPECT_TRUE(get<SmallBell>("A")->isActive());
  ring("B");
  ring("C");  // wrong: cleared
  EXPECT_EQ(board->progress(), 0u);
  ring("B");
  ring("A");
  screenshot("bells-two-rung");
  EXPECT_EQ(board->progress(), 2u);
  ring("C");
  EXPECT_TRUE(board->isComplete());
  EXPECT_FALSE(board->visible());
  EXPECT_FALSE(get<SmallBell>("C")->isActive());
  playToTheCrystal("sw", "sw");
  screenshot("bells-end");
}

TEST_F(PuzzleLevels, TriggerShowsMarkersOnceAndEnergyKeepsTheCheckingOneSilent) {
  loadChapter("trigger_energy_level.xml");
  auto source = get<EnergySource>("source");
  auto mask = get<Mask>("mask");
  ASSERT_TRUE(source && mask);
  walkTo("t1_1");
  EXPECT_NE(get<Tile>("t3_0")->markerContainer(), nullptr);
  EXPECT_NE(get<Tile>("t4_2")->markerContainer(), nullptr);
  ASSERT_EQ(captions_.size(), 1u);
  EXPECT_EQ(captions_[0].copy, "Light the way");
  screenshot("trigger-markers");
  walkTo("el");
  pressButton("el");
  seconds(0.5);
  EXPECT_NE(hero_->energyContainer(), Hero::NO_ENERGY);
  seconds(2);
  EXPECT_EQ(get<Tile>("t3_0")->markerContainer(), nullptr) << "walking off hid the markers";
  walkTo("t3_1");
  EXPECT_EQ(get<Tile>("t0_0")->markerContainer(), nullptr) << "silent while he carries energy";
  EXPECT_TRUE(get<Trigger>("quiet")->isVisited());
  walkTo("sw");
  pressButton("sw");  // reveals the source, opens the mask
  seconds(1.5);
  EXPECT_TRUE(source->visible());
  EXPECT_EQ(mask->shownState(), "open");
  ASSERT_EQ(completed_, 0);
  screenshot("energy-revealed");
  pressButton("sw");
  EXPECT_FALSE(get<Switch>("sw")->checked());
  seconds(0.7);
  EXPECT_TRUE(source->movieClip("energyAnim")->visible());
  seconds(1.5);
  EXPECT_EQ(mask->shownState(), "closed");
  EXPECT_TRUE(source->movieClip("energyAnimLooped")->visible());
  screenshot("energy-given");
  playToTheCrystal("sw2", "sw2");
}

}  // namespace
