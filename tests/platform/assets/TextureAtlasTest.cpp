// Textures in points, atlas frame lists (pixels to points, trim frames, name order) and the
// premultiplied pixels of a loaded picture.
#include <gtest/gtest.h>

#include "TempDir.h"
#include "platform/assets/AssetManager.h"

using namespace orv::platform;

namespace {

// 64 × 32 pixels at the factor 2: 32 × 16 points.
TexturePtr page() { return Texture::fromColor(32, 16, 0xFFFFFFFF, 2); }

// Numbers here are pixels of the 64 × 32 page. walk_0002 stands before walk_0001, so document
// order and name order differ, and idle carries a trim frame whose negative offsets place the
// region 2 and 4 pixels inside the untrimmed picture.
const char* kAtlas = R"(<?xml version="1.0" encoding="utf-8"?>
<TextureAtlas imagePath="hero.png">
  <SubTexture name="walk_0002" x="16" y="0" width="16" height="16"/>
  <SubTexture name="idle" x="32" y="16" width="20" height="10" frameX="-2" frameY="-4" frameWidth="24" frameHeight="18"/>
  <SubTexture name="walk_0001" x="0" y="0" width="16" height="16"/>
  <SubTexture name="walk_0010" x="0" y="16" width="8" height="8"/>
</TextureAtlas>)";

}  // namespace

TEST(Texture, SizesAreInPointsAndRegionsNest) {
  auto data = std::make_shared<TextureData>(64, 32, std::vector<std::uint8_t>(64 * 32 * 4, 0), 2);
  auto whole = Texture::fromData(data);
  EXPECT_DOUBLE_EQ(whole->width(), 32);
  EXPECT_DOUBLE_EQ(whole->height(), 16);
  EXPECT_DOUBLE_EQ(whole->scale(), 2);

  auto sub = Texture::fromTexture(whole, Rectangle(8, 4, 16, 8));
  // The inner rectangle is relative to sub, not to the root: 8 + 4 = 12 and 4 + 2 = 6.
  auto subsub = Texture::fromTexture(sub, Rectangle(4, 2, 8, 4));
  EXPECT_EQ(subsub->region(), Rectangle(12, 6, 8, 4));  // offsets add up in the root picture
  double u0, v0, u1, v1;
  subsub->uvRect(u0, v0, u1, v1);
  // Texture coordinates are fractions of the root's size in points; the far edge is offset plus
  // size, (12 + 8) / 32 and (6 + 4) / 16.
  EXPECT_DOUBLE_EQ(u0, 12.0 / 32);
  EXPECT_DOUBLE_EQ(v0, 6.0 / 16);
  EXPECT_DOUBLE_EQ(u1, 20.0 / 32);
  EXPECT_DOUBLE_EQ(v1, 10.0 / 16);

  auto e1 = Texture::empty(), e2 = Texture::empty();
  // Compares the pointers: both calls must hand out the same shared texture.
  EXPECT_EQ(e1, e2);
  EXPECT_EQ(e1->data()->widthPx(), 1);
  EXPECT_EQ(e1->data()->pixels()[3], 0);  // transparent

  // Pixel buffers of the wrong length are fitted to the size instead of read past their end.
  TextureData shortData(4, 4, std::vector<std::uint8_t>(3, 9), 1);
  // 4 × 4 pixels of 4 bytes each make 64, although only 3 bytes were given.
  EXPECT_EQ(shortData.pixels().size(), 64u);
}

TEST(TextureAtlas, ParsesRegionsInPointsWithTrimFramesInNameOrder) {
  auto atlas = TextureAtlas::fromXml(kAtlas, page());
  ASSERT_TRUE(atlas);

  auto idle = atlas->getTexture("idle");
  ASSERT_TRUE(idle);
  // Pixels halved by the page's factor 2: 32, 16, 20, 10 become 16, 8, 10, 5. The frame is halved
  // in the same way, from 24 × 18 to 12 × 9.
  EXPECT_EQ(idle->region(), Rectangle(16, 8, 10, 5));
  ASSERT_TRUE(idle->frame());
  EXPECT_EQ(*idle->frame(), Rectangle(-1, -2, 12, 9));
  EXPECT_DOUBLE_EQ(idle->width(), 12);  // the untrimmed size
  EXPECT_DOUBLE_EQ(idle->height(), 9);
  EXPECT_FALSE(atlas->getTexture("walk_0001")->frame());
  EXPECT_DOUBLE_EQ(atlas->getTexture("walk_0001")->width(), 8);

  // The zero-padded numbers make name order the same as frame order, so walk_0010 comes last.
  EXPECT_EQ(atlas->getNames("walk_"), (std::vector<std::string>{"walk_0001", "walk_0002", "walk_0010"}));
  auto frames = atlas->getTextures("walk_");
  ASSERT_EQ(frames.size(), 3u);
  EXPECT_EQ(frames[0], atlas->getTexture("walk_0001"));
  EXPECT_EQ(frames[2], atlas->getTexture("walk_0010"));
  EXPECT_EQ(atlas->getNames().size(), 4u);
  // The prefix is compared literally: the names go on with a 0 after walk_, so walk_1 finds none.
  EXPECT_TRUE(atlas->getNames("walk_1").empty());
  EXPECT_EQ(atlas->getTexture("nope"), nullptr);
  EXPECT_TRUE(atlas->hasTexture("idle"));
  EXPECT_FALSE(atlas->hasTexture("nope"));
  EXPECT_FALSE(atlas->hasTexture("walk_"));  // a prefix is no name
}

TEST(TextureAtlas, RejectsWhatIsNotAFrameList) {
  // Nothing at all, a list cut off inside a tag, well-formed XML with another root, and plain
  // text: each gives null.
  for (const char* xml : {"", "<TextureAtlas><SubTexture name='a'", "<font/>", "not xml at all"})
    EXPECT_EQ(TextureAtlas::fromXml(xml, page()), nullptr) << xml;
  // Missing or nonsense numbers give empty regions rather than NaN sizes.
  auto a = TextureAtlas::fromXml(R"(<TextureAtlas><SubTexture name="x" x="abc" width="-5"/></TextureAtlas>)", page());
  ASSERT_TRUE(a);
  // "abc" and the missing y and height read as 0, and the negative width is raised to 0. The entry
  // itself is kept and can still be looked up.
  EXPECT_EQ(a->getTexture("x")->region(), Rectangle(0, 0, 0, 0));
}

TEST(LoadTextureData, PremultipliesAndKeepsByteOrder) {
  orv::test::TempDir dir;
  ASSERT_TRUE(dir.writePng("p.png", 3, 2, 0x80C86432));  // a=128 r=200 g=100 b=50
  auto d = loadTextureData(dir.path("p.png"), 2);
  ASSERT_TRUE(d);
  EXPECT_EQ(d->widthPx(), 3);
  EXPECT_EQ(d->heightPx(), 2);
  EXPECT_DOUBLE_EQ(d->scale(), 2);
  const auto& px = d->pixels();
  ASSERT_EQ(px.size(), 24u);
  // The file holds straight alpha, so each colour is scaled by 128 / 255 on loading: 200, 100 and
  // 50 become about 100.4, 50.2 and 25.1. The tolerance of 1 allows for either rounding; alpha
  // itself must be exact.
  EXPECT_NEAR(px[0], 200 * 128 / 255.0, 1);
  EXPECT_NEAR(px[1], 100 * 128 / 255.0, 1);
  EXPECT_NEAR(px[2], 50 * 128 / 255.0, 1);
  EXPECT_EQ(px[3], 128);

  // Starts with the first four bytes of the PNG signature but not the rest. This and the other
  // unreadable inputs must come back as null.
  dir.writeText("broken.png", "\x89PNG but not really");
  EXPECT_EQ(loadTextureData(dir.path("broken.png"), 1), nullptr);
  EXPECT_EQ(loadTextureData(dir.path("missing.png"), 1), nullptr);
  EXPECT_EQ(loadTextureData(dir.path(""), 1), nullptr);  // a folder
  EXPECT_EQ(loadTextureDataFromMemory("xx", 2, 1), nullptr);
}
