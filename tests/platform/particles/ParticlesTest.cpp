// Particle archives: loading (asynchronous, failures reported), the simulation by fixed steps,
// and drawing through the painter.
#include <gtest/gtest.h>

#include <cmath>

#include "ParticleFixture.h"
#include "platform/clock/Timers.h"
#include "platform/core/ZipArchive.h"
#include "platform/display/Sprite.h"
#include "platform/particles/ParticleArchive.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/particles/ParticleLoader.h"
#include "platform/particles/ParticlePlayer.h"
#include "platform/particles/ParticleRenderer.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderBackend.h"

namespace orv::platform::testing {
namespace {

// Keeps the vertex lists the painter hands over.
struct CapturingBackend : RenderBackend {
  // Each draw is copied in, so the lists can still be checked after the painter has gone on to
  // other work.
  std::vector<std::vector<BatchVertex>> draws;
  std::vector<BlendMode> blends;
  void beginFrame(std::uint32_t, double, double, int, int) override {}
  void draw(const std::vector<BatchVertex>& verts, const TexturePtr&, bool, BlendMode blend, const ColorMatrixFilter*,
            const std::optional<Rectangle>&) override {
    draws.push_back(verts);
    blends.push_back(blend);
  }
  void endFrame() override {}
  std::vector<std::uint8_t> readPixels(int& w, int& h) override {
    w = h = 0;
    return {};
  }
};

class ParticlesTest : public ::testing::Test {
 protected:
  // One pass of the one-shot timers, as a frame runs it.
  static void nextFrame() { Timers::instance().advanceBy(20); }

  // A refusal adds a non-fatal failure with the parser's message, and the null pointer still comes
  // back. A test that goes on to look into the archive can stop itself with ASSERT_TRUE.
  static ParticleArchivePtr parse(const Bytes& b) {
    std::string err;
    auto a = ParticleArchive::parse(b.data(), b.size(), &err);
    EXPECT_TRUE(a) << err;
    return a;
  }
};

TEST_F(ParticlesTest, ArchiveReadsEmittersFramesAndDefaults) {
  auto a = parse(particleArchive({kSteadyEmitter, R"({"blendMode": "additive", "textures": ["spark", "nope"]})"}));
  ASSERT_TRUE(a);
  ASSERT_EQ(a->emitters.size(), 2u);
  const auto& e0 = a->emitters[0];
  EXPECT_EQ(e0.name, "steady");
  EXPECT_EQ(e0.maxParticles, 40);
  EXPECT_FALSE(e0.additive);
  ASSERT_EQ(e0.frames.size(), 1u);
  EXPECT_FLOAT_EQ(e0.frames[0].u1, 0.5f);  // "dot" is the left half of the picture
  EXPECT_FLOAT_EQ(e0.frames[0].aspect, 1.0f);
  const auto& e1 = a->emitters[1];
  EXPECT_TRUE(e1.additive);
  ASSERT_EQ(e1.frames.size(), 1u);  // the unknown frame is dropped
  EXPECT_FLOAT_EQ(e1.frames[0].u0, 0.5f);
  EXPECT_FLOAT_EQ(e1.frames[0].aspect, 0.5f);
  // The second emitter names neither maxParticles nor duration, so these two values are the
  // parser's defaults.
  EXPECT_EQ(e1.maxParticles, 100);
  EXPECT_DOUBLE_EQ(e1.duration, -1);
  ASSERT_TRUE(a->texture);
  EXPECT_EQ(a->texture->data()->widthPx(), 16);
}

TEST_F(ParticlesTest, BrokenArchivesAreRefused) {
  const std::string goodDesc = R"({"format":"orv-particles","version":1,
      "atlas":{"image":"atlas.png","frames":"atlas.xml"},"emitters":["e.json"]})";
  // Builds the archive with one part spoiled at a time. An argument passed empty leaves its entry
  // out altogether, while atlas.xml is put in for every case.
  auto with = [&](std::string desc, Bytes png, std::string emitter) {
    std::vector<std::pair<std::string, Bytes>> e = {{"atlas.xml", toBytes(kAtlasXml)}};
    if (!desc.empty()) e.push_back({"effect.json", toBytes(desc)});
    if (!png.empty()) e.push_back({"atlas.png", png});
    if (!emitter.empty()) e.push_back({"e.json", toBytes(emitter)});
    return makeZip(e);
  };
  Bytes png = makePng(16, 8, 0xFFFFFF);
  struct Case {
    const char* what;
    Bytes bytes;
  };
  std::vector<Case> cases = {
      {"empty", {}},
      {"not a zip", toBytes("PK\x03\x04 definitely not an archive")},
      {"truncated zip",
       [&] {
         Bytes b = with(goodDesc, png, "{}");
         // A ZIP keeps its central directory at the end, so cutting off the second half takes the
         // list of entries away while the first bytes still look like an archive.
         b.resize(b.size() / 2);
         return b;
       }()},
      {"no descriptor", with("", png, "{}")},
      {"descriptor not JSON", with("{\"format\":", png, "{}")},
      {"wrong format", with(R"({"format":"other","version":1})", png, "{}")},
      {"wrong version", with(R"({"format":"orv-particles","version":2})", png, "{}")},
      {"no emitters",
       with(
           R"({"format":"orv-particles","version":1,"atlas":{"image":"atlas.png","frames":"atlas.xml"},"emitters":[]})",
           png, "{}")},
      {"emitter file missing", with(goodDesc, png, "")},
      {"emitter not JSON", with(goodDesc, png, "[1,")},
      {"picture missing", with(goodDesc, {}, "{}")},
      {"picture not a picture", with(goodDesc, toBytes("not a png"), "{}")},
      {"unsafe entry name", makeZip({{"../evil.json", toBytes("{}")}})},
  };
  for (const auto& c : cases) {
    std::string err;
    // For the "empty" case data() may be null with a size of 0, and the parser has to refuse that
    // like the others. Every refusal must also leave a message in err.
    EXPECT_FALSE(ParticleArchive::parse(c.bytes.data(), c.bytes.size(), &err)) << c.what;
    EXPECT_FALSE(err.empty()) << c.what;
  }
  // The good variant of the same fixture loads.
  Bytes ok = with(goodDesc, png, "{}");
  // Shows that the refusals above come from the spoiled part and not from the shared pieces. The
  // null third argument shows that asking for the message is optional.
  EXPECT_TRUE(ParticleArchive::parse(ok.data(), ok.size(), nullptr));
}

TEST_F(ParticlesTest, ArchivesAskingForTooMuchAreCappedToWhatIsDrawn) {
  // At 50 steps a second this emits 2,000 particles per step and they live 250 steps, so within
  // the 20 steps below the numbers are held down by the cap and not by particles dying.
  const std::string huge = R"({"maxParticles": 10000, "emissionRate": 100000, "lifespan": 5})";
  struct Case {
    const char* what;
    std::vector<std::string> emitters;
    const char* state;
    long particles;  // the archive's total afterwards; 0: capped
    int warmup;      // -1: shortened to the warm-up budget
  };
  const std::vector<Case> cases = {
      {"16 emitters of 10,000 warmed up 3,000 steps", std::vector<std::string>(16, huge), R"({"warmupSteps": 3000})", 0,
       -1},
      {"one emitter of 10,000", {huge}, "", 0, 0},
      {"a small effect keeps its numbers", {kSteadyEmitter, kSteadyEmitter}, R"({"warmupSteps": 500})", 80, 500},
  };
  for (const auto& c : cases) {
    Bytes b = particleArchive(c.emitters, c.state);
    std::string err;
    auto a = ParticleArchive::parse(b.data(), b.size(), &err);
    ASSERT_TRUE(a) << c.what << ": " << err;
    long total = 0;
    for (const auto& e : a->emitters) total += e.maxParticles;
    if (c.particles) {
      EXPECT_EQ(total, c.particles) << c.what;
    } else {
      // Each emitter keeps its share, rounded down.
      EXPECT_LE(total, ParticleArchive::MAX_PARTICLES) << c.what;
      // Rounding down costs each emitter less than one particle, so 16 emitters together end less
      // than 16 below the cap. With a single emitter the two bounds leave only the cap itself.
      EXPECT_GT(total, ParticleArchive::MAX_PARTICLES - static_cast<long>(c.emitters.size())) << c.what;
    }
    if (c.warmup >= 0) {
      EXPECT_EQ(a->warmupSteps, c.warmup) << c.what;
    } else {
      // The budget counts particles times steps, so the steps allowed shrink as the total grows.
      // The small effect needs 80 × 500 = 40,000 such units and keeps its 500 steps.
      EXPECT_EQ(a->warmupSteps, ParticleArchive::MAX_WARMUP_WORK / total) << c.what;
    }
    // Making the effect runs the warm-up; stepping it never holds more than the cap.
    ParticleEffect effect(a);
    for (int i = 0; i < 20; ++i) effect.step();
    EXPECT_LE(effect.particleCount(), static_cast<std::size_t>(ParticleArchive::MAX_PARTICLES)) << c.what;
  }
}

TEST_F(ParticlesTest, ZipEntryNamesAreConfined) {
  // Names that climb out, start at the root, use a backslash or are empty are refused.
  for (const char* bad : {"../a", "a/../b", "/abs", "a\\b", "..", ""}) EXPECT_FALSE(ZipArchive::isSafeName(bad)) << bad;
  // Dots are harmful only as a whole path segment: "..a" and "a..b/c" contain two dots but no ".."
  // segment, so a plain substring search would wrongly refuse them.
  for (const char* good : {"a", "a/b.json", "..a", "a..b/c"}) EXPECT_TRUE(ZipArchive::isSafeName(good)) << good;
}

TEST_F(ParticlesTest, LoaderCompletesLaterNeverWithinTheRequest) {
  ParticleLoader loader;
  int calls = 0;
  bool result = false;
  loader.load(particleArchive({kSteadyEmitter}), [&](bool ok) {
    ++calls;
    result = ok;
  });
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(loader.isLoading());
  // Until the completion has run there is nothing to build from, so the result is null and a
  // caller has to wait for its callback.
  EXPECT_FALSE(loader.createEffect());
  nextFrame();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(result);
  auto effect = loader.createEffect();
  ASSERT_TRUE(effect);
  EXPECT_EQ(effect->emitters().size(), 1u);
  // A second pass proves that the completion is a one-shot and does not stay in the timers.
  nextFrame();
  EXPECT_EQ(calls, 1);

  // A broken archive is reported as failure, also later.
  ParticleLoader bad;
  int badCalls = 0;
  bad.load(toBytes("garbage"), [&](bool ok) {
    ++badCalls;
    result = ok;
  });
  EXPECT_EQ(badCalls, 0);
  nextFrame();
  EXPECT_EQ(badCalls, 1);
  // The variable still held true from the good archive, so false can only have come from this
  // callback.
  EXPECT_FALSE(result);
  EXPECT_FALSE(bad.error().empty());
  EXPECT_FALSE(bad.createEffect());
}

TEST_F(ParticlesTest, DisposedOrDestroyedLoaderNeverReports) {
  int calls = 0;
  ParticleLoader disposed;
  disposed.load(particleArchive({kSteadyEmitter}), [&](bool) { ++calls; });
  disposed.dispose();
  // Disposing twice must be harmless.
  disposed.dispose();
  {
    // This loader dies at the end of the block with its completion still pending. The destructor
    // has to withdraw it, or the next pass of the timers would call into a dead object.
    ParticleLoader gone;
    gone.load(particleArchive({kSteadyEmitter}), [&](bool) { ++calls; });
  }
  // A newer load supersedes the older one: one report, for the newer.
  ParticleLoader twice;
  int first = 0, second = 0;
  twice.load(particleArchive({kSteadyEmitter}), [&](bool) { ++first; });
  twice.load(particleArchive({kSteadyEmitter}), [&](bool) { ++second; });
  nextFrame();
  // The extra pass would catch a report that came one frame late.
  nextFrame();
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  EXPECT_FALSE(disposed.isLoaded());
}

TEST_F(ParticlesTest, LoaderMayDisposeItselfInItsCompletion) {
  auto loader = std::make_unique<ParticleLoader>();
  bool ran = false;
  loader->load(particleArchive({kSteadyEmitter}), [&](bool ok) {
    ran = ok;
    // This runs inside the loader's own completion, so the loader must cope with its state being
    // cleared before the callback returns. The check below also requires that it does not mark
    // itself loaded afterwards.
    loader->dispose();
  });
  nextFrame();
  EXPECT_TRUE(ran);
  EXPECT_FALSE(loader->isLoaded());
}

TEST_F(ParticlesTest, StepsEmitAtTheRateMoveAndExpire) {
  auto a = parse(particleArchive({kSteadyEmitter}));
  ParticleEffect fx(a);
  EXPECT_EQ(fx.particleCount(), 0u);
  fx.step();
  ASSERT_EQ(fx.particleCount(), 1u);  // 50/s × 1/50 s
  // A copy, because the next step moves this particle and may reallocate the list. It sits exactly
  // on the emitter's position: a particle does not move in the step that creates it.
  const Particle first = fx.emitters()[0].particles()[0];
  EXPECT_FLOAT_EQ(first.x, 10);
  EXPECT_FLOAT_EQ(first.y, 20);
  fx.step();
  EXPECT_EQ(fx.particleCount(), 2u);
  // The oldest particle moved 2 points right (100 points/s × 1/50 s) and shrank towards 4.
  const auto& ps = fx.emitters()[0].particles();
  EXPECT_NEAR(ps[0].x, 12, 1e-4);
  EXPECT_NEAR(ps[0].y, 20, 1e-4);
  EXPECT_LT(ps[0].size, 8);
  for (int i = 0; i < 8; ++i) fx.step();
  EXPECT_EQ(fx.particleCount(), 10u);
  // Capped at maxParticles 40, then the oldest die after 1 s (50 steps).
  for (int i = 0; i < 100; ++i) fx.step();
  EXPECT_LE(fx.particleCount(), 40u);
  EXPECT_GE(fx.particleCount(), 39u);
  for (const auto& p : fx.emitters()[0].particles()) {
    EXPECT_LT(p.age, p.life);
    EXPECT_GE(p.x, 10);
    // The farthest a particle can get: start at 10, plus 100 points/s for its whole life of 1 s,
    // which is 110.
    EXPECT_LE(p.x, 10 + 100 * 1.0 + 1e-3);
  }
}

TEST_F(ParticlesTest, DurationGravityAndRadialAcceleration) {
  auto a = parse(particleArchive({
      R"({"emissionRate": 50, "lifespan": 0.5, "duration": 0.1, "gravity": {"x": 0, "y": 100}})",
      R"({"emissionRate": 50, "lifespan": 2, "positionVariance": {"x": 20, "y": 0}, "radialAcceleration": 100})",
  }));
  ParticleEffect fx(a);
  // At 1/50 s per step the 0.1 s of emission last five steps, and 50 particles/s give one in each.
  for (int i = 0; i < 5; ++i) fx.step();
  EXPECT_EQ(fx.emitters()[0].particleCount(), 5u);
  for (int i = 0; i < 5; ++i) fx.step();
  EXPECT_EQ(fx.emitters()[0].particleCount(), 5u);  // the 0.1 s of emission are over
  // Falling: speed grows downwards by 100 × 1/50 per step.
  const auto& falling = fx.emitters()[0].particles();
  for (const auto& p : falling) EXPECT_GT(p.vy, 0);
  // The last particle was born in step five and lives 0.5 s, or 25 steps, so by step 40 they are
  // all gone.
  for (int i = 0; i < 30; ++i) fx.step();
  EXPECT_EQ(fx.emitters()[0].particleCount(), 0u);  // all died, none new
  // Radial: every particle moves away from the emitter's position along x.
  for (const auto& p : fx.emitters()[1].particles()) {
    // Newborn particles have not been accelerated yet, and close to the centre the outward
    // direction is too sensitive to rounding to test. The position varies only along x, so the
    // pull has no y part and vy stays 0.
    if (p.age > 0 && std::abs(p.x) > 0.5f) {
      EXPECT_EQ(p.vx > 0, p.x > 0);
      EXPECT_FLOAT_EQ(p.vy, 0);
    }
  }
}

TEST_F(ParticlesTest, InstancesOfOneArchiveRunAlikeAndWarmUpFromTheSavedState) {
  auto a = parse(particleArchive({R"({"emissionRate": 30, "speed": 50, "speedVariance": 40, "angleVariance": 180})"},
                                 R"({"seed": 7, "warmupSteps": 25})"));
  EXPECT_EQ(a->seed, 7u);
  // Both effects take seed 7 from the shared archive but must keep their own random state. If they
  // drew from one generator, the alternating steps below would give them different numbers and
  // their particles would drift apart.
  ParticleEffect one(a), two(a);
  // 25 warm-up steps at 30/50 of a particle each come to about 15. They are not counted as steps,
  // so stepCount still starts at 0.
  EXPECT_GT(one.particleCount(), 10u);  // warmed up before the first step
  EXPECT_EQ(one.stepCount(), 0u);
  for (int i = 0; i < 10; ++i) {
    one.step();
    two.step();
  }
  ASSERT_EQ(one.particleCount(), two.particleCount());
  for (std::size_t i = 0; i < one.particleCount(); ++i) {
    EXPECT_FLOAT_EQ(one.emitters()[0].particles()[i].x, two.emitters()[0].particles()[i].x);
    EXPECT_FLOAT_EQ(one.emitters()[0].particles()[i].y, two.emitters()[0].particles()[i].y);
  }
  // Different positions: the particles spread.
  const auto& ps = one.emitters()[0].particles();
  EXPECT_NE(ps.front().x, ps.back().x);
}

TEST_F(ParticlesTest, StopStartAndDestroy) {
  auto a = parse(particleArchive({kSteadyEmitter}));
  ParticleEffect fx(a);
  fx.stop();
  for (int i = 0; i < 5; ++i) fx.step();
  EXPECT_EQ(fx.particleCount(), 0u);
  fx.start();
  fx.step();
  // One particle and not six: the five steps spent stopped leave no backlog to catch up on.
  EXPECT_EQ(fx.particleCount(), 1u);
  fx.destroy();
  fx.destroy();
  // Stepping a destroyed effect must do nothing, since its owner may still be running for a frame.
  fx.step();
  EXPECT_EQ(fx.particleCount(), 0u);
  EXPECT_TRUE(fx.isDestroyed());
}

TEST_F(ParticlesTest, PlayerDrawsOneQuadPerParticleInOneBatchPerBlendMode) {
  auto a = parse(particleArchive({kSteadyEmitter, R"({"emissionRate": 50, "blendMode": "additive"})"}));
  auto root = make<Sprite>();
  auto container = make<Sprite>();
  root->addChild(container);
  ParticlePlayer player;
  player.setEffect(std::make_shared<ParticleEffect>(a));
  player.setRenderTarget(container);
  // The player puts a single child into the container, whatever the number of emitters, and detach
  // takes it out again.
  ASSERT_EQ(container->numChildren(), 1);

  Painter painter;
  painter.renderFrame(*root, 0, 100, 100, 100, 100);
  EXPECT_EQ(painter.quadCount(), 0);  // nothing before the first step
  player.advance(0);
  player.advance(10);
  painter.renderFrame(*root, 0, 100, 100, 100, 100);
  // Ten steps of one particle for each of the two emitters; the call with 0 ran no step.
  EXPECT_EQ(painter.quadCount(), 20);
  EXPECT_EQ(painter.drawCount(), 2);

  // As an animatable: one step per call whatever the time.
  player.advanceTime(5.0);
  // Five seconds would be 250 steps if time counted. One step adds one particle per emitter, from
  // 20 to 22.
  EXPECT_EQ(player.effect()->particleCount(), 22u);

  // The renderer's capacity caps what one effect draws.
  ParticleRenderer::init(1, 5);
  painter.renderFrame(*root, 0, 100, 100, 100, 100);
  EXPECT_EQ(painter.quadCount(), 5);
  // Raised again because the limit would otherwise carry over into later tests.
  ParticleRenderer::init(6, 500);

  // After the effect is destroyed and the player detached nothing is drawn there.
  player.effect()->destroy();
  // The player still holds the destroyed effect here, and advancing it has to be harmless.
  player.advance(0);
  player.detach();
  EXPECT_EQ(container->numChildren(), 0);
  painter.renderFrame(*root, 0, 100, 100, 100, 100);
  EXPECT_EQ(painter.quadCount(), 0);
}

TEST_F(ParticlesTest, QuadsSitOnTheParticlesWithTheirColour) {
  auto a = parse(particleArchive({kSteadyEmitter}));
  auto root = make<Sprite>();
  auto container = make<Sprite>();
  container->setPosition(100, 50);
  root->addChild(container);
  ParticlePlayer player;
  player.setEffect(std::make_shared<ParticleEffect>(a));
  player.setRenderTarget(container);
  // A single step leaves one particle of age 0, still at its full start size and exact position.
  player.advance(1);
  CapturingBackend backend;
  Painter painter(&backend);
  painter.renderFrame(*root, 0, 300, 300, 300, 300);
  ASSERT_EQ(backend.draws.size(), 1u);
  EXPECT_EQ(backend.blends[0], BlendMode::Normal);
  const auto& v = backend.draws[0];
  ASSERT_EQ(v.size(), 4u);
  // The 8-point dot centred on (10, 20) in the container at (100, 50).
  EXPECT_NEAR(v[0].x, 106, 1e-3);
  // The first vertex is the top left corner and the last the bottom right: x runs from 100 + 10 −
  // 4 = 106 to 114, and y from 50 + 20 − 4 = 66 to 74.
  EXPECT_NEAR(v[0].y, 66, 1e-3);
  EXPECT_NEAR(v[3].x, 114, 1e-3);
  EXPECT_NEAR(v[3].y, 74, 1e-3);
  EXPECT_FLOAT_EQ(v[3].u, 0.5f);
  // Orange, opaque, premultiplied: r=255 g=128 b=0 a=255.
  EXPECT_EQ(v[0].rgba & 0xFF, 255u);
  // Red is in the lowest byte and alpha in the highest. Half of 255 is 127.5, so the tolerance
  // accepts rounding either way.
  EXPECT_NEAR(static_cast<int>((v[0].rgba >> 8) & 0xFF), 128, 1);
  EXPECT_EQ((v[0].rgba >> 16) & 0xFF, 0u);
  EXPECT_EQ(v[0].rgba >> 24, 255u);
}

}  // namespace
}  // namespace orv::platform::testing
