// A particle effect drawn by the real renderer: the pixels where the particles are change.
#include <gtest/gtest.h>

#include "ParticleFixture.h"
#include "platform/app/Application.h"
#include "platform/clock/Timers.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/particles/ParticleLoader.h"
#include "platform/particles/ParticlePlayer.h"

namespace orv::platform::testing {
namespace {

// Runs one effect from in-memory archive to screen and samples the red channel at the canvas
// centre three times: loaded but not advanced, after three seconds, and after detaching. The first
// sample must be black, so the later red can only come from advancing the player.
TEST(ParticlePixelsTest, AnEffectLoadedSteppedAndDrawnChangesThePixels) {
  AppConfig cfg;
  cfg.headless = true;
  cfg.width = 64;
  cfg.height = 64;
  Application& app = Application::create(cfg);
  if (!app.init()) {
    GTEST_SKIP() << "no GL context";
  }
  app.setBackgroundColor(0x000000);
  auto container = make<Sprite>();
  container->setPosition(32, 32);
  app.stage().addChild(container);

  ParticleLoader loader;
  ParticlePlayer player;
  bool loaded = false;
  // The callback holds references to locals, so they must outlive the load. Start and end colours
  // match, which keeps a particle red at any age.
  loader.load(particleArchive({R"({"textures": ["dot"], "emissionRate": 200, "maxParticles": 50, "lifespan": 5,
      "startSize": 16, "startColor": {"r": 1, "g": 0, "b": 0, "a": 1}, "endColor": {"r": 1, "g": 0, "b": 0, "a": 1}})"}),
              [&](bool ok) {
                loaded = ok;
                player.setEffect(loader.createEffect());
                player.setRenderTarget(container);
              });
  app.step(0.02);  // the load completes on this frame's timers
  ASSERT_TRUE(loaded);
  auto redAtCentre = [&] {
    app.renderNow();
    int w = 0, h = 0;
    auto px = app.readPixels(w, h);
    // Four bytes a pixel, rows of w pixels: with w = 64 the offset is (32 * 64 + 32) * 4 = 8320.
    const std::uint8_t* p = &px[(static_cast<std::size_t>(32) * w + 32) * 4];
    return std::array<int, 3>{p[0], p[1], p[2]};
  };
  auto before = redAtCentre();
  EXPECT_LT(before[0], 10);
  // Three seconds at 200 a second would be 600 particles, so the limit of 50 applies; a lifespan
  // of 5 outlasts the step.
  player.advance(3);
  auto after = redAtCentre();
  EXPECT_GT(after[0], 240);
  EXPECT_LT(after[1], 10);
  // Detached: the picture is empty again.
  player.detach();
  auto cleared = redAtCentre();
  EXPECT_LT(cleared[0], 10);
}

}  // namespace
}  // namespace orv::platform::testing
