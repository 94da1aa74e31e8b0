// A chapter in small for the moving floors, played by real touches through the application's
// touch path: the hero walks onto a lift, rides it up, walks on along the upper floor, the player
// drags a platform into the gap ahead, and the hero walks across it. Pictures are written mid-ride
// and mid-drag.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>

#include "Root.h"
#include "core/SoundController.h"
#include "engine/IsoCamera.h"
#include "engine/IsoEngine.h"
#include "engine/map/IsoMap.h"
#include "engine/objects/movable/platforms/PlatformManualTypeB.h"
#include "engine/objects/movable/platforms/PlatformVertical.h"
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
#include "view/scenes/gameScene/mediator/GameMediator.h"

namespace {

using namespace orv;
using orv::platform::Point;
namespace fs = std::filesystem;

class PlatformsChapterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::random_device rd;
    appDir_ = fs::temp_directory_path() / ("orv-platforms-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(appDir_ / "maps");
    fs::create_directory_symlink(fs::path(ORV_TEST_APP_DIR) / "assets", appDir_ / "assets");
    fs::copy_file(fs::path(ORV_TEST_FIXTURES) / "levels" / "platforms_level.xml",
                  appDir_ / "maps" / "platforms_level.xml");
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
  template <class F>
  bool stepUntil(F&& done, int limit = 600) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      step();
    }
    return done();
  }

  // What the chapter screen does from the loaded file to the first frame of play.
  void loadChapter() {
    auto& engine = *IsoEngine::instance();
    mediator_ = std::make_shared<GameMediator>();
    map_ = std::make_shared<IsoMap>(mediator_);
    bool complete = false;
    map_->addEventListener(IsoMap::COMPLETE, [&](platform::Event&) { complete = true; });
    engine.init();
    map_->load("maps/platforms_level.xml");
    for (int i = 0; i < 10 && !complete; ++i) step();
    ASSERT_TRUE(complete);
    holder_ = platform::make<platform::Sprite>();
    holder_->setPosition(360, 300);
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
    engine.start();
    step(5);
    engine.updateCollisionArray();
    step(30);  // set-ups, the character, the camera settled
  }

  IsoLayerPtr bkgn() { return IsoEngine::instance()->activeScene()->getLayerById("bkgn"); }
  template <class T = Tile>
  std::shared_ptr<T> object(const std::string& id) {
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
  void tapOn(const Tile& t) {
    ASSERT_NE(t.touchArea(), nullptr);
    const Point p = pointOn(*t.touchArea());
    touch(platform::TouchPhase::Began, p);
    touch(platform::TouchPhase::Ended, p);
  }
  bool heroStandsOn(Point tile) {
    return hero_->tileIndices() == tile && hero_->state() == WalkableObject::STANDING &&
           IsoEngine::instance()->pathArr().empty();
  }
  std::string screenshot(const char* name) {
    step(1, true);
    const fs::path out = fs::temp_directory_path() / name;
    EXPECT_TRUE(app_->saveScreenshot(out.string()));
    std::printf("screenshot: %s\n", out.string().c_str());
    return out.string();
  }
  // Pixels in a stage rectangle that differ from the stage colour.
  int drawnPixels(platform::Rectangle r) {
    int w = 0, h = 0;
    auto px = app_->readPixels(w, h);
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
        if (std::abs(p[0] - 0x4a) + std::abs(p[1] - 0x7a) + std::abs(p[2] - 0x5a) > 30) ++n;
      }
    return n;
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

TEST_F(PlatformsChapterTest, TheHeroRidesTheLiftUpAndCrossesTheGapOnTheDraggedPlatform) {
  loadChapter();
  ASSERT_NE(hero_->armature(), nullptr) << "the character did not load";
  auto lift = object<PlatformVertical>("lift");
  auto bridge = object<PlatformManualTypeB>("bridge");
  ASSERT_NE(lift, nullptr);
  ASSERT_NE(bridge, nullptr);
  EXPECT_EQ(bkgn()->getTile(4, 0), lift);
  EXPECT_EQ(bkgn()->getTile(1, 1), bridge);
  // The grouped bridge joined its neighbours at the start: the floor beside it at its height,
  // not the gap.
  EXPECT_EQ(cell(3, 2), 0u);
  EXPECT_EQ(cell(2, 1), 1u);

  // Onto the lift while it waits at the bottom.
  tapOn(*lift);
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
  const auto ride = screenshot("orv-platforms-mid-ride.png");
  EXPECT_GT(drawnPixels(hero_->armature()->display()->getBounds(&app_->stage())), 200);

  // At the top the lift joins the upper floor and parts from the lower one.
  ASSERT_TRUE(stepUntil([&] { return lift->state() == Platform::STANDING; }));
  step(2);
  EXPECT_EQ(lift->isoPt().z, 32);
  EXPECT_EQ(hero_->state(), WalkableObject::UNLINKED);
  EXPECT_EQ(hero_->isoPt().z, 32);
  EXPECT_EQ(cell(7, 0), 0u);
  EXPECT_EQ(cell(9, 0), 1u);

  auto upper = object("t2_0");
  tapOn(*upper);
  ASSERT_TRUE(stepUntil([&] { return heroStandsOn({2, 0}); }));
  EXPECT_EQ(hero_->isoPt().z, 32);
  // The gap ahead: no path to the far tile yet.
  tapOn(*object("t0_0"));
  EXPECT_TRUE(IsoEngine::instance()->pathArr().empty());
  step(20);
  EXPECT_EQ(hero_->tileIndices(), Point(2, 0));

  // The player drags the platform along y into the gap: one tile towards the begin end.
  auto camera = IsoEngine::instance()->camera;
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
      dragShot = screenshot("orv-platforms-mid-drag.png");
      EXPECT_GT(drawnPixels(bridge->getBounds(&app_->stage())), 500);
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

  auto far = object("t0_0");
  tapOn(*far);
  EXPECT_FALSE(IsoEngine::instance()->pathArr().empty());
  std::vector<Point> walked{hero_->tileIndices()};
  ASSERT_TRUE(stepUntil([&] {
    if (!(hero_->tileIndices() == walked.back())) walked.push_back(hero_->tileIndices());
    return heroStandsOn({0, 0});
  }));
  EXPECT_EQ(walked, (std::vector<Point>{{2, 0}, {1, 0}, {0, 0}}));
  EXPECT_EQ(hero_->isoPt().z, 32);
  screenshot("orv-platforms-across.png");
  (void)ride;
  (void)dragShot;
}
