// The chapter road in the real program, in process (headless, offscreen GL, every frame drawn):
// launch to the menu's first frame, a pick to the first frame of the built chapter (no movie),
// and one frame of play with the hero walking, with and without drawing.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "Orrinvale.h"
#include "Root.h"
#include "core/LevelsData.h"
#include "core/LocalStorage.h"
#include "engine/IsoEngine.h"
#include "engine/objects/tiles/Tile.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/app/Application.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/LocalStore.h"
#include "view/scenes/gameScene/GameScene.h"
#include "view/scenes/menuScene/MenuScene.h"

namespace {

using namespace orv;
using namespace orv::platform;

// A headless application of 960 × 640 on a store that has seen its first run.
struct Program {
  Program() {
    dir = std::filesystem::temp_directory_path() / "orv-bench-road";
    std::filesystem::create_directories(dir);
    LocalStore::setDataDir(dir.string());
    Runtime::setApplicationDirectory(ORV_BENCH_APP_DIR);
    AppConfig cfg;
    cfg.headless = true;
    cfg.manualClock = true;
    cfg.width = 960;
    cfg.height = 640;
    cfg.appDir = ORV_BENCH_APP_DIR;
    app = &Application::create(cfg);
    app->init();
    LocalStorage::init();
    LocalStorage::setFirstRun(false);
  }
  ~Program() {
    game.reset();
    Application::destroy();
    LocalStorage::close();
  }
  void frame(bool draw = true) { app->step(0.02, draw); }
  // Launches and runs frames until the menu has drawn its first frame.
  void launchToMenu() {
    game = std::make_unique<Orrinvale>(*app);
    for (int i = 0; i < 500 && !std::dynamic_pointer_cast<MenuScene>(Root::activeScene()); ++i) frame();
    frame();
  }
  GameScenePtr gameScene() const { return std::dynamic_pointer_cast<GameScene>(Root::activeScene()); }
  // What Root does on a pick: the chapter screen for chapter 1's card (no movie), then frames
  // until the level is built and drawn once.
  void pickChapter1() {
    LevelData d = LevelsData::getMenuComponentData(0)->clone();
    d.moviePath.reset();
    game->root()->showScene(make<GameScene>(d));
    for (int i = 0; i < 500 && gameScene()->state() != GameScene::State::Starting; ++i) frame();
    frame();
  }

  std::filesystem::path dir;
  Application* app = nullptr;
  std::unique_ptr<Orrinvale> game;
};

void BM_LaunchToMenuFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    Program p;
    p.launchToMenu();
    benchmark::DoNotOptimize(Root::activeScene());
  }
}
BENCHMARK(BM_LaunchToMenuFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_PickToFirstFrameOfTheChapter(benchmark::State& state) {
  Program p;
  p.launchToMenu();
  for (auto _ : state) {
    p.pickChapter1();
    state.PauseTiming();
    p.game->root()->showMenuScene();
    p.frame();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PickToFirstFrameOfTheChapter)->Unit(benchmark::kMillisecond)->Iterations(10);

// One frame of play: the hero walks between two far tiles, the camera follows him.
void playFrames(benchmark::State& state, bool draw) {
  Program p;
  p.launchToMenu();
  p.pickChapter1();
  for (int i = 0; i < 60; ++i) p.frame();
  p.gameScene()->closePopupPause();
  auto& engine = *IsoEngine::instance();
  auto hero = std::dynamic_pointer_cast<Hero>(engine.getObject("hero"));
  auto layer = engine.activeScene()->getLayerById("bkgn");
  auto a = std::dynamic_pointer_cast<Tile>(layer->getObject("t5_5"));
  auto b = std::dynamic_pointer_cast<Tile>(layer->getObject("t0_0"));
  bool toA = true;
  auto walk = [&] {
    // A tap on the far tile, as its touch area would report it.
    auto t = toA ? a : b;
    const Point pt = t->touchArea()->localToGlobal(Point(0, 63));
    p.app->injectTouch(1, TouchPhase::Began, pt.x, pt.y);
    p.frame(draw);
    p.app->injectTouch(1, TouchPhase::Ended, pt.x, pt.y);
    toA = !toA;
  };
  walk();
  for (auto _ : state) {
    if (hero->state() != WalkableObject::WALKING) {
      state.PauseTiming();
      walk();
      state.ResumeTiming();
    }
    p.frame(draw);
  }
}
void BM_PlayFrameUpdateOnly(benchmark::State& state) { playFrames(state, false); }
void BM_PlayFrameDrawn(benchmark::State& state) { playFrames(state, true); }
BENCHMARK(BM_PlayFrameUpdateOnly)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PlayFrameDrawn)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
