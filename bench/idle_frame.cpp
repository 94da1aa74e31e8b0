// A frame of the real program (headless, offscreen GL) on a screen left alone: the menu once it
// has settled and chapter 1 with the hero standing, each as the loop runs it (a stage that did
// not change is not drawn again) against the same frame drawn anyway. Each twice: the CPU of
// this thread, then of the whole process (with the software rasteriser's threads). Counters:
// the share of frames drawn. Run with --benchmark_counters_tabular=true.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>

#include "Orrinvale.h"
#include "Root.h"
#include "core/LevelsData.h"
#include "core/LocalStorage.h"
#include "platform/app/Application.h"
#include "platform/core/RunContext.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/LocalStore.h"
#include "view/scenes/gameScene/GameScene.h"
#include "view/scenes/menuScene/MenuScene.h"

namespace {

using namespace orv;
using namespace orv::platform;

// The program launched to its menu, on a store that has seen its first run.
struct Launched {
  Launched() {
    const auto dir = std::filesystem::temp_directory_path() / "orv-bench-idle";
    std::filesystem::create_directories(dir);
    LocalStore::setDataDir(dir.string());
    Runtime::setApplicationDirectory(ORV_BENCH_APP_DIR);
    AppConfig cfg;
    cfg.headless = true;
    cfg.width = 960;
    cfg.height = 640;
    cfg.appDir = ORV_BENCH_APP_DIR;
    app = &Application::create(cfg);
    ok = app->init();
    LocalStorage::init();
    LocalStorage::setFirstRun(false);
    if (!ok) return;
    game = std::make_unique<Orrinvale>(*app);
    for (int i = 0; i < 500 && !std::dynamic_pointer_cast<MenuScene>(Root::activeScene()); ++i) frames(1);
    ok = std::dynamic_pointer_cast<MenuScene>(Root::activeScene()) != nullptr;
  }
  ~Launched() {
    game.reset();
    RunContext::end();
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) app->step(0.02);
  }
  // Chapter 1 without its movie, played up to the hero standing on the board, popups closed.
  bool chapterOne() {
    auto card = LevelsData::getMenuComponentData(0);
    if (!card) return false;
    LevelData d = card->clone();
    d.moviePath.reset();
    game->root()->showScene(make<GameScene>(d));
    auto scene = [] { return std::dynamic_pointer_cast<GameScene>(Root::activeScene()); };
    for (int i = 0; i < 1000 && scene() && scene()->state() != GameScene::State::Started; ++i) frames(1);
    if (!scene() || scene()->state() != GameScene::State::Started) return false;
    scene()->closePopupPause();
    frames(250);  // the popup's way out and the camera's way in
    return true;
  }

  Application* app = nullptr;
  std::unique_ptr<Orrinvale> game;
  bool ok = false;
};

void idleFrames(benchmark::State& state, bool chapter, bool drawAnyway) {
  Launched p;
  if (!p.ok || (chapter && !p.chapterOne())) {
    state.SkipWithError("the screen did not come up");
    return;
  }
  p.frames(chapter ? 0 : 150);  // the menu's cards in their places
  const std::uint64_t before = p.app->framesDrawn();
  for (auto _ : state) {
    if (drawAnyway) p.app->requestRedraw();
    p.app->step(0.02);
  }
  state.counters["drawn_pct"] = 100.0 * static_cast<double>(p.app->framesDrawn() - before) /
                                static_cast<double>(std::max<std::int64_t>(1, state.iterations()));
}

void BM_MenuFrameLeftAlone(benchmark::State& state) { idleFrames(state, false, false); }
void BM_MenuFrameDrawn(benchmark::State& state) { idleFrames(state, false, true); }
void BM_ChapterFrameHeroStanding(benchmark::State& state) { idleFrames(state, true, false); }
void BM_ChapterFrameHeroStandingDrawn(benchmark::State& state) { idleFrames(state, true, true); }
BENCHMARK(BM_MenuFrameLeftAlone)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFrameDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MenuFrameLeftAlone)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_MenuFrameDrawn)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ChapterFrameHeroStanding)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChapterFrameHeroStandingDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChapterFrameHeroStanding)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_ChapterFrameHeroStandingDrawn)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace
