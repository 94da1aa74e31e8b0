// Pixel checks of rendered scenes: position, rotation, alpha, colour matrix, clipping, textures.
#include <limits>
#include <numbers>

#include "RenderFixture.h"
#include "platform/display/ColorMatrixFilter.h"
#include "platform/display/Image.h"
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

namespace orv::platform::testing {
namespace {

TexturePtr fourColours() {
  // 2×2 premultiplied pixels: red, green / blue, half-transparent white.
  std::vector<std::uint8_t> px = {255, 0, 0,   255, 0,   255, 0,   255,  //
                                  0,   0, 255, 255, 128, 128, 128, 128};
  return Texture::fromData(std::make_shared<TextureData>(2, 2, std::move(px)));
}

TEST_F(RenderFixture, ClearColourAndQuadPosition) {
  app_->setBackgroundColor(0x102030);
  auto q = make<Quad>(20, 10, 0xFF0000);
  q->setPosition(30, 40);
  stage().addChild(q);
  draw();
  EXPECT_RGB_NEAR(rgb(5, 5), 0x10, 0x20, 0x30);
  EXPECT_RGB_NEAR(rgb(31, 41), 255, 0, 0);
  EXPECT_RGB_NEAR(rgb(48, 48), 255, 0, 0);
  EXPECT_RGB_NEAR(rgb(51, 45), 0x10, 0x20, 0x30);  // right of it
  EXPECT_RGB_NEAR(rgb(40, 51), 0x10, 0x20, 0x30);  // below it: rows are top-down
  EXPECT_RGB_NEAR(rgb(40, 38), 0x10, 0x20, 0x30);  // above it
}

TEST_F(RenderFixture, RotatedQuadAroundPivotAndVertexColours) {
  auto q = make<Quad>(40, 40, 0xFFFFFF);
  q->setPivotX(20);
  q->setPivotY(20);
  q->setPosition(50, 40);
  q->setRotation(std::numbers::pi / 4);  // a diamond: its corners point up, down, left, right
  stage().addChild(q);
  draw();
  EXPECT_RGB_NEAR(rgb(50, 40), 255, 255, 255);
  EXPECT_RGB_NEAR(rgb(50, 13), 255, 255, 255);  // the top point reaches 40 - 28.3
  EXPECT_RGB_NEAR(rgb(33, 24), 0, 0, 0);        // where the unrotated corner would be
  EXPECT_RGB_NEAR(rgb(67, 57), 0, 0, 0);
}

TEST_F(RenderFixture, AlphaMultipliesDownTheTreeAndBlends) {
  app_->setBackgroundColor(0x0000FF);
  auto parent = make<Sprite>();
  parent->setAlpha(0.5);
  auto q = make<Quad>(40, 40, 0xFF0000);
  q->setAlpha(0.5);  // 0.25 in all
  parent->addChild(q);
  stage().addChild(parent);
  auto half = make<Quad>(40, 40, 0xFFFFFF);
  half->setPosition(50, 0);
  half->setAlpha(0.5);
  stage().addChild(half);
  draw();
  EXPECT_RGB_NEAR(rgb(10, 10), 64, 0, 191);
  EXPECT_RGB_NEAR(rgb(70, 10), 128, 128, 255);
}

TEST_F(RenderFixture, ColourMatrixTintAndSaturationApplyToTheSubtree) {
  auto tinted = make<Sprite>();
  auto tint = std::make_shared<ColorMatrixFilter>();
  tint->tint(0x00FF00);
  tinted->setFilter(tint);
  auto a = make<Quad>(20, 20, 0xFF0000);
  tinted->addChild(a);
  auto inner = make<Sprite>();  // the nearest filter wins
  auto grey = std::make_shared<ColorMatrixFilter>();
  grey->adjustSaturation(-1);
  inner->setFilter(grey);
  auto b = make<Quad>(20, 20, 0xFF0000);
  inner->addChild(b);
  inner->setX(30);
  tinted->addChild(inner);
  stage().addChild(tinted);
  auto plain = make<Quad>(20, 20, 0xFF0000);
  plain->setX(60);
  stage().addChild(plain);
  // Tint keeps alpha: a half-transparent tinted quad shows half green.
  auto faded = make<Quad>(20, 20, 0xFF0000);
  faded->setPosition(0, 40);
  faded->setAlpha(0.5);
  tinted->addChild(faded);
  draw();
  EXPECT_RGB_NEAR(rgb(10, 10), 0, 255, 0);
  EXPECT_RGB_NEAR(rgb(40, 10), 76, 76, 76);  // luminance of pure red
  EXPECT_RGB_NEAR(rgb(70, 10), 255, 0, 0);
  EXPECT_RGB_NEAR(rgb(10, 50), 0, 128, 0);
}

TEST_F(RenderFixture, ScissorClipIntersectsAndUsesBoundsWhenRotated) {
  auto outer = make<Sprite>();
  outer->setPosition(10, 10);
  outer->setClipRect(Rectangle(0, 0, 40, 40));
  auto inner = make<Sprite>();
  inner->setClipRect(Rectangle(20, 20, 60, 60));  // intersected: 30..50 in stage space
  auto q = make<Quad>(100, 100, 0xFFFFFF);
  q->setPosition(-10, -10);
  inner->addChild(q);
  outer->addChild(inner);
  stage().addChild(outer);
  // A rotated clip clips to its bounding box.
  auto rot = make<Sprite>();
  rot->setPosition(80, 20);
  rot->setRotation(std::numbers::pi / 4);
  rot->setClipRect(Rectangle(-5, -5, 10, 10));  // bounding box ±7.07 around (80, 20)
  auto big = make<Quad>(60, 60, 0x00FF00);
  big->setPosition(-30, -30);
  rot->addChild(big);
  stage().addChild(rot);
  draw();
  EXPECT_RGB_NEAR(rgb(35, 35), 255, 255, 255);
  EXPECT_RGB_NEAR(rgb(48, 48), 255, 255, 255);
  EXPECT_RGB_NEAR(rgb(25, 25), 0, 0, 0);
  EXPECT_RGB_NEAR(rgb(52, 40), 0, 0, 0);
  EXPECT_RGB_NEAR(rgb(74, 14), 0, 255, 0);  // inside the box, outside the rotated square
  EXPECT_RGB_NEAR(rgb(90, 20), 0, 0, 0);
  EXPECT_RGB_NEAR(rgb(80, 30), 0, 0, 0);
}

// Clip rectangles far beyond the screen, or made of NaN by a broken transform, reach the
// scissor box: the first clips nothing away, the second draws nothing, neither misbehaves.
TEST_F(RenderFixture, ClipRectsBeyondTheScreenOrNotANumber) {
  struct Case {
    const char* name;
    Rectangle clip;
    bool drawn;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {"huge", Rectangle(-1e12, -1e12, 2e12, 2e12), true},
      {"huge right part", Rectangle(50, -1e15, 1e15, 2e15), true},
      {"far away", Rectangle(1e12, 1e12, 10, 10), false},
      {"nan", Rectangle(nan, nan, nan, nan), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    stage().removeChildren(0, -1, true);
    auto clipped = make<Sprite>();
    clipped->setClipRect(c.clip);
    clipped->addChild(make<Quad>(W, H, 0xFFFFFF));
    stage().addChild(clipped);
    draw();
    const int v = c.drawn ? 255 : 0;
    EXPECT_RGB_NEAR(rgb(75, 40), v, v, v);
  }
}

TEST_F(RenderFixture, TexturedImagesRegionsAndPremultipliedAlpha) {
  app_->setBackgroundColor(0x000000);
  auto tex = fourColours();
  auto img = make<Image>(tex);
  img->smoothing = false;
  img->setScale(20);  // 40×40
  stage().addChild(img);
  // The bottom-left pixel of the picture alone, through a region.
  auto blue = make<Image>(Texture::fromTexture(tex, Rectangle(0, 1, 1, 1)));
  blue->smoothing = false;
  blue->setPosition(60, 0);
  blue->setScale(20);
  stage().addChild(blue);
  draw();
  EXPECT_RGB_NEAR(rgb(10, 10), 255, 0, 0);
  EXPECT_RGB_NEAR(rgb(30, 10), 0, 255, 0);
  EXPECT_RGB_NEAR(rgb(10, 30), 0, 0, 255);
  EXPECT_RGB_NEAR(rgb(30, 30), 128, 128, 128);  // half white over black
  EXPECT_RGB_NEAR(rgb(70, 10), 0, 0, 255);
}

TEST_F(RenderFixture, TextureUpdatesReuploadAndDeadTexturesAreDeleted) {
  auto data = std::make_shared<TextureData>(1, 1, std::vector<std::uint8_t>{255, 0, 0, 255});
  auto img = make<Image>(Texture::fromData(data));
  img->setScale(10);
  stage().addChild(img);
  draw();
  EXPECT_RGB_NEAR(rgb(5, 5), 255, 0, 0);
  const std::size_t before = gl()->textureCount();
  EXPECT_GE(before, 1u);

  data->update(1, 1, {0, 0, 255, 255});
  draw();
  EXPECT_RGB_NEAR(rgb(5, 5), 0, 0, 255);
  EXPECT_EQ(gl()->textureCount(), before);  // same GL texture refreshed

  img->removeFromParent();
  img.reset();
  data.reset();
  draw();  // the frame's end collects the texture of the gone data
  EXPECT_EQ(gl()->textureCount(), before - 1);
}

TEST_F(RenderFixture, PicturesFromFilesLetGoOfTheirPixelsOnceUploaded) {
  // A picture read from a file drops its CPU copy after upload and keeps drawing; one made in
  // code (video frames, colours) keeps its pixels for later updates.
  auto fromFile = std::make_shared<TextureData>(1, 1, std::vector<std::uint8_t>{255, 0, 0, 255});
  fromFile->releaseAfterUpload = true;
  auto* backend = gl();
  ASSERT_NE(backend, nullptr);
  backend->releaseUploadedPictures = true;
  auto made = std::make_shared<TextureData>(1, 1, std::vector<std::uint8_t>{0, 255, 0, 255});
  auto a = make<Image>(Texture::fromData(fromFile));
  auto b = make<Image>(Texture::fromData(made));
  a->setScale(10);
  b->setScale(10);
  b->setX(20);
  stage().addChild(a);
  stage().addChild(b);
  draw();
  EXPECT_TRUE(fromFile->pixels().empty());
  EXPECT_EQ(fromFile->widthPx(), 1);
  EXPECT_EQ(made->pixels().size(), 4u);
  for (int frame = 0; frame < 2; ++frame) {
    EXPECT_RGB_NEAR(rgb(5, 5), 255, 0, 0);
    EXPECT_RGB_NEAR(rgb(25, 5), 0, 255, 0);
    draw();
  }
  backend->releaseUploadedPictures = false;
}

TEST_F(RenderFixture, FlattenedSpriteDrawsTheSameAndFollowsItsTransform) {
  auto s = make<Sprite>();
  auto a = make<Quad>(10, 10, 0xFF0000);
  auto b = make<Quad>(10, 10, 0x00FF00);
  b->setX(10);
  b->setBlendMode(BlendMode::Add);
  s->addChild(a);
  s->addChild(b);
  s->setPosition(20, 20);
  stage().addChild(s);
  s->flatten();
  draw();
  EXPECT_RGB_NEAR(rgb(25, 25), 255, 0, 0);
  EXPECT_RGB_NEAR(rgb(35, 25), 0, 255, 0);
  // Moving and fading the sprite replays the recording under the new state.
  a->setColor(0x0000FF);  // not seen until unflattened
  s->setPosition(50, 40);
  s->setAlpha(0.5);
  draw();
  EXPECT_RGB_NEAR(rgb(25, 25), 0, 0, 0);
  EXPECT_RGB_NEAR(rgb(55, 45), 128, 0, 0);
  EXPECT_RGB_NEAR(rgb(65, 45), 0, 128, 0);
  s->unflatten();
  draw();
  EXPECT_RGB_NEAR(rgb(55, 45), 0, 0, 128);
}

TEST_F(RenderFixture, ScreenshotWritesAPng) {
  stage().addChild(make<Quad>(10, 10, 0xFF0000));
  const std::string path = ::testing::TempDir() + "render_shot.png";
  std::remove(path.c_str());
  ASSERT_TRUE(app_->saveScreenshot(path));
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char sig[8] = {};
  EXPECT_EQ(std::fread(sig, 1, 8, f), 8u);
  std::fclose(f);
  EXPECT_EQ(sig[1], 'P');
  EXPECT_EQ(sig[2], 'N');
  EXPECT_EQ(sig[3], 'G');
}

}  // namespace
}  // namespace orv::platform::testing
