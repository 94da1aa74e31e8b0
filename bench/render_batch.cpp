// CPU cost per frame of traversing and batching a layer of 5,000 images of one atlas, without a
// backend (pure traversal and batching) and with the GL backend on the headless driver.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "platform/app/Application.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/render/Painter.h"

using namespace orv::platform;

namespace {

constexpr int IMAGES = 5000;

void fillLayer(DisplayObjectContainer& root, double w, double h) {
  std::vector<std::uint8_t> px(256 * 256 * 4, 255);
  auto atlas = Texture::fromData(std::make_shared<TextureData>(256, 256, std::move(px)));
  auto layer = make<Sprite>();
  for (int i = 0; i < IMAGES; ++i) {
    auto img = make<Image>(Texture::fromTexture(atlas, Rectangle((i % 16) * 16, (i / 16 % 16) * 16, 16, 16)));
    img->setPosition((i * 37) % static_cast<int>(w), (i * 53) % static_cast<int>(h));
    img->setRotation(i * 0.001);
    layer->addChild(img);
  }
  root.addChild(layer);
}

void BM_BatchWithoutBackend(benchmark::State& state) {
  auto stage = make<Stage>(960, 640);
  fillLayer(*stage, 960, 640);
  Painter painter;
  for (auto _ : state) {
    painter.renderFrame(*stage, 0, 960, 640, 960, 640);
    benchmark::DoNotOptimize(painter.quadCount());
  }
  state.counters["drawCalls"] = painter.drawCount();
  state.counters["quads"] = painter.quadCount();
}
BENCHMARK(BM_BatchWithoutBackend)->Unit(benchmark::kMicrosecond);

void BM_BatchWithGLHeadless(benchmark::State& state) {
  setenv("LP_NUM_THREADS", "2", 0);
  AppConfig cfg;
  cfg.headless = true;
  cfg.width = 960;
  cfg.height = 640;
  Application& app = Application::create(cfg);
  if (!app.init()) {
    state.SkipWithError("no GL on this machine");
    Application::destroy();
    return;
  }
  fillLayer(app.stage(), 960, 640);
  app.renderNow();  // the first frame compiles shaders and uploads the atlas
  for (auto _ : state) app.renderNow();
  state.counters["drawCalls"] = app.painter().drawCount();
  Application::destroy();
}
BENCHMARK(BM_BatchWithGLHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
