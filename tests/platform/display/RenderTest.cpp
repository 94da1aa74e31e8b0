// What the display objects hand the painter: vertices in stage space, batching, clipping and the
// cached batches of a flattened sprite.
#include <gtest/gtest.h>

#include <vector>

#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/render/Painter.h"
#include "platform/render/RenderBackend.h"

using namespace orv::platform;

namespace {

// The tests render a small stage through a real Painter into a backend that records each draw call
// instead of drawing it. A test builds a display tree, calls frame() and then reads the recorded
// vertices, texture and clip, or the painter's own counts. The record is cleared when a frame
// begins, so it holds the latest frame only. Each quad gives four vertices, top-left first and
// bottom-right last, so vertex 4 is the top-left of a batch's second quad.
struct Draw {
  std::vector<BatchVertex> verts;
  TexturePtr texture;
  std::optional<Rectangle> clip;
};

class RecordingBackend : public RenderBackend {
 public:
  std::vector<Draw> draws;
  void beginFrame(std::uint32_t, double, double, int, int) override { draws.clear(); }
  void draw(const std::vector<BatchVertex>& verts, const TexturePtr& texture, bool, BlendMode, const ColorMatrixFilter*,
            const std::optional<Rectangle>& clip) override {
    draws.push_back({verts, texture, clip});
  }
  void endFrame() override {}
  std::vector<std::uint8_t> readPixels(int& w, int& h) override {
    w = h = 0;
    return {};
  }
};

// The backend must stay declared before the painter, which takes its address: members are built in
// this order and destroyed in reverse, so the backend outlives the painter.
struct Scene {
  RecordingBackend backend;
  Painter painter{&backend};
  StagePtr stage = make<Stage>(200, 200);
  void frame() { painter.renderFrame(*stage, 0, 200, 200, 200, 200); }
};

void expectCorner(const BatchVertex& v, double x, double y, const char* what) {
  EXPECT_NEAR(v.x, x, 1e-4) << what;
  EXPECT_NEAR(v.y, y, 1e-4) << what;
}

}  // namespace

TEST(Render, TrimmedImageDrawsItsRegionAtItsPlaceInTheFrame) {
  Scene s;
  auto atlas = Texture::fromColor(64, 64, 0xFFFFFFFF);
  // A 10x8 region of a picture that was 20x16 before trimming, cut 4 from the left, 3 from the top.
  auto tex = Texture::fromTexture(atlas, Rectangle(16, 32, 10, 8), Rectangle(-4, -3, 20, 16));
  auto img = make<Image>(tex);
  // The size is that of the untrimmed frame, 20x16, not of the 10x8 region that is drawn.
  EXPECT_EQ(img->width(), 20);
  EXPECT_EQ(img->height(), 16);
  img->setPosition(100, 50);
  img->setScale(2);
  s.stage->addChild(img);
  s.frame();
  ASSERT_EQ(s.backend.draws.size(), 1u);
  const auto& v = s.backend.draws[0].verts;
  ASSERT_EQ(v.size(), 4u);
  // The trimmed margins scale with the image: 4 and 3 become 8 and 6, and the 10x8 region becomes
  // 20x16. The corners are (108, 56) and (128, 72).
  expectCorner(v[0], 100 + 8, 50 + 6, "top-left");
  expectCorner(v[3], 100 + 8 + 20, 50 + 6 + 16, "bottom-right");
  // Texture coordinates are fractions of the whole atlas: the left edge is 16/64 and the bottom
  // edge (32 + 8)/64.
  EXPECT_NEAR(v[0].u, 16.0 / 64, 1e-6);
  EXPECT_NEAR(v[3].v, 40.0 / 64, 1e-6);
}

TEST(Render, ImagesOfOneAtlasAreOneDrawCallAndAlphaReachesTheVertices) {
  Scene s;
  auto atlas = Texture::fromColor(64, 64, 0xFFFFFFFF);
  auto layer = make<Sprite>();
  s.stage->addChild(layer);
  // Each image has its own region texture, but they all share the atlas, and that is what lets
  // them join one batch. The column wraps every 8 images to stay within the 64 wide atlas.
  for (int i = 0; i < 50; ++i) {
    auto img = make<Image>(Texture::fromTexture(atlas, Rectangle(i % 8 * 8, 0, 8, 8)));
    img->setX(i);
    layer->addChild(img);
  }
  layer->setAlpha(0.5);
  s.frame();
  EXPECT_EQ(s.painter.drawCount(), 1);
  EXPECT_EQ(s.painter.quadCount(), 50);
  // Alpha is the top byte. Half of 255 is 127.5, so the tolerance of 1 accepts rounding either
  // way.
  EXPECT_NEAR((s.backend.draws[0].verts[0].rgba >> 24) & 0xFF, 128, 1);

  auto quad = make<Quad>(5, 5, 0xFF0000);  // untextured: its own batch
  // Drawing order must hold, so the quad in the middle splits the images into 25 before and 25
  // after, which makes three draws.
  layer->addChildAt(quad, 25);
  s.frame();
  EXPECT_EQ(s.painter.drawCount(), 3);
  // Red, premultiplied by half alpha, in r,g,b,a memory order.
  EXPECT_NEAR(s.backend.draws[1].verts[0].rgba & 0xFF, 128, 1);
  EXPECT_EQ((s.backend.draws[1].verts[0].rgba >> 8) & 0xFFFF, 0u);
}

TEST(Render, InvisibleAndTransparentObjectsDrawNothing) {
  Scene s;
  // Each quad is hidden in a different way: by its flag, by zero alpha and by a scale that leaves
  // it no area.
  auto a = make<Quad>(5, 5), b = make<Quad>(5, 5), c = make<Quad>(5, 5);
  s.stage->addChild(a);
  s.stage->addChild(b);
  s.stage->addChild(c);
  a->setVisible(false);
  b->setAlpha(0);
  c->setScaleY(0);
  s.frame();
  EXPECT_EQ(s.painter.quadCount(), 0);
}

TEST(Render, ClipRectGoesToTheBackendInStageSpace) {
  Scene s;
  auto clipped = make<Sprite>();
  clipped->setPosition(20, 30);
  clipped->setScale(2);
  clipped->setClipRect(Rectangle(5, 5, 10, 10));
  clipped->addChild(make<Quad>(50, 50));
  s.stage->addChild(clipped);
  s.stage->addChild(make<Quad>(5, 5));  // after the sprite: unclipped again
  s.frame();
  // Both quads are untextured, yet they cannot share a batch because their clips differ.
  ASSERT_EQ(s.backend.draws.size(), 2u);
  ASSERT_TRUE(s.backend.draws[0].clip.has_value());
  // The clip rectangle is given in the sprite's own coordinates: 20 + 5 * 2 = 30, 30 + 5 * 2 = 40,
  // and the side 10 * 2 = 20.
  EXPECT_EQ(*s.backend.draws[0].clip, Rectangle(30, 40, 20, 20));
  EXPECT_FALSE(s.backend.draws[1].clip.has_value());
}

TEST(Render, FlattenedSpriteReplaysItsCacheUntilUnflattened) {
  Scene s;
  auto atlas = Texture::fromColor(64, 64, 0xFFFFFFFF);
  auto group = make<Sprite>();
  auto a = make<Image>(Texture::fromTexture(atlas, Rectangle(0, 0, 8, 8)));
  auto b = make<Image>(Texture::fromTexture(atlas, Rectangle(8, 0, 8, 8)));
  b->setX(10);
  group->addChild(a);
  group->addChild(b);
  group->setPosition(50, 50);
  s.stage->addChild(group);

  group->flatten();
  s.frame();  // records and draws
  ASSERT_EQ(s.backend.draws.size(), 1u);
  // The vertices of a come first, so vertex 4 belongs to b: 50 from the group plus its own 10.
  expectCorner(s.backend.draws[0].verts[4], 60, 50, "b on the first flattened frame");

  b->setX(30);                 // not seen while flattened
  group->setPosition(0, 100);  // the sprite's own transform still applies
  group->setAlpha(0.5);
  s.frame();
  ASSERT_EQ(s.backend.draws.size(), 1u);
  // The cache still holds b at 10, and the group now adds (0, 100). Its new alpha also reaches the
  // cached vertices.
  expectCorner(s.backend.draws[0].verts[4], 10, 100, "b from the cache");
  EXPECT_NEAR((s.backend.draws[0].verts[4].rgba >> 24) & 0xFF, 128, 1);

  group->flatten();  // flattening again takes the change in
  s.frame();
  expectCorner(s.backend.draws[0].verts[4], 30, 100, "b after re-flattening");

  b->setX(40);
  // No further flatten() is needed for the move to 40 to show, since the children are drawn
  // directly again.
  group->unflatten();
  s.frame();
  expectCorner(s.backend.draws[0].verts[4], 40, 100, "b live again");
}
