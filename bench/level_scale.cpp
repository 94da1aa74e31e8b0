// How a level's costs grow with its size: building a level of N floor tiles from its file, one
// whole frame with it on the stage (timers, frame clock with every tile's walk dot, engine,
// tweening library, enter-frame), and tearing it down, for N from 500 to 100,000; the build
// with its first 100 ms on the stage is the reference of the teardown. The build of a level
// whose tiles are all the mediator's mates, each with the tile before it as its listener, from
// 6,250 to 100,000 tiles, shows the wiring's growth. Run with
// --benchmark_counters_tabular=true; the exponent is the slope of log(time) over log(N). A build
// on fresh memory pays its page faults; with --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true each runs on a heap that the others have grown, as
// a chapter does after another.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <pugixml.hpp>
#include <sstream>
#include <string>

#include "engine/IsoEngine.h"
#include "engine/map/IsoMap.h"
#include "engine/mediator/Mediator.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "platform/display/Stage.h"
#include "platform/store/LocalStore.h"
#include "platform/tween/Tweens.h"

namespace {

using namespace orv;
using namespace orv::platform;

std::string makeLevel(int tiles, bool mates = false) {
  const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<double>(tiles)))));
  std::ostringstream s;
  s << "<content><scene id=\"scene1\" rangeX=\"400\" rangeY=\"300\" rangeWidth=\"1000\" rangeHeight=\"700\">\n"
    << "<layer id=\"bkgn\" rows=\"" << side << "\" cols=\"" << side
    << "\" width=\"32\" height=\"32\" scale=\"1\" zoomRatio=\"1\" moveRatio=\"1\"><objects>\n"
    << "<hero id=\"hero\" x=\"1\" y=\"1\" steps=\"8\"/>\n";
  for (int i = 0; i < tiles; ++i) {
    s << "<tile id=\"t" << i << "\" x=\"" << i % side << "\" y=\"" << i / side << "\"";
    if (mates)
      s << " mediatorMate=\"1\"><listeners><listener id=\"t" << (i > 0 ? i - 1 : 0) << "\"/></listeners></tile>\n";
    else
      s << "/>\n";
  }
  s << "</objects></layer>\n<collisionArr>\n";
  for (int r = 0; r < 2 * side - 1; ++r) {
    s << "<row>";
    for (int c = 0; c < 2 * side - 1; ++c) s << (c ? ",0" : "0");
    s << "</row>\n";
  }
  s << "</collisionArr></scene></content>\n";
  return s.str();
}

struct Level {
  StagePtr stage = make<Stage>(960, 640);
  std::string text;
  std::shared_ptr<Mediator> mediator;
  explicit Level(int tiles, bool mates = false) : text(makeLevel(tiles, mates)) {
    static const auto dataDir = std::filesystem::temp_directory_path() / "orv-bench-level-scale";
    std::filesystem::create_directories(dataDir);
    LocalStore::setDataDir(dataDir.string());
  }
  static void reset() {
    auto& engine = *IsoEngine::instance();
    engine.removeAllScenes();
    engine.removeFromParent();
    Timers::instance().reset();
    FrameClock::main().purge();
    tween::killAll();
  }
  bool build() {
    auto& engine = *IsoEngine::instance();
    engine.init();
    // The map holds its mediator weakly, as the chapter screen's map does.
    mediator = std::make_shared<Mediator>();
    auto map = std::make_shared<IsoMap>(mediator);
    pugi::xml_document doc;
    doc.load_buffer(text.data(), text.size());
    return map->setupMapAndMediators(doc, engine);
  }
  // On the stage, the scene active and the work of the first frames done (by default 100 ms,
  // as in a chapter).
  void show(int frames = 10) {
    auto engine = IsoEngine::instance();
    stage->addChild(engine);
    engine->setActiveScene("scene1");
    engine->start();
    for (int i = 0; i < frames; ++i) frame();
  }
  void frame() {
    Timers::instance().advanceBy(20);
    FrameClock::main().advanceTime(0.02);
    tween::advanceAll(0.02);
    stage->advanceTime(0.02);
  }
};

void timeBuilds(benchmark::State& state, bool mates) {
  Level level(static_cast<int>(state.range(0)), mates);
  for (auto _ : state) {
    state.PauseTiming();
    Level::reset();
    state.ResumeTiming();
    if (!level.build()) state.SkipWithError("level did not build");
  }
  Level::reset();
  state.SetComplexityN(state.range(0));
}

void BM_LevelBuild(benchmark::State& state) { timeBuilds(state, false); }
void BM_LevelBuildMates(benchmark::State& state) { timeBuilds(state, true); }

// The reference of the teardown: the build and what the first 100 ms on the stage add (each
// tile's touch area and walk dot), which the teardown takes apart again.
void BM_LevelBuildAndShow(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    Level::reset();
    state.ResumeTiming();
    if (!level.build()) state.SkipWithError("level did not build");
    level.show();
  }
  Level::reset();
  state.SetComplexityN(state.range(0));
}

void BM_LevelFrame(benchmark::State& state) {
  Level level(static_cast<int>(state.range(0)));
  Level::reset();
  if (!level.build()) state.SkipWithError("level did not build");
  level.show();
  for (auto _ : state) level.frame();
  Level::reset();
  state.SetComplexityN(state.range(0));
}

// Times taking the level down after `frames` frames on the stage; the timers still waiting then
// are counted.
void timeTeardown(benchmark::State& state, int frames) {
  Level level(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    state.PauseTiming();
    Level::reset();
    if (!level.build()) state.SkipWithError("level did not build");
    level.show(frames);
    state.counters["timers"] = static_cast<double>(Timers::instance().pendingCount());
    state.ResumeTiming();
    IsoEngine::instance()->removeAllScenes();
  }
  Level::reset();
  state.SetComplexityN(state.range(0));
}

void BM_LevelTeardown(benchmark::State& state) { timeTeardown(state, 10); }

// Taken down one frame after it was shown (a restart at once), while the objects' own timers still
// wait: each object's clean-up cancels its timers.
void BM_LevelTeardownEarly(benchmark::State& state) { timeTeardown(state, 1); }

#define ORV_SIZES ->RangeMultiplier(4)->Range(500, 32000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity()
BENCHMARK(BM_LevelBuild) ORV_SIZES->Iterations(3);
BENCHMARK(BM_LevelBuildMates)
    ->Arg(6250)
    ->Arg(12500)
    ->Arg(25000)
    ->Arg(50000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->Complexity();
BENCHMARK(BM_LevelBuildAndShow) ORV_SIZES->Iterations(3);
BENCHMARK(BM_LevelFrame) ORV_SIZES;
BENCHMARK(BM_LevelTeardown) ORV_SIZES->Iterations(3);
BENCHMARK(BM_LevelTeardownEarly) ORV_SIZES->Iterations(3);

}  // namespace
