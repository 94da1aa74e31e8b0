// A window resized after launch (while the splash shows, or later) fits the game again, as the
// start-up does: centred, scaled by the new fit scale and clipped to the new screen.
#include <SDL.h>

#include "Orrinvale.h"
#include "Root.h"
#include "core/Globals.h"
#include "platform/runtime/Runtime.h"
#include "support/GameFixture.h"

namespace orv::test {
namespace {

class ResizeTest : public GameFixture {};

TEST_F(ResizeTest, ResizedWindowRefitsRootAsAtStartUp) {
  game = std::make_unique<Orrinvale>(*app);
  app->step(0.02, false);
  auto& root = *game->root();
  ASSERT_DOUBLE_EQ(root.x(), 240);
  struct Case {
    int w, h;
    double g;  // the larger of w / 1200 and h / 2400
  };
  for (const Case c : {Case{960, 640, 0.8}, Case{300, 800, 1.0 / 3}, Case{480, 800, 0.4}}) {
    SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), c.w, c.h);
    app->step(0.02, false);
    EXPECT_DOUBLE_EQ(Globals::scaleFactor(), c.g) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(root.x(), c.w / 2.0);
    EXPECT_DOUBLE_EQ(root.y(), c.h / 2.0);
    EXPECT_DOUBLE_EQ(root.scale(), c.g);
    ASSERT_TRUE(root.clipRect());
    EXPECT_NEAR(root.clipRect()->width, c.w / c.g, 1e-9);
    EXPECT_NEAR(root.clipRect()->height, c.h / c.g, 1e-9);
    EXPECT_NEAR(root.clipRect()->x, -c.w / c.g / 2, 1e-9);
  }
}

}  // namespace
}  // namespace orv::test
