#pragma once
// A fixture level played as a player plays it: the level files are copied into a temporary
// application folder beside the generated assets, a headless application runs on the manual
// clock with the named atlases loaded, and loadChapter() does what the chapter screen does from
// the file to the first frame of play. Touches go through the application's own touch path.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "GameFwd.h"
#include "Root.h"
#include "engine/IsoCamera.h"
#include "engine/IsoEngine.h"
#include "engine/map/IsoMap.h"
#include "engine/objects/tiles/Tile.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/PlatformFwd.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/Runtime.h"
#include "support/CleanRun.h"
#include "view/scenes/gameScene/mediator/GameMediator.h"

namespace orv::test {

// The garden world's atlas and the menu's, which the engine's own pictures come from.
inline std::vector<std::string> gardenAtlases() {
  return {"worlds/garden/2x/gardenGraphics.xml", "worlds/garden/2x/gardenGraphics.png", "menu/2x/menu.xml",
          "menu/2x/menu.png"};
}

struct LevelSetup {
  std::string name;                  // names the temporary folder and the screenshots
  std::vector<std::string> levels;   // files of tests/fixtures/levels, copied into maps/
  std::vector<std::string> atlases;  // files under assets/, loaded before play
  int width = 720;
  int height = 720;
};

// Where the engine stands on the stage and how the camera looks at the hero.
struct ChapterView {
  platform::Point holder{360, 360};
  double shiftX = 0;  // the camera this far to the left of the hero
  double zoom = 0.5;
  bool freeze = true;
  int startFrames = 10;   // before the first collision update
  int settleFrames = 50;  // set-ups, the characters, the camera settled
};

class LevelPlay : public ::testing::Test {
 protected:
  explicit LevelPlay(LevelSetup setup) : setup_(std::move(setup)) {}

  void SetUp() override {
    namespace fs = std::filesystem;
    std::random_device rd;
    appDir_ = fs::temp_directory_path() / ("orv-" + setup_.name + "-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(appDir_ / "maps");
    fs::create_directory_symlink(fs::path(ORV_TEST_APP_DIR) / "assets", appDir_ / "assets");
    for (const auto& f : setup_.levels) fs::copy_file(fs::path(ORV_TEST_FIXTURES) / "levels" / f, appDir_ / "maps" / f);

    platform::AppConfig config;
    config.headless = true;
    config.manualClock = true;
    config.width = setup_.width;
    config.height = setup_.height;
    config.appDir = appDir_.string();
    app_ = &platform::Application::create(config);
    ASSERT_TRUE(app_->init());
    oldAppDir_ = platform::Runtime::applicationDirectory();
    platform::Runtime::setApplicationDirectory(appDir_.string());

    assets_ = std::make_unique<platform::AssetManager>(2);
    for (const auto& f : setup_.atlases) assets_->enqueue((appDir_ / "assets" / f).string());
    assets_->loadQueueSync();
    Root::setAssets(assets_.get());
  }

  void TearDown() override {
    if (mediator_) mediator_->dispose();
    map_.reset();
    mediator_.reset();
    if (holder_) holder_->removeFromParent();
    // The run refers to the asset manager and the folder this fixture owns: end it first.
    CleanRun::reset();
    platform::Runtime::setApplicationDirectory(oldAppDir_);
    std::error_code ec;
    std::filesystem::remove_all(appDir_, ec);
  }

  // Called with the new mediator before the map is read, for listeners that must hear the start.
  virtual void wire(GameMediator&) {}

  // What the chapter screen does from the loaded file to the first frame of play.
  void loadChapter(const std::string& file, const ChapterView& view = {}) {
    auto& engine = *IsoEngine::instance();
    mediator_ = std::make_shared<GameMediator>();
    wire(*mediator_);
    map_ = std::make_shared<IsoMap>(mediator_);
    bool complete = false;
    map_->addEventListener(IsoMap::COMPLETE, [&](platform::Event&) { complete = true; });
    engine.init();
    map_->load("maps/" + file);
    for (int i = 0; i < 10 && !complete; ++i) step();
    ASSERT_TRUE(complete);

    holder_ = platform::make<platform::Sprite>();
    holder_->setPosition(view.holder.x, view.holder.y);
    app_->stage().addChild(holder_);
    holder_->addChild(IsoEngine::instance());
    engine.setActiveScene("scene1");
    hero_ = std::dynamic_pointer_cast<Hero>(engine.getObject("hero"));
    ASSERT_NE(hero_, nullptr);
    auto camera = engine.camera;
    camera->setLookAt(hero_);
    camera->setIsHandy(false);
    camera->unlock();
    camera->moveTo(-hero_->x() - camera->offset().x - view.shiftX, -hero_->y() - camera->offset().y, 0);
    camera->zoomInOut(view.zoom, 0);
    if (view.freeze) camera->freeze();
    engine.start();
    step(view.startFrames);
    engine.updateCollisionArray();
    step(view.settleFrames);
  }

  void step(int n = 1, bool draw = false) {
    for (int i = 0; i < n; ++i) app_->step(0.02, draw);
  }
  void seconds(double s) { step(static_cast<int>(s / 0.02 + 0.5)); }
  // Frames of 20 ms until the condition holds, at most `limit`; whether it came to hold.
  template <class F>
  bool stepUntil(F&& done, int limit = 600) {
    return framesUntil(done, limit) < limit || done();
  }
  // The same, counting the frames it took (`limit` when it never held).
  template <class F>
  int framesUntil(F&& done, int limit = 500) {
    int n = 0;
    for (; n < limit && !done(); ++n) step();
    return n;
  }

  void touchAt(platform::Point p) {
    app_->injectTouch(1, platform::TouchPhase::Began, p.x, p.y);
    step();
    app_->injectTouch(1, platform::TouchPhase::Ended, p.x, p.y);
    step();
  }
  // A tap on the tile's top face where a player sees it: its middle or, where something drawn
  // in front of the tile (a bell on the tile below it) hides the middle, the first point nearer
  // a corner of the face that the tile itself takes.
  void tapOn(const Tile& t) {
    ASSERT_NE(t.touchArea(), nullptr);
    const platform::Point candidates[] = {{0, 63}, {0, 12}, {-48, 63}, {48, 63}, {0, 114}};
    for (const auto& c : candidates) {
      const platform::Point p = t.touchArea()->localToGlobal(c);
      for (auto hit = app_->stage().hitTest(p); hit; hit = hit->parent()) {
        if (hit.get() != &t) continue;
        touchAt(p);
        return;
      }
    }
    touchAt(t.touchArea()->localToGlobal(platform::Point(0, 63)));
  }
  bool standsOn(platform::Point tile) const {
    return hero_->tileIndices() == tile && hero_->state() == WalkableObject::STANDING;
  }

  IsoLayerPtr bkgn() const { return IsoEngine::instance()->activeScene()->getLayerById("bkgn"); }
  // An object of the whole engine by id.
  template <class T = IsoDisplayObject>
  std::shared_ptr<T> object(const std::string& id) const {
    return std::dynamic_pointer_cast<T>(IsoEngine::instance()->getObject(id));
  }

  // Draws a frame and writes it to the temporary folder; the file's path.
  std::string screenshot(const std::string& shot) {
    step(1, true);
    const auto out = std::filesystem::temp_directory_path() / ("orv-" + setup_.name + "-" + shot + ".png");
    EXPECT_TRUE(app_->saveScreenshot(out.string()));
    std::printf("screenshot: %s\n", out.string().c_str());
    return out.string();
  }
  struct Pixels {
    int inside = 0;  // pixels of the rectangle on the screen
    int drawn = 0;   // of those, the ones that differ from the stage colour
  };
  Pixels drawnPixels(platform::Rectangle r) {
    int w = 0, h = 0;
    auto px = app_->readPixels(w, h);
    Pixels n;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) {
        if (x < 0 || y < 0 || x >= w || y >= h) continue;
        const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
        ++n.inside;
        if (std::abs(p[0] - 0x4a) + std::abs(p[1] - 0x7a) + std::abs(p[2] - 0x5a) > 30) ++n.drawn;
      }
    return n;
  }

  LevelSetup setup_;
  std::filesystem::path appDir_;
  std::string oldAppDir_;
  platform::Application* app_ = nullptr;
  std::unique_ptr<platform::AssetManager> assets_;
  GameMediatorPtr mediator_;
  IsoMapPtr map_;
  platform::SpritePtr holder_;
  HeroPtr hero_;
};

}  // namespace orv::test
