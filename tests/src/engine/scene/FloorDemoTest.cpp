// Headless demo: a 10 × 10 floor of the desert world's tiles under a camera, written as a
// screenshot; the tiles must meet edge to edge and overlap in depth order.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "engine/IsoCamera.h"
#include "engine/objects/tiles/Tile.h"
#include "platform/assets/AssetManager.h"
#include "support/ContentFixture.h"

namespace contenttest {

class FloorDemoTest : public ContentFixture {
 protected:
  // Top faces of the generated tiles are light; their sides are darker than this in red.
  static constexpr int sideRedBelow = 150;
  FloorDemoTest() {
    width_ = 1280;
    height_ = 720;
  }
};

TEST_F(FloorDemoTest, TenByTenFloorMeetsEdgeToEdgeInDepthOrder) {
  const std::string dir = std::string(ORV_TEST_APP_DIR) + "/assets/worlds/desert/2x/";
  platform::AssetManager assets(2);
  assets.enqueue(dir + "desertGraphics.xml");
  assets.enqueue(dir + "desertGraphics.png");
  assets.loadQueueSync();
  ASSERT_TRUE(assets.hasTexture("tile_desert_1"));
  Root::setAssets(&assets);

  auto scene = makeScene();
  // The level file's scale 1 reaches the layer halved (the asset scale factor).
  auto layer = IsoLayer::create("bkgn", 10, 10, 32, 16, scene, 0.5);
  scene->addLayer(layer);
  // Built in a scrambled order: only the depth sort can put them right.
  std::vector<std::pair<int, int>> cells;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) cells.emplace_back(x, y);
  std::reverse(cells.begin(), cells.end());
  std::rotate(cells.begin(), cells.begin() + 37, cells.end());
  for (auto [x, y] : cells) {
    auto t = platform::make<Tile>("t", Point(x, y), 0, layer);
    const int variant = 1 + (x * 3 + y * 7) % 4;
    t->addImageAsContent("tile_desert_" + std::to_string(variant), {-32, 16});
    layer->addTile2(t);
  }

  auto holder = platform::make<platform::Sprite>();
  holder->setPosition(640, 360);
  app->stage().addChild(holder);
  holder->addChild(scene);
  auto camera = IsoCamera::create();
  scene->camera = camera;
  camera->setZoom(0.25);
  // The floor's centre (tile 4.5, 4.5: 288 px down, plus half a tile picture) mid-screen.
  camera->position() = {-layer->offset().x, -layer->offset().y - 288 - 44};

  // Pixels of the floor's top surface (inside its outer diamond, away from the rim): none may
  // be background (a gap between tiles) or the darker side of a tile (a tile drawn over the
  // one in front of it).
  struct Count {
    int gaps = 0, sides = 0, samples = 0;
  };
  auto inspect = [&] {
    int w = 0, h = 0;
    auto px = app->readPixels(w, h);
    Count c;
    EXPECT_EQ(w, 1280);
    EXPECT_EQ(h, 720);
    if (w != 1280 || h != 720) return c;
    for (int y = 90; y < 570; ++y)
      for (int x = 160; x < 1120; ++x) {
        if (std::abs(x - 640) / 480.0 + std::abs(y - 328) / 240.0 >= 0.95) continue;
        const std::uint8_t* p = &px[(static_cast<std::size_t>(y) * w + x) * 4];
        ++c.samples;
        if (p[0] < 40 && p[1] < 40 && p[2] < 40)
          ++c.gaps;
        else if (p[0] < sideRedBelow)
          ++c.sides;
      }
    return c;
  };

  // Unsorted, in the scrambled build order: tiles cover their front neighbours with their sides.
  layer->advanceTime(0.02);
  app->step(0.02, true);
  Count unsorted = inspect();
  EXPECT_GT(unsorted.sides, 1000);

  layer->setIsSorted(true);
  scene->advanceTime(0.02);
  app->step(0.02, true);
  std::filesystem::path out = std::filesystem::temp_directory_path() / "orv-floor-demo.png";
  ASSERT_TRUE(app->saveScreenshot(out.string()));
  std::printf("screenshot: %s\n", out.string().c_str());
  Count sorted = inspect();
  EXPECT_GT(sorted.samples, 100000);
  EXPECT_EQ(sorted.gaps, 0);
  EXPECT_EQ(sorted.sides, 0);
  std::printf("unsorted sides %d, sorted gaps %d sides %d of %d\n", unsorted.sides, sorted.gaps, sorted.sides,
              sorted.samples);

  // The front tile's side hangs below the floor's bottom corner.
  int w = 0, h = 0;
  auto px = app->readPixels(w, h);
  const std::uint8_t* side = &px[(static_cast<std::size_t>(575) * w + 640) * 4];
  EXPECT_LT(side[0], sideRedBelow);
  EXPECT_GT(side[0], 40);
  camera->dispose();
  holder->removeFromParent();
}

}  // namespace contenttest
