// The chapter road in the real program, in process (headless, offscreen GL, every frame drawn):
// launch to the menu's first frame, a pick to the first frame of the built chapter (no movie),
// for chapter 1 and for each chapter in a program just launched, one frame of play with the hero
// walking, with and without drawing (chapter 1 and the chapter with the most objects), the MENU
// out of the chapter with the most objects, and 100 chapter loads in one process with the
// resident memory after the first and the last; the slowest frame of a launch to the menu and of
// a pick to the reveal, frames timed one by one. Run with --benchmark_counters_tabular=true.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <typeinfo>
#include <utility>
#include <vector>

#include "Orrinvale.h"
#include "ProcessMemory.h"
#include "Root.h"
#include "core/LevelsData.h"
#include "core/LocalStorage.h"
#include "engine/IsoEngine.h"
#include "engine/objects/tiles/Tile.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/app/Application.h"
#include "platform/core/RunContext.h"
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
    RunContext::end();
  }
  void frame(bool draw = true) { app->step(0.02, draw); }
  // Launches and runs frames until the menu has drawn its first frame.
  void launchToMenu() {
    game = std::make_unique<Orrinvale>(*app);
    for (int i = 0; i < 500 && !std::dynamic_pointer_cast<MenuScene>(Root::activeScene()); ++i) frame();
    frame();
  }
  GameScenePtr gameScene() const { return std::dynamic_pointer_cast<GameScene>(Root::activeScene()); }
  // What Root does on a pick: the chapter screen for the chapter's card (no movie), then frames
  // until the level is built and drawn once. False when the chapter did not build.
  bool pickChapter(std::uint32_t chapter) {
    auto card = LevelsData::getMenuComponentData(chapter - 1);
    if (!card) return false;
    LevelData d = card->clone();
    d.moviePath.reset();
    game->root()->showScene(make<GameScene>(d));
    for (int i = 0; i < 500 && gameScene()->state() == GameScene::State::Loading; ++i) frame();
    if (gameScene()->state() != GameScene::State::Starting) return false;
    frame();
    return true;
  }
  // The pause popup's MENU: the chapter screen leaves the stage and clears itself.
  void leaveToMenu() {
    game->root()->showMenuScene();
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
    p.pickChapter(1);
    state.PauseTiming();
    p.leaveToMenu();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_PickToFirstFrameOfTheChapter)->Unit(benchmark::kMillisecond)->Iterations(10);

// The frames of a road timed one by one on the wall clock: the slowest is what the player sees
// stall. The same road on the code before a change gives the figure to set beside it.
struct FrameTimes {
  double slowestMs = 0;
  int frames = 0, slowestAt = 0;
  template <class F>
  void time(F&& f) {
    const auto t0 = std::chrono::steady_clock::now();
    f();
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    if (ms > slowestMs) slowestMs = ms, slowestAt = frames;
    ++frames;
  }
};

// The mean over the iterations of each road's slowest frame, where in the road it came and how
// many frames the road took.
struct SlowestFrames {
  double slowest = 0, frames = 0, at = 0;
  void add(const FrameTimes& t) {
    slowest += t.slowestMs;
    frames += t.frames;
    at += t.slowestAt;
  }
  void report(benchmark::State& state) const {
    const double n = static_cast<double>(state.iterations());
    state.counters["slowest_frame_ms"] = slowest / n;
    state.counters["frames"] = frames / n;
    state.counters["slowest_at"] = at / n;
  }
};

// A launch to the menu on a store past its first run: the splash and progress bar, the set-up,
// the menu's first frame and 10 frames after it. The start-up before the first frame (the splash
// read, the queue made) is its own figure.
void BM_LaunchToMenuSlowestFrame(benchmark::State& state) {
  SlowestFrames road;
  double start = 0;
  for (auto _ : state) {
    Program p;
    FrameTimes t;
    const auto t0 = std::chrono::steady_clock::now();
    p.game = std::make_unique<Orrinvale>(*p.app);
    start += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    for (int i = 0; i < 500 && !std::dynamic_pointer_cast<MenuScene>(Root::activeScene()); ++i)
      t.time([&] { p.frame(); });
    for (int i = 0; i < 11; ++i) t.time([&] { p.frame(); });
    road.add(t);
  }
  road.report(state);
  state.counters["start_ms"] = start / static_cast<double>(state.iterations());
}
BENCHMARK(BM_LaunchToMenuSlowestFrame)->Unit(benchmark::kMillisecond)->Iterations(3);

// A pick of chapter 1 in the menu (no movie) to its reveal: the loading popup while the level
// and its pictures load, the build, the fixed pause, the frame that shows the world and 10
// frames after it. The pick itself runs in the first timed frame, as a tap would.
void BM_PickToRevealSlowestFrame(benchmark::State& state) {
  Program p;
  p.launchToMenu();
  SlowestFrames road;
  for (auto _ : state) {
    auto card = LevelsData::getMenuComponentData(0);
    LevelData d = card->clone();
    d.moviePath.reset();
    FrameTimes t;
    t.time([&] {
      p.game->root()->showScene(make<GameScene>(d));
      p.frame();
    });
    for (int i = 0; i < 500 && p.gameScene()->state() != GameScene::State::Started; ++i) t.time([&] { p.frame(); });
    for (int i = 0; i < 10; ++i) t.time([&] { p.frame(); });
    state.PauseTiming();
    p.leaveToMenu();
    for (int i = 0; i < 10; ++i) p.frame();
    state.ResumeTiming();
    road.add(t);
  }
  road.report(state);
}
BENCHMARK(BM_PickToRevealSlowestFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

// Every object of the chapter on the stage, over all its scenes and layers.
std::size_t objectCount() {
  std::size_t n = 0;
  for (auto& scene : IsoEngine::instance()->scenes())
    for (auto& layer : scene->layers()) n += layer->objects().size();
  return n;
}

// Loads every chapter once and returns the one with the most objects.
std::uint32_t largestChapter(Program& p, std::size_t* objects) {
  std::uint32_t best = 1;
  std::size_t most = 0;
  const auto chapters = static_cast<std::uint32_t>(LevelsData::menuComponentsData_arr().size());
  for (std::uint32_t c = 1; c <= chapters; ++c) {
    if (!p.pickChapter(c)) continue;
    if (const std::size_t n = objectCount(); n > most) most = n, best = c;
    p.leaveToMenu();
  }
  *objects = most;
  return best;
}

// A tap on a floor tile, as its touch area would report it.
void tapTile(Program& p, const Tile& t, bool draw) {
  const Point pt = t.touchArea()->localToGlobal(Point(0, 63));
  p.app->injectTouch(1, TouchPhase::Began, pt.x, pt.y);
  p.frame(draw);
  p.app->injectTouch(1, TouchPhase::Ended, pt.x, pt.y);
}

// The hero has ended his walk on the tile (between two tiles of a walk he stands for a moment).
bool arrived(const Hero& hero, const Tile& at) {
  return hero.tileIndices() == at.tileIndices() && hero.state() != WalkableObject::WALKING;
}

// Walks the hero to the tile, unless he cannot reach it (30 s at most).
bool reachable(Program& p, Hero& hero, const Tile& to) {
  if (hero.tileIndices() == to.tileIndices()) return false;
  tapTile(p, to, false);
  for (int i = 0; i < 1500 && !arrived(hero, to); ++i) p.frame(false);
  return arrived(hero, to);
}

// The two ends of the walk: the plain floor tile the hero starts on and the farthest plain one
// he reaches. Plain: a floor tile and nothing else there, so walking sets off no puzzle.
std::pair<TilePtr, TilePtr> walkEnds(Program& p, Hero& hero) {
  auto layer = IsoEngine::instance()->activeScene()->getLayerById("bkgn");
  std::vector<TilePtr> plain;
  std::vector<Point> taken;
  for (auto& o : layer->objects()) {
    if (o.get() == &hero) continue;
    auto tile = std::dynamic_pointer_cast<Tile>(o);
    if (tile && typeid(*tile) == typeid(Tile) && tile->touchArea())
      plain.push_back(tile);
    else
      taken.push_back(o->tileIndices());
  }
  std::erase_if(plain, [&](auto& t) { return std::find(taken.begin(), taken.end(), t->tileIndices()) != taken.end(); });
  // The far end must lead back too (a one-way crossing would strand him there): if it does not,
  // the search starts again from where he stands.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const Point start = hero.tileIndices();
    auto home = std::find_if(plain.begin(), plain.end(), [&](auto& t) { return t->tileIndices() == start; });
    if (home == plain.end()) return {};
    const TilePtr a = *home;
    auto distance = [&](const Tile& t) {
      return std::abs(t.tileIndices().x - start.x) + std::abs(t.tileIndices().y - start.y);
    };
    std::sort(plain.begin(), plain.end(), [&](auto& x, auto& y) { return distance(*x) > distance(*y); });
    for (auto& b : plain) {
      if (b == a || !reachable(p, hero, *b)) continue;
      if (reachable(p, hero, *a)) return {a, b};
      break;
    }
  }
  return {};
}

// One frame of play: the hero walks between two far tiles, the camera follows him.
void playFrames(benchmark::State& state, std::uint32_t chapter, bool draw) {
  Program p;
  p.launchToMenu();
  if (chapter == 0) {
    std::size_t objects = 0;
    chapter = largestChapter(p, &objects);
    state.counters["objects"] = static_cast<double>(objects);
  }
  state.counters["chapter"] = chapter;
  if (!p.pickChapter(chapter)) {
    state.SkipWithError("the chapter did not build");
    return;
  }
  for (int i = 0; i < 60; ++i) p.frame();
  p.gameScene()->closePopupPause();
  p.frame();
  auto hero = std::dynamic_pointer_cast<Hero>(IsoEngine::instance()->getObject("hero"));
  auto [a, b] = hero ? walkEnds(p, *hero) : std::pair<TilePtr, TilePtr>{};
  if (!a || !b) {
    state.SkipWithError("no two plain floor tiles the hero walks between");
    return;
  }
  state.counters["walk_tiles"] =
      std::abs(a->tileIndices().x - b->tileIndices().x) + std::abs(a->tileIndices().y - b->tileIndices().y);
  // A new walk once he is there; a walk cut short (he never arrives) is set off again.
  TilePtr to = b;
  int framesOfWalk = 0;
  tapTile(p, *to, draw);
  std::int64_t walks = 1;
  for (auto _ : state) {
    if (arrived(*hero, *to) || ++framesOfWalk > 1500) {
      state.PauseTiming();
      if (arrived(*hero, *to)) to = to == a ? b : a;
      tapTile(p, *to, draw);
      framesOfWalk = 0;
      ++walks;
      state.ResumeTiming();
    }
    p.frame(draw);
  }
  state.counters["walks"] = static_cast<double>(walks);
}
void BM_PlayFrameUpdateOnly(benchmark::State& state) { playFrames(state, 1, false); }
void BM_PlayFrameDrawn(benchmark::State& state) { playFrames(state, 1, true); }
BENCHMARK(BM_PlayFrameUpdateOnly)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_PlayFrameDrawn)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

// The same frame in the chapter with the most objects (found by loading each once). The CPU
// column of the first two is this thread's (the game's update and its draw calls); the last
// adds the software rasterizer's threads of the offscreen driver.
void BM_LargestChapterFrameUpdateOnly(benchmark::State& state) { playFrames(state, 0, false); }
void BM_LargestChapterFrameDrawn(benchmark::State& state) { playFrames(state, 0, true); }
BENCHMARK(BM_LargestChapterFrameUpdateOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargestChapterFrameDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LargestChapterFrameDrawn)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime()->UseRealTime();

// Each chapter from its pick to its first frame of play, in a program just launched to the menu
// (a new one for each of the 5 repetitions, so each is the pick a player makes first): the build
// and its first frame, then, after the chapter's fixed pause before the world shows (not timed),
// the first frame that draws the world.
void BM_PickToFirstFrameOfEachChapter(benchmark::State& state) {
  const auto chapter = static_cast<std::uint32_t>(state.range(0));
  Program p;
  p.launchToMenu();
  double revealMs = 0;
  for (auto _ : state) {
    if (!p.pickChapter(chapter)) {
      state.SkipWithError("the chapter did not build");
      return;
    }
    state.PauseTiming();
    // Not drawn, so the timed frame below is the first to draw the world.
    for (int i = 0; i < 500 && p.gameScene()->state() != GameScene::State::Started; ++i) p.frame(false);
    state.ResumeTiming();
    const auto t0 = std::chrono::steady_clock::now();
    p.frame();
    revealMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["reveal_frame_ms"] = revealMs;
  state.counters["objects"] = static_cast<double>(objectCount());
}
BENCHMARK(BM_PickToFirstFrameOfEachChapter)
    ->DenseRange(1, 15)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->DisplayAggregatesOnly(true);

// The pause popup's MENU in the chapter with the most objects: the chapter taken down, to the
// menu's first frame.
void BM_LargestChapterLeaveToMenu(benchmark::State& state) {
  Program p;
  p.launchToMenu();
  std::size_t objects = 0;
  const std::uint32_t chapter = largestChapter(p, &objects);
  for (auto _ : state) {
    state.PauseTiming();
    if (!p.pickChapter(chapter)) {
      state.SkipWithError("the chapter did not build");
      return;
    }
    state.ResumeTiming();
    p.leaveToMenu();
  }
  state.counters["objects"] = static_cast<double>(objects);
}
BENCHMARK(BM_LargestChapterLeaveToMenu)->Unit(benchmark::kMillisecond)->Iterations(20);

// 100 chapter loads in one process, chapters 1 to 15 in turn, each left to the menu as the
// pause popup's MENU does. The resident memory after the first load against after the 100th;
// after the 91st the chapter is the first's again (same world), for a like-for-like figure.
void BM_HundredChapterLoads(benchmark::State& state) {
  for (auto _ : state) {
    Program p;
    p.launchToMenu();
    const auto count = static_cast<int>(LevelsData::menuComponentsData_arr().size());
    double first = 0, again = 0, last = 0, peak = 0, menuFirst = 0, menuLast = 0;
    for (int i = 0; i < 100; ++i) {
      if (!p.pickChapter(static_cast<std::uint32_t>(i % count + 1))) {
        state.SkipWithError("a chapter did not build");
        return;
      }
      const double rss = rssMiB();
      peak = std::max(peak, rss);
      if (i == 0) first = rss;
      if (i == 90) again = rss;
      if (i == 99) last = rss;
      p.leaveToMenu();
      if (i == 0) menuFirst = rssMiB();
      if (i == 99) menuLast = rssMiB();
    }
    state.counters["rss_1st_MiB"] = first;
    state.counters["rss_91st_MiB"] = again;
    state.counters["rss_100th_MiB"] = last;
    state.counters["ratio_100th_1st"] = first > 0 ? last / first : 0;
    state.counters["ratio_91st_1st"] = first > 0 ? again / first : 0;
    state.counters["menu_1st_MiB"] = menuFirst;
    state.counters["menu_100th_MiB"] = menuLast;
    state.counters["peak_MiB"] = peak;
  }
}
BENCHMARK(BM_HundredChapterLoads)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
