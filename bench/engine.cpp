// Engine costs per frame: the depth sort of a layer of 2,000 objects (already in order, as on
// most frames, a few moved, and fully shuffled: on the grid of tiles, one object off it, every
// object off it, the last beside std::stable_sort), the depth sort from 500 to 32,000 objects (the
// exponent is the slope of log(time) over log(N)), and one engine frame of a scene with 2,000 objects (the
// active scene's layers, a depth-sorted layer with 200 auto-updated objects, and the camera
// following its target, with the tweening library's tick), and the same frame from 500 to
// 32,000 objects; and a frame of 100 to 800 walkers that are the mediator's mates, each stepping
// to and fro, with one message the rules pass on to every mate (as an object's "remove listener"
// is). Run with --benchmark_counters_tabular=true.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>
#include <string>
#include <vector>

#include "engine/IsoCamera.h"
#include "engine/IsoEngine.h"
#include "engine/mediator/Mediator.h"
#include "engine/objects/primitives/IsoDisplayObject.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/scene/CollisionGrid.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/core/Numbers.h"
#include "platform/tween/Tweens.h"

namespace {

using orv::IsoDisplayObject;
using orv::IsoLayer;
using orv::IsoLayerPtr;
using orv::IsoScene;
using orv::IsoScenePtr;
using orv::platform::make;
using orv::platform::Point;
using orv::platform::Rectangle;

constexpr int kCols = 50, kRows = 40;  // 2,000 objects

// The CPU time of this thread: on a shared machine, wall time counts the time others ran.
double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The layer's sort alone, timed by hand: the set-up before it (a shuffle) costs more than the
// sort, and pausing the timers around it would weigh in the figure.
void timedSort(benchmark::State& state, IsoLayer& layer) {
  const double start = threadSeconds();
  layer.sort();
  state.SetIterationTime(threadSeconds() - start);
}

IsoLayerPtr fillLayer(const IsoScenePtr& scene, int autoUpdated, int cols = kCols, int rows = kRows) {
  auto layer = IsoLayer::create("bkgn", rows, cols, 32, 32, scene);
  scene->addLayer(layer);
  int n = 0;
  for (int y = 0; y < rows; ++y)
    for (int x = 0; x < cols; ++x, ++n) {
      auto o = make<IsoDisplayObject>("o" + std::to_string(n), Point(x, y), 0, layer, 0, "", n < autoUpdated);
      o->setPosition();
      layer->addTile(o, static_cast<unsigned>(x), static_cast<unsigned>(y));
    }
  return layer;
}

void BM_DepthSort2000InOrder(benchmark::State& state) {
  auto scene = make<IsoScene>("scene1", 0, Rectangle(), 0.4);
  auto layer = fillLayer(scene, 0);
  layer->sort();
  for (auto _ : state) layer->sort();
  state.SetItemsProcessed(state.iterations() * kCols * kRows);
}
BENCHMARK(BM_DepthSort2000InOrder)->Unit(benchmark::kMicrosecond);

enum class Grid { On, OneOff, AllOff };

// Shuffles the children: a stable sort on random keys, in n log n, where moving children one by
// one would be quadratic.
void shuffle(IsoLayer& layer, std::mt19937& rng) {
  std::uniform_real_distribution<double> any(0, 1);
  layer.container()->sortChildrenByKeys([&](const orv::platform::DisplayObject&, double& k1, double& k2) {
    k1 = any(rng);
    k2 = 0;
  });
}

IsoLayerPtr layerFor(const IsoScenePtr& scene, Grid grid) {
  auto layer = fillLayer(scene, 0);
  auto& c = *layer->container();
  // A mover between two tiles: positions no longer all on a grid of small steps.
  if (grid == Grid::OneOff) c.getChildAt(kCols + 1)->setX(c.getChildAt(kCols + 1)->x() + 0.3);
  // Every object between tiles, each by a fraction of its own.
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> fraction(0.01, 0.99);
  if (grid == Grid::AllOff)
    for (const auto& o : c.children()) o->setPosition(o->x() + fraction(rng), o->y() + fraction(rng));
  return layer;
}

void shuffledSorts(benchmark::State& state, Grid grid) {
  auto scene = make<IsoScene>("scene1", 0, Rectangle(), 0.4);
  auto layer = layerFor(scene, grid);
  std::mt19937 rng(7);
  for (auto _ : state) {
    shuffle(*layer, rng);
    timedSort(state, *layer);
  }
}

void BM_DepthSort2000Shuffled(benchmark::State& state) { shuffledSorts(state, Grid::On); }
BENCHMARK(BM_DepthSort2000Shuffled)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_DepthSort2000ShuffledOneOffGrid(benchmark::State& state) { shuffledSorts(state, Grid::OneOff); }
BENCHMARK(BM_DepthSort2000ShuffledOneOffGrid)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_DepthSort2000ShuffledAllOffGrid(benchmark::State& state) { shuffledSorts(state, Grid::AllOff); }
BENCHMARK(BM_DepthSort2000ShuffledAllOffGrid)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The reference: std::stable_sort of the same shuffled children by the same keys (y, then x).
void BM_StableSort2000ShuffledAllOffGrid(benchmark::State& state) {
  auto scene = make<IsoScene>("scene1", 0, Rectangle(), 0.4);
  auto layer = layerFor(scene, Grid::AllOff);
  std::mt19937 rng(7);
  for (auto _ : state) {
    shuffle(*layer, rng);
    std::vector<orv::platform::DisplayObjectPtr> children = layer->container()->children();
    const double start = threadSeconds();
    std::stable_sort(children.begin(), children.end(), [](const auto& a, const auto& b) {
      const double ay = orv::platform::num::finiteOr(a->y(), 0), by = orv::platform::num::finiteOr(b->y(), 0);
      return ay < by || (ay == by && orv::platform::num::finiteOr(a->x(), 0) < orv::platform::num::finiteOr(b->x(), 0));
    });
    state.SetIterationTime(threadSeconds() - start);
    benchmark::DoNotOptimize(children.data());
  }
}
BENCHMARK(BM_StableSort2000ShuffledAllOffGrid)->UseManualTime()->Unit(benchmark::kMicrosecond);

// Five objects swapped with others since the last frame: a hero and a few movers changing rows.
void BM_DepthSort2000FewMoved(benchmark::State& state) {
  auto scene = make<IsoScene>("scene1", 0, Rectangle(), 0.4);
  auto layer = fillLayer(scene, 0);
  layer->sort();
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> at(0, kCols * kRows - 1);
  auto& c = *layer->container();
  for (auto _ : state) {
    for (int m = 0; m < 5; ++m) c.swapChildren(c.getChildAt(at(rng)), c.getChildAt(at(rng)));
    timedSort(state, *layer);
  }
}
BENCHMARK(BM_DepthSort2000FewMoved)->UseManualTime()->Unit(benchmark::kMicrosecond);

// N objects on a square-ish layer, shuffled (arg 1) or in order (arg 0).
void BM_DepthSortScale(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int cols = static_cast<int>(std::ceil(std::sqrt(n * 1.25))), rows = (n + cols - 1) / cols;
  auto scene = make<IsoScene>("scene1", 0, Rectangle(), 0.4);
  auto layer = fillLayer(scene, 0, cols, rows);
  layer->sort();
  const bool shuffled = state.range(1) != 0;
  std::mt19937 rng(7);
  for (auto _ : state) {
    if (shuffled) shuffle(*layer, rng);
    timedSort(state, *layer);
  }
  state.counters["objects"] = rows * cols;
}
BENCHMARK(BM_DepthSortScale)
    ->ArgsProduct({{500, 1000, 2000, 4000, 8000, 16000, 32000}, {0, 1}})
    ->ArgNames({"n", "shuffled"})
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

// One engine frame of a scene with `cols` × `rows` objects, a tenth of them auto-updated (at most
// 200 below 2,000 objects, as in a chapter), the layer depth-sorted and the camera following.
void engineFrames(benchmark::State& state, int cols, int rows) {
  auto engine = orv::IsoEngine::instance();
  engine->dispose();
  engine->init();
  auto scene = make<IsoScene>("scene1", 0, Rectangle(1e6, 1e6, -1e6, -1e6), 0.4);
  auto layer = fillLayer(scene, cols * rows / 10, cols, rows);
  layer->setIsSorted(true);
  engine->addScene(scene);
  engine->setActiveScene("scene1");
  engine->camera->setLookAt(layer->getTile(cols / 2, rows / 2));
  for (auto _ : state) {
    engine->advanceTime(0.02);
    orv::platform::tween::advanceAll(0.02);
  }
  engine->dispose();
  orv::platform::tween::killAll();
  state.counters["objects"] = cols * rows;
}

void BM_EngineFrame2000(benchmark::State& state) { engineFrames(state, kCols, kRows); }
BENCHMARK(BM_EngineFrame2000)->Unit(benchmark::kMicrosecond);

void BM_EngineFrameScale(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int cols = static_cast<int>(std::ceil(std::sqrt(n * 1.25))), rows = (n + cols - 1) / cols;
  engineFrames(state, cols, rows);
}
BENCHMARK(BM_EngineFrameScale)
    ->ArgsProduct({{500, 1000, 2000, 4000, 8000, 16000, 32000}})
    ->ArgName("n")
    ->Unit(benchmark::kMicrosecond);

// N walkers on a floor of 4 N tiles (two columns each), all mates of one mediator: each walks
// to the other column of its row and back; one message per frame goes to every mate.
void BM_WalkerFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int cols = 2, rows = n;
  auto engine = orv::IsoEngine::instance();
  engine->dispose();
  engine->init();
  auto scene = make<IsoScene>("scene1", 0, Rectangle(1e6, 1e6, -1e6, -1e6), 0.4);
  auto layer = fillLayer(scene, 0, cols, rows);
  orv::CollisionGrid::Rows open(static_cast<std::size_t>(2 * rows - 1),
                                std::vector<double>(static_cast<std::size_t>(2 * cols - 1), 0));
  scene->setCollisionArr(orv::CollisionGrid(open));
  engine->addScene(scene);
  engine->setActiveScene("scene1");
  auto mediator = make<orv::Mediator>();
  std::vector<std::shared_ptr<orv::Hero>> walkers;
  for (int i = 0; i < n; ++i) {
    auto w = make<orv::Hero>("walker" + std::to_string(i), Point(0, i), 0, layer, 8, "hero", 0, "");
    w->autoUpdate = true;
    layer->addObject(w);
    mediator->addMate(w);
    walkers.push_back(w);
  }
  orv::Message relay;
  relay.set(orv::msgkey::order, orv::IsoDisplayObject::REMOVE_LISTENER);
  relay.setObject(orv::msgkey::sender, layer->getTile(0, 0));
  for (auto _ : state) {
    for (auto& w : walkers) w->move(Point(w->tileIndices().x < 0.5 ? 1 : -1, 0));
    engine->advanceTime(0.02);
    mediator->notifyAll(relay);
  }
  mediator->dispose();
  walkers.clear();
  engine->dispose();
  orv::platform::tween::killAll();
  state.counters["walkers"] = n;
  state.SetComplexityN(n);
}
BENCHMARK(BM_WalkerFrame)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->Unit(benchmark::kMicrosecond)->Complexity();

}  // namespace
