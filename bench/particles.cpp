// 3,000 live particles (6 emitters × 500, the start-up renderer set-up) stepped and batched
// once per frame.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/display/Sprite.h"
#include "platform/particles/ParticleArchive.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticlePlayer.h"
#include "platform/particles/ParticleRenderer.h"
#include "platform/render/Painter.h"

using namespace orv::platform;

namespace {

std::shared_ptr<ParticleArchive> archive() {
  auto a = std::make_shared<ParticleArchive>();
  for (int i = 0; i < 6; ++i) {
    ParticleEmitterConfig c;
    c.name = "e" + std::to_string(i);
    c.maxParticles = 500;
    c.lifespan = 100;  // nothing dies: the count stays at 3,000
    // A rate this far above the cap of 500 lets an emitter fill up at once instead of over many
    // steps.
    c.emissionRate = 1e6;
    c.speed = 40;
    c.speedVariance = 30;
    c.angleVariance = 180;
    c.gravityY = 10;
    c.radialAccel = 5;
    c.tangentialAccel = 3;
    c.startSize = 8;
    c.endSize = 2;
    c.startRotationVariance = 90;
    c.endRotation = 180;
    // Emitters 1, 3 and 5 are additive and 0, 2 and 4 are not, so the blend mode alternates from
    // one emitter to the next.
    c.additive = i % 2 == 1;
    c.frames.push_back(ParticleFrame{});
    a->emitters.push_back(c);
  }
  a->texture = Texture::fromColor(16, 16, 0xFFFFFFFF);
  return a;
}

void BM_Particles3000StepAndBatch(benchmark::State& state) {
  // The 6 and 500 repeat the emitter count and maxParticles set in archive(); change them
  // together.
  ParticleRenderer::init(6, 500);
  auto root = make<Sprite>();
  auto container = make<Sprite>();
  root->addChild(container);
  ParticlePlayer player;
  player.setEffect(std::make_shared<ParticleEffect>(archive()));
  player.setRenderTarget(container);
  // One untimed step lets the emitters fill, so the loop measures stepping a full set and not its
  // creation.
  player.advance(1);
  Painter painter;
  for (auto _ : state) {
    player.advance(1);
    painter.renderFrame(*root, 0, 1280, 720, 1280, 720);
    benchmark::DoNotOptimize(painter.quadCount());
  }
  // Read after the loop, so this is the end state; a figure other than 3,000 means the run
  // measured a different load.
  state.counters["particles"] = static_cast<double>(player.effect()->particleCount());
  state.counters["quads"] = painter.quadCount();
  state.counters["batches"] = painter.drawCount();
}
BENCHMARK(BM_Particles3000StepAndBatch)->Unit(benchmark::kMicrosecond);

}  // namespace
