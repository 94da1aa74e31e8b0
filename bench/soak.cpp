// A long headless run: the first chapter's level on the stage, drawn through the GL backend of
// the offscreen driver, the hero walking without a pause from one end of a column of tiles to the
// other and back (a frame that changes nothing is not drawn: he keeps it changing), for 20,000
// frames of 20 ms. Reports the resident memory at frame 1,000 and at the end (and its growth), the
// peak, the slowest frame after the first 100, the frames drawn, the walks and the tiles walked,
// and the CPU of a frame: of this thread, and of the process (the rasteriser's threads too).
// Run by hand:
//   build/release/bench/bench_soak --benchmark_counters_tabular=true
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

#include "ProcessMemory.h"
#include "Root.h"
#include "engine/IsoCamera.h"
#include "engine/IsoEngine.h"
#include "engine/map/IsoMap.h"
#include "engine/objects/tiles/Tile.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetManager.h"
#include "platform/core/RunContext.h"
#include "platform/display/Sprite.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/LocalStore.h"
#include "view/scenes/gameScene/mediator/GameMediator.h"

namespace {

using namespace orv;

double cpuSeconds(clockid_t clock) {
  timespec t{};
  clock_gettime(clock, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
using orv::platform::Point;

void BM_HeadlessSoak(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  platform::AppConfig config;
  config.headless = true;
  config.width = 960;
  config.height = 640;
  config.appDir = ORV_BENCH_APP_DIR;
  platform::LocalStore::setDataDir("/tmp/orv-bench-soak");
  auto& app = platform::Application::create(config);
  if (!app.init()) {
    state.SkipWithError("no GL");
    return;
  }
  auto assets = std::make_unique<platform::AssetManager>(2);
  for (const char* f : {"assets/worlds/desert/2x/desertGraphics.xml", "assets/worlds/desert/2x/desertGraphics.png",
                        "assets/menu/2x/menu.xml", "assets/menu/2x/menu.png"})
    assets->enqueue(platform::Runtime::resolve(ORV_BENCH_APP_DIR, f));
  assets->loadQueueSync();
  Root::setAssets(assets.get());

  auto& engine = *IsoEngine::instance();
  auto mediator = std::make_shared<GameMediator>();
  auto map = std::make_shared<IsoMap>(mediator);
  bool complete = false;
  map->addEventListener(IsoMap::COMPLETE, [&](platform::Event&) { complete = true; });
  engine.init();
  map->load("maps/game_level_1.xml");
  for (int i = 0; i < 10 && !complete; ++i) app.step(0.02, false);
  auto holder = platform::make<platform::Sprite>();
  holder->setPosition(480, 320);
  app.stage().addChild(holder);
  holder->addChild(IsoEngine::instance());
  engine.setActiveScene("scene1");
  auto hero = std::dynamic_pointer_cast<Hero>(engine.getObject("hero"));
  if (!complete || !hero) {
    state.SkipWithError("the level did not load");
    return;
  }
  engine.camera->setLookAt(hero);
  engine.camera->zoomInOut(0.5, 0);
  engine.start();
  for (int i = 0; i < 60; ++i) app.step(0.02, false);
  engine.updateCollisionArray();
  auto bkgn = engine.activeScene()->getLayerById("bkgn");
  // Both ends of the hero's column, away from the tutorial's trigger beside it.
  const TilePtr ends[2] = {std::dynamic_pointer_cast<Tile>(bkgn->getObject("t0_0")),
                           std::dynamic_pointer_cast<Tile>(bkgn->getObject("t0_4"))};
  if (!ends[0] || !ends[1]) {
    state.SkipWithError("the walk's ends are not in the chapter");
    return;
  }
  auto tap = [&](const Tile& t) {
    if (!t.touchArea()) return;
    const Point p = t.touchArea()->localToGlobal(Point(0, 63));
    app.injectTouch(1, platform::TouchPhase::Began, p.x, p.y);
    app.injectTouch(1, platform::TouchPhase::Ended, p.x, p.y);
  };

  double rssAt1000 = 0, peak = 0, slowest = 0;
  int walks = 0, steps = 0;
  Point lastTile = hero->tileIndices();
  const std::uint64_t drawnBefore = app.framesDrawn();
  const double threadStart = cpuSeconds(CLOCK_THREAD_CPUTIME_ID), processStart = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
  for (auto _ : state) {
    for (int f = 1; f <= frames; ++f) {
      // On at once to the other end when he is at one, standing.
      const Tile& to = *ends[walks % 2];
      if (walks == 0 || (hero->tileIndices() == to.tileIndices() && hero->state() != WalkableObject::WALKING))
        tap(*ends[++walks % 2]);
      const auto t0 = std::chrono::steady_clock::now();
      app.step(0.02, true);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      if (f > 100) slowest = std::max(slowest, ms);
      if (hero->tileIndices() != lastTile) ++steps, lastTile = hero->tileIndices();
      if (f % 1000 == 0) {
        const double rss = rssMiB();
        peak = std::max(peak, rss);
        if (f == 1000) rssAt1000 = rss;
        std::fprintf(stderr, "frame %d: %.1f MiB\n", f, rss);
      }
    }
  }
  const double threadMs = (cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadStart) * 1000 / frames;
  const double processMs = (cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processStart) * 1000 / frames;
  const double rssEnd = rssMiB();
  const auto drawn = static_cast<double>(app.framesDrawn() - drawnBefore);
  if (steps < frames / 100) state.SkipWithError("the hero hardly walked");
  state.counters["rss_1000_MiB"] = rssAt1000;
  state.counters["rss_end_MiB"] = rssEnd;
  state.counters["growth_pct"] = rssAt1000 > 0 ? 100.0 * (rssEnd - rssAt1000) / rssAt1000 : 0;
  state.counters["peak_MiB"] = peak;
  state.counters["slowest_frame_ms"] = slowest;
  state.counters["walks"] = walks;
  state.counters["tiles_walked"] = steps;
  state.counters["frames_drawn"] = drawn;
  state.counters["thread_cpu_ms"] = threadMs;
  state.counters["process_cpu_ms"] = processMs;

  mediator->dispose();
  holder->removeFromParent();
  platform::RunContext::end();
}
BENCHMARK(BM_HeadlessSoak)->Arg(20000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
