// Engine costs per frame: the depth sort of a layer of 2,000 objects (already in order, as on
// most frames, a few moved, and fully shuffled), the depth sort from 500 to 32,000 objects (the
// exponent is the slope of log(time) over log(N)), and one engine frame of a scene with 2,000 objects (the
// active scene's layers, a depth-sorted layer with 200 auto-updated objects, and the camera
// following its target, with the tweening library's tick).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "engine/IsoCamera.h"
#include "engine/IsoEngine.h"
#include "engine/objects/primitives/IsoDisplayObject.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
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

void BM_DepthSort2000Shuffled(benchmark::State& state) {
  auto scene = make<IsoScene>("scene1", 0, Rectangle(), 0.4);
  auto layer = fillLayer(scene, 0);
  std::mt19937 rng(7);
  std::vector<orv::platform::DisplayObjectPtr> order(layer->container()->children());
  for (auto _ : state) {
    state.PauseTiming();
    std::shuffle(order.begin(), order.end(), rng);
    for (std::size_t i = 0; i < order.size(); ++i) layer->container()->setChildIndex(order[i], static_cast<int>(i));
    state.ResumeTiming();
    layer->sort();
  }
}
BENCHMARK(BM_DepthSort2000Shuffled)->Unit(benchmark::kMicrosecond);

// Five objects swapped with others since the last frame: a hero and a few movers changing rows.
void BM_DepthSort2000FewMoved(benchmark::State& state) {
  auto scene = make<IsoScene>("scene1", 0, Rectangle(), 0.4);
  auto layer = fillLayer(scene, 0);
  layer->sort();
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> at(0, kCols * kRows - 1);
  auto& c = *layer->container();
  for (auto _ : state) {
    state.PauseTiming();
    for (int m = 0; m < 5; ++m) c.swapChildren(c.getChildAt(at(rng)), c.getChildAt(at(rng)));
    state.ResumeTiming();
    layer->sort();
  }
}
BENCHMARK(BM_DepthSort2000FewMoved)->Unit(benchmark::kMicrosecond);

// N objects on a square-ish layer, shuffled (arg 1) or in order (arg 0).
void BM_DepthSortScale(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int cols = static_cast<int>(std::ceil(std::sqrt(n * 1.25))), rows = (n + cols - 1) / cols;
  auto scene = make<IsoScene>("scene1", 0, Rectangle(), 0.4);
  auto layer = fillLayer(scene, 0, cols, rows);
  layer->sort();
  const bool shuffled = state.range(1) != 0;
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> any(0, 1);
  for (auto _ : state) {
    if (shuffled) {
      state.PauseTiming();
      // A stable sort on random keys: a shuffle in n log n, where moving children one by one
      // would be quadratic.
      layer->container()->sortChildrenByKeys([&](const orv::platform::DisplayObject&, double& k1, double& k2) {
        k1 = any(rng);
        k2 = 0;
      });
      state.ResumeTiming();
    }
    layer->sort();
  }
  state.counters["objects"] = rows * cols;
}
BENCHMARK(BM_DepthSortScale)
    ->ArgsProduct({{500, 1000, 2000, 4000, 8000, 16000, 32000}, {0, 1}})
    ->ArgNames({"n", "shuffled"})
    ->Unit(benchmark::kMicrosecond);

void BM_EngineFrame2000(benchmark::State& state) {
  auto engine = orv::IsoEngine::instance();
  engine->dispose();
  engine->init();
  auto scene = make<IsoScene>("scene1", 0, Rectangle(1e6, 1e6, -1e6, -1e6), 0.4);
  auto layer = fillLayer(scene, 200);
  layer->setIsSorted(true);
  engine->addScene(scene);
  engine->setActiveScene("scene1");
  engine->camera->setLookAt(layer->getTile(25, 20));
  for (auto _ : state) {
    engine->advanceTime(0.02);
    orv::platform::tween::advanceAll(0.02);
  }
  engine->dispose();
  orv::platform::tween::killAll();
}
BENCHMARK(BM_EngineFrame2000)->Unit(benchmark::kMicrosecond);

}  // namespace
