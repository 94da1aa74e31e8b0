// CPU cost per frame of traversing and batching a layer of 5,000 images of one atlas, without a
// backend (pure traversal and batching) and with the GL backend on the headless driver; and the
// whole headless frame as the game runs it, handed to the driver at its end, so that the
// software rasteriser's work is in the figure, beside SDL2's own OpenGL ES 2 renderer (forced,
// as the game's context is one) drawing the same sprites on the same driver. The two whole
// frames twice: the CPU of this thread, then of the process (the rasteriser's threads too).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "platform/app/Application.h"
#include "platform/display/Image.h"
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

// One headless frame of the loop (draw and flush): each frame first waits for the rasteriser to
// finish the one before, so the time per frame includes its drawing.
void BM_FrameWithGLHeadlessFlushed(benchmark::State& state) {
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
  app.step(0.02);
  for (auto _ : state) {
    app.requestRedraw();  // the stage does not change, and would not be drawn again
    app.step(0.02);
  }
  int w = 0, h = 0;
  benchmark::DoNotOptimize(app.readPixels(w, h));  // the last frame is really drawn
  Application::destroy();
}
BENCHMARK(BM_FrameWithGLHeadlessFlushed)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FrameWithGLHeadlessFlushed)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

// The reference: SDL2's renderer drawing 5,000 sprites of one 256 x 256 texture with the same
// positions and rotations, presented and drawn each frame, on the same offscreen driver.
void BM_FrameWithSdlRenderer(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("LP_NUM_THREADS", "2", 0);
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengles2");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no video");
    return;
  }
  SDL_Window* win = SDL_CreateWindow("ref", 0, 0, 960, 640, SDL_WINDOW_HIDDEN);
  SDL_Renderer* r = win ? SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED) : nullptr;
  if (!r) {
    state.SkipWithError("no SDL renderer");
    if (win) SDL_DestroyWindow(win);
    SDL_Quit();
    return;
  }
  SDL_Texture* tex = SDL_CreateTexture(r, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 256, 256);
  std::vector<std::uint8_t> px(256 * 256 * 4, 255);
  SDL_UpdateTexture(tex, nullptr, px.data(), 256 * 4);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_RenderPresent(r);  // the renderer's context is current from here on
  auto finish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
  auto frame = [&] {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    SDL_RenderClear(r);
    for (int i = 0; i < IMAGES; ++i) {
      SDL_Rect src{(i % 16) * 16, (i / 16 % 16) * 16, 16, 16};
      SDL_FRect dst{static_cast<float>((i * 37) % 960), static_cast<float>((i * 53) % 640), 16, 16};
      SDL_FPoint pivot{0, 0};
      SDL_RenderCopyExF(r, tex, &src, &dst, i * 0.001 * 57.29577951308232, &pivot, SDL_FLIP_NONE);
    }
    SDL_RenderPresent(r);
    // Offscreen, a present does not wait for the drawing: wait, as the game's headless frames do,
    // so both figures include it.
    if (finish) finish();
  };
  frame();
  for (auto _ : state) frame();
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(r, &info);
  if (!info.name || std::string(info.name) != "opengles2") state.SkipWithError("SDL did not take its GLES2 renderer");
  state.SetLabel(info.name ? info.name : "?");
  SDL_DestroyTexture(tex);
  SDL_DestroyRenderer(r);
  SDL_DestroyWindow(win);
  SDL_Quit();
}
BENCHMARK(BM_FrameWithSdlRenderer)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FrameWithSdlRenderer)->Unit(benchmark::kMicrosecond)->UseRealTime()->MeasureProcessCPUTime();

}  // namespace
