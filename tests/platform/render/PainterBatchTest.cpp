// Batching without a backend: what breaks a batch and what must not; recording for flattening;
// the colour-matrix arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderBackend.h"

namespace orv::platform {
namespace {

// An opaque white square of px × px pixels, four bytes each.
TexturePtr atlasOf(int px) {
  return Texture::fromData(std::make_shared<TextureData>(px, px, std::vector<std::uint8_t>(px * px * 4, 255)));
}

// Without a backend the painter still batches and counts, so no GL context is needed.
int drawsOf(Stage& stage) {
  Painter p;
  p.renderFrame(stage, 0, stage.stageWidth(), stage.stageHeight(), 100, 100);
  return p.drawCount();
}

TEST(PainterBatch, FiveThousandImagesOfOneAtlasAreOneDraw) {
  auto stage = make<Stage>(1000, 1000);
  auto atlas = atlasOf(64);
  auto layer = make<Sprite>();
  for (int i = 0; i < 5000; ++i) {
    // Different regions, positions, rotations and alphas of the same picture.
    auto img = make<Image>(Texture::fromTexture(atlas, Rectangle((i % 8) * 8, (i / 8 % 8) * 8, 8, 8)));
    // A hundred images to a row, 10 points apart: the last, i = 4999, is placed at (990, 490), so
    // every position lies on the 1000 × 1000 stage.
    img->setPosition(i % 100 * 10, i / 100 * 10);
    img->setRotation(i * 0.01);
    img->setAlpha(0.5 + (i % 2) * 0.5);
    layer->addChild(img);
  }
  stage->addChild(layer);
  Painter p;
  p.renderFrame(*stage, 0, 1000, 1000, 100, 100);
  // A single draw is possible only if position, rotation, region and alpha all travel in the
  // vertices and none of them is batch state.
  EXPECT_EQ(p.drawCount(), 1);
  EXPECT_EQ(p.quadCount(), 5000);
}

TEST(PainterBatch, StateChangesBreakBatches) {
  struct Case {
    const char* what;
    std::function<void(Image&)> change;
    int draws;
  };
  auto other = atlasOf(4);
  auto filter = std::make_shared<ColorMatrixFilter>();
  std::vector<Case> cases = {
      {"nothing", [](Image&) {}, 1},
      {"other texture", [&](Image& i) { i.setTexture(other); }, 3},
      {"blend mode", [](Image& i) { i.setBlendMode(BlendMode::Add); }, 3},
      {"explicit normal blend", [](Image& i) { i.setBlendMode(BlendMode::Normal); }, 1},
      {"filter", [&](Image& i) { i.setFilter(filter); }, 3},
      {"smoothing", [](Image& i) { i.smoothing = false; }, 3},
      {"invisible", [](Image& i) { i.setVisible(false); }, 1},
  };
  for (const auto& c : cases) {
    auto stage = make<Stage>(100, 100);
    auto atlas = atlasOf(8);
    std::vector<ImagePtr> imgs;
    for (int i = 0; i < 3; ++i) {
      imgs.push_back(make<Image>(atlas));
      stage->addChild(imgs.back());
    }
    // Paint order must hold, so the first and third images cannot be joined across a differing
    // middle one: that makes three draws. An invisible one adds nothing, and its neighbours meet
    // in one batch. Setting Normal explicitly equals what the default comes to here, so it does
    // not split either.
    c.change(*imgs[1]);  // the middle one differs
    EXPECT_EQ(drawsOf(*stage), c.draws) << c.what;
  }
}

TEST(PainterBatch, ClipsBreakBatchesOnlyWhenTheyDiffer) {
  auto stage = make<Stage>(100, 100);
  auto atlas = atlasOf(8);
  auto clipped = make<Sprite>();
  clipped->setClipRect(Rectangle(0, 0, 50, 50));
  clipped->addChild(make<Image>(atlas));
  clipped->addChild(make<Image>(atlas));
  stage->addChild(make<Image>(atlas));
  stage->addChild(clipped);
  // The image outside the clip is one draw, and the two inside share the same clip and make the
  // second.
  EXPECT_EQ(drawsOf(*stage), 2);
  // A clip that shows nothing draws nothing at all.
  clipped->setClipRect(Rectangle(0, 0, 0, 0));
  EXPECT_EQ(drawsOf(*stage), 1);
}

TEST(PainterBatch, VerticesAreInStageSpaceWithAlphaApplied) {
  // A backend that keeps what it is given.
  struct Capture : RenderBackend {
    std::vector<BatchVertex> verts;
    std::optional<Rectangle> clip;
    void beginFrame(std::uint32_t, double, double, int, int) override {}
    void draw(const std::vector<BatchVertex>& v, const TexturePtr&, bool, BlendMode, const ColorMatrixFilter*,
              const std::optional<Rectangle>& c) override {
      // Only the last draw is kept, which is enough for the single quad drawn here.
      verts = v;
      clip = c;
    }
    void endFrame() override {}
    std::vector<std::uint8_t> readPixels(int& w, int& h) override {
      w = h = 0;
      return {};
    }
  } cap;
  auto stage = make<Stage>(100, 100);
  auto parent = make<Sprite>();
  parent->setPosition(10, 20);
  parent->setScale(2);
  parent->setAlpha(0.5);
  parent->setClipRect(Rectangle(0, 0, 10, 5));
  auto q = make<Quad>(4, 3, 0xFFFFFF);
  q->setX(1);
  parent->addChild(q);
  stage->addChild(parent);
  Painter p(&cap);
  p.renderFrame(*stage, 0, 100, 100, 100, 100);
  ASSERT_EQ(cap.verts.size(), 4u);
  EXPECT_FLOAT_EQ(cap.verts[0].x, 12);
  EXPECT_FLOAT_EQ(cap.verts[0].y, 20);
  EXPECT_FLOAT_EQ(cap.verts[3].x, 20);
  // Each corner is scaled by 2 and then moved by (10, 20). The first, at (1, 0), lands on (12,
  // 20); the opposite one, at (5, 3), lands on (20, 26).
  EXPECT_FLOAT_EQ(cap.verts[3].y, 26);
  EXPECT_NEAR(static_cast<int>(cap.verts[0].rgba >> 24), 128, 1);  // premultiplied: all four channels
  EXPECT_NEAR(static_cast<int>(cap.verts[0].rgba & 0xFF), 128, 1);
  ASSERT_TRUE(cap.clip.has_value());
  // The clip is given in the parent's own space and goes through the same transform: 10 × 5
  // becomes 20 × 10 at (10, 20).
  EXPECT_EQ(*cap.clip, Rectangle(10, 20, 20, 10));
}

TEST(PainterBatch, RecordingIsInTheSpaceCurrentAtItsStart) {
  auto stage = make<Stage>(100, 100);
  auto s = make<Sprite>();
  s->setPosition(30, 40);
  s->setAlpha(0.5);
  auto a = make<Quad>(5, 5);
  a->setX(2);
  s->addChild(a);
  auto add = make<Quad>(5, 5);
  add->setBlendMode(BlendMode::Add);
  s->addChild(add);
  stage->addChild(s);

  Painter p;
  p.pushState();
  // The sprite's space has to be current before recording begins, because vertices are recorded
  // relative to it. The surrounding push and pop put the painter's earlier state back.
  p.setStateTo(*s);
  p.beginRecording();
  // The qualified call runs the container's version directly, with no virtual dispatch to an
  // override.
  s->DisplayObjectContainer::render(p);
  auto batches = p.endRecording();
  p.popState();
  ASSERT_EQ(batches.size(), 2u);
  // In stage space this would be 30 + 2 = 32.
  EXPECT_FLOAT_EQ(batches[0]->vertices()[0].x, 2);         // the sprite's own space
  EXPECT_EQ(batches[0]->vertices()[0].rgba, 0xFFFFFFFFu);  // its alpha is applied at replay
  // A quad with no mode of its own stays Auto in the recording and is not resolved to Normal. The
  // one set to Add therefore needs a batch of its own.
  EXPECT_EQ(batches[0]->blendMode(), BlendMode::Auto);
  EXPECT_EQ(batches[1]->blendMode(), BlendMode::Add);
  EXPECT_EQ(p.drawCount(), 0);  // nothing reached the screen
}

TEST(ColorMatrix, MatrixArithmetic) {
  struct Case {
    const char* what;
    std::function<void(ColorMatrixFilter&)> setup;
    std::array<float, 4> in, out;
  };
  // Channels are red, green, blue and alpha from 0 to 1. Fully desaturated red leaves its luma
  // weight, 0.299, in each colour channel; half tint mixes blue and red equally into (0.5, 0,
  // 0.5); brightness takes 0.75 to 1.25, which is clamped to 1.
  std::vector<Case> cases = {
      {"identity", [](ColorMatrixFilter&) {}, {0.2f, 0.4f, 0.6f, 0.8f}, {0.2f, 0.4f, 0.6f, 0.8f}},
      {"greyscale", [](ColorMatrixFilter& f) { f.adjustSaturation(-1); }, {1, 0, 0, 1}, {0.299f, 0.299f, 0.299f, 1}},
      {"saturation 0", [](ColorMatrixFilter& f) { f.adjustSaturation(0); }, {1, 0.5f, 0, 1}, {1, 0.5f, 0, 1}},
      {"full tint keeps alpha",
       [](ColorMatrixFilter& f) { f.tint(0x336699); },
       {1, 1, 1, 0.5f},
       {0.2f, 0.4f, 0.6f, 0.5f}},
      {"half tint", [](ColorMatrixFilter& f) { f.tint(0xFF0000, 0.5); }, {0, 0, 1, 1}, {0.5f, 0, 0.5f, 1}},
      {"invert", [](ColorMatrixFilter& f) { f.invert(); }, {1, 0.25f, 0, 1}, {0, 0.75f, 1, 1}},
      {"brightness clamps",
       [](ColorMatrixFilter& f) { f.adjustBrightness(0.5); },
       {0.75f, 0.25f, 0, 1},
       {1, 0.75f, 0.5f, 1}},
      {"contrast keeps mid-grey",
       [](ColorMatrixFilter& f) { f.adjustContrast(0.8); },
       {0.5f, 0.5f, 0.5f, 1},
       {0.5f, 0.5f, 0.5f, 1}},
      {"hue half turn of grey",
       [](ColorMatrixFilter& f) { f.adjustHue(1); },
       {0.5f, 0.5f, 0.5f, 1},
       {0.5f, 0.5f, 0.5f, 1}},
      // concat applies the later adjustment after the earlier one
      {"tint then invert",
       [](ColorMatrixFilter& f) {
         // A full tint replaces the colour, so black turns red, (1, 0, 0), and inverting gives (0,
         // 1, 1).
         f.tint(0xFF0000);
         f.invert();
       },
       {0, 0, 0, 1},
       {0, 1, 1, 1}},
      {"invert then tint",
       [](ColorMatrixFilter& f) {
         // The other way round black becomes white first, and the tint then replaces it with red.
         f.invert();
         f.tint(0xFF0000);
       },
       {0, 0, 0, 1},
       {1, 0, 0, 1}},
      {"reset",
       [](ColorMatrixFilter& f) {
         f.invert();
         f.reset();
       },
       {0.3f, 0.3f, 0.3f, 1},
       {0.3f, 0.3f, 0.3f, 1}},
      {"NaN amount is no change",
       [](ColorMatrixFilter& f) { f.adjustSaturation(std::nan("")); },
       {1, 0, 0, 1},
       {1, 0, 0, 1}},
  };
  for (const auto& c : cases) {
    ColorMatrixFilter f;
    c.setup(f);
    // A working copy, since apply changes the values in place and the case is const.
    float v[4] = {c.in[0], c.in[1], c.in[2], c.in[3]};
    f.apply(v);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(v[i], c.out[i], 1e-3) << c.what << " channel " << i;
  }
}

}  // namespace
}  // namespace orv::platform
