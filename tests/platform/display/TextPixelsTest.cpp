// What a player sees: tinted glyphs inside the laid-out text bounds and nothing else, drawn in
// one call; a button's label over its picture.
#include <gtest/gtest.h>

#include <cstdlib>

#include "FontFixture.h"
#include "platform/app/Application.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/Button.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/render/Painter.h"

using namespace orv::platform;

// Renders two scenes through a headless application and judges them from the pixels read back,
// first a lone text field and then a labelled button.
TEST(TextPixels, GlyphsAreTintedAndStayInTheirBounds) {
  orv::test::FontFixture fixture;
  ASSERT_TRUE(fixture.ok()) << fixture.error();
  AssetManager assets(2);
  // The font has to be loaded before the field draws, since a field whose font is not found lays
  // out no glyphs.
  assets.enqueue(fixture.dir());
  assets.loadQueueSync();

  AppConfig cfg;
  cfg.headless = true;
  cfg.width = 320;
  cfg.height = 160;
  Application& app = Application::create(cfg);
  ASSERT_TRUE(app.init());
  // On black, a blended edge of a red glyph only gets a darker red, so any green or blue points to
  // a wrong tint.
  app.setBackgroundColor(0x000000);

  auto tf = make<TextField>(300, 60, "Hello, World", "fixtureFont", 24, 0xFF0000);
  tf->setPosition(10, 10);
  app.stage().addChild(tf);
  app.renderNow();
  EXPECT_EQ(app.painter().drawCount(), 1);
  int w = 0, h = 0;
  auto px = app.readPixels(w, h);
  ASSERT_EQ(w, 320);
  ASSERT_EQ(h, 160);
  if (const char* out = std::getenv("ORV_SHOT_DIR")) app.saveScreenshot(std::string(out) + "/text.png");

  Rectangle b = tf->textBounds();
  int inside = 0, strayOutside = 0, wrongTint = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Four bytes per pixel, row by row: x 12, y 20 starts at byte (20 * 320 + 12) * 4 = 25648.
      const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      bool lit = p[0] > 40 || p[1] > 40 || p[2] > 40;
      if (!lit) continue;
      // The text bounds are in the field's own coordinates, so its position of 10, 10 is added;
      // one pixel of slack allows for soft edges.
      bool in = x >= 10 + b.x - 1 && x <= 10 + b.right() + 1 && y >= 10 + b.y - 1 && y <= 10 + b.bottom() + 1;
      if (in)
        ++inside;
      else
        ++strayOutside;
      if (p[1] > 8 || p[2] > 8) ++wrongTint;
    }
  EXPECT_GT(inside, 200);  // the letters are there
  EXPECT_EQ(strayOutside, 0);
  EXPECT_EQ(wrongTint, 0);

  // A button with a label in the same font: the label is drawn over the picture.
  tf->removeFromParent(true);
  auto button = make<Button>(Texture::fromColor(200, 60, 0xFF0000FF, 2), "OK");
  button->setFontName("fixtureFont");
  button->setFontSize(40);
  button->setFontColor(0xFFFFFF);
  button->setPosition(60, 50);
  app.stage().addChild(button);
  app.renderNow();
  // The buffer still holds the first scene until it is read again.
  px = app.readPixels(w, h);
  if (const char* out = std::getenv("ORV_SHOT_DIR")) app.saveScreenshot(std::string(out) + "/button.png");
  int white = 0, blue = 0;
  for (int y = 50; y < 110; ++y)
    for (int x = 60; x < 260; ++x) {
      const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++white;
      if (p[0] < 10 && p[1] < 10 && p[2] > 245) ++blue;
    }
  EXPECT_GT(white, 100);
  // At least half of the picture's 12000 pixels must stay blue; blended label edges count as
  // neither colour.
  EXPECT_GT(blue, 200 * 60 / 2);
  const std::uint8_t* corner = &px[(static_cast<std::size_t>(52) * w + 62) * 4];
  EXPECT_GT(corner[2], 245);  // picture under the label
}
