#pragma once
// A chapter screen on the manual clock: a headless application whose application folder holds
// the generated assets and, as "maps/game_level_1.xml" to "game_level_15.xml", the game's own
// chapter 1 file (so every chapter has a level to load), the menu atlas, fonts and sounds loaded,
// the store in a temporary folder, and a holder placed and scaled like Root.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "GameFwd.h"
#include "Root.h"
#include "core/GameAssetManager.h"
#include "core/Globals.h"
#include "core/LevelsData.h"
#include "core/LocalStorage.h"
#include "core/SoundController.h"
#include "engine/IsoCamera.h"
#include "engine/IsoEngine.h"
#include "platform/app/Application.h"
#include "platform/armature/WorldClock.h"
#include "platform/assets/AssetManager.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "platform/display/Sprite.h"
#include "platform/display/Touch.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/LocalStore.h"
#include "platform/tween/Tweens.h"
#include "support/CleanRun.h"
#include "view/scenes/gameScene/GameScene.h"

namespace orv::test {

// Members are public: the tables of cases reach them from lambdas.
class GameSceneFixture : public ::testing::Test {
 public:
  void SetUp() override {
    namespace fs = std::filesystem;
    std::random_device rd;
    dir_ = fs::temp_directory_path() / ("orv-game-" + std::to_string(rd()) + std::to_string(rd()));
    fs::create_directories(dir_ / "app" / "maps");
    fs::create_directories(dir_ / "data");
    fs::create_directory_symlink(fs::path(ORV_TEST_APP_DIR) / "assets", dir_ / "app" / "assets");
    for (int n = 1; n <= 15; ++n) fs::copy_file(fs::path(ORV_TEST_APP_DIR) / "maps" / "game_level_1.xml", mapPath(n));

    platform::LocalStore::setDataDir((dir_ / "data").string());
    platform::AppConfig cfg;
    cfg.headless = true;
    cfg.manualClock = true;
    cfg.width = 960;
    cfg.height = 640;
    cfg.appDir = (dir_ / "app").string();
    app = &platform::Application::create(cfg);
    ASSERT_TRUE(app->init());
    Globals::init(StageInfo{960, 640, "", "", ""}, 2);
    oldAppDir_ = platform::Runtime::applicationDirectory();
    platform::Runtime::setApplicationDirectory(cfg.appDir);
    LocalStorage::init();

    assets = std::make_unique<platform::AssetManager>(2);
    assets->enqueue(cfg.appDir + "/assets/sounds");
    assets->enqueue(cfg.appDir + "/assets/menu/2x");
    assets->loadQueueSync();
    Root::setAssets(assets.get());
    LevelsData::init();
    SoundController::init();
    // As Root does: level textures load in steps between frames.
    app->stage().addEventListener(platform::Event::ENTER_FRAME, [](platform::Event&) {
      if (auto* a = Root::assets(); a && a->isLoading()) a->pump();
    });
    holder = platform::make<platform::Sprite>();
    holder->setPosition(480, 320);
    holder->setScale(Globals::scaleFactor());
    app->stage().addChild(holder);
  }

  void TearDown() override {
    if (scene) scene->removeFromParent(true);
    scene.reset();
    holder->removeFromParent(true);
    // The run refers to the asset manager and the folder this fixture owns: end it first.
    test::CleanRun::reset();
    assets.reset();
    platform::Runtime::setApplicationDirectory(oldAppDir_);
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::filesystem::path mapPath(int n) const {
    return dir_ / "app" / "maps" / ("game_level_" + std::to_string(n) + ".xml");
  }
  void writeMap(int n, const std::string& text) { std::ofstream(mapPath(n), std::ios::trunc) << text; }

  // The chapter's own record, as the menu passes it: a chapter card's record has no movie.
  static LevelData record(unsigned no, bool withMovie = false) {
    LevelData d = LevelsData::getMenuComponentData(no - 1)->clone();
    if (!withMovie) d.moviePath.reset();
    return d;
  }
  GameScenePtr show(const LevelData& d) {
    scene = platform::make<GameScene>(d);
    holder->addChild(scene);
    return scene;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) app->step(0.02, false);
  }
  // Frames until the road reaches `s` (at most `limit`); the frames it took.
  int framesUntil(GameScene::State s, int limit = 300) {
    for (int i = 0; i < limit; ++i) {
      if (scene->state() == s) return i;
      frames(1);
    }
    return scene->state() == s ? limit : -1;
  }
  // From the build of the level to the started chapter (1.1 s).
  void startChapter() {
    ASSERT_GE(framesUntil(GameScene::State::Starting), 0);
    frames(56);
    ASSERT_TRUE(scene->gameStarted());
  }
  IsoCameraPtr camera() const { return IsoEngine::instance()->camera; }
  void tapAt(double x, double y) {
    app->injectTouch(0, platform::TouchPhase::Began, x, y);
    frames(1);
    app->injectTouch(0, platform::TouchPhase::Ended, x, y);
    frames(1);
  }

  platform::Application* app = nullptr;
  std::unique_ptr<platform::AssetManager> assets;
  platform::SpritePtr holder;
  GameScenePtr scene;
  std::filesystem::path dir_;
  std::string oldAppDir_;
};

}  // namespace orv::test
