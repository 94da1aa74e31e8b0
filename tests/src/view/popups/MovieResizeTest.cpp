// The intro movie of a first launch through a window resize round trip: the skip button stays
// where it was drawn at launch, and a tap there skips.
#include <SDL.h>

#include <algorithm>
#include <utility>

#include "Orrinvale.h"
#include "Root.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Runtime.h"
#include "support/GameFixture.h"
#include "view/popups/PopupVideo.h"
#include "view/scenes/MovieScene.h"

namespace orv::test {
namespace {

using namespace platform;

class MovieResize : public GameFixture {
 protected:
  std::shared_ptr<PopupVideo> popup() {
    auto movie = std::dynamic_pointer_cast<MovieScene>(Root::activeScene());
    return movie ? movie->popup() : nullptr;
  }
};

// The skip button's top right corner, 20 root units inside the right edge and 10 below the top
// of a w × h screen, as at launch.
void expectAtItsCorner(const Rectangle& k, int w, int h) {
  const double g = std::max(w / 1200.0, h / 2400.0);
  EXPECT_NEAR(k.x + k.width, w - 20 * g, 1e-6) << w << "x" << h;
  EXPECT_NEAR(k.y, 10 * g, 1e-6) << w << "x" << h;
}

TEST_F(MovieResize, SkipButtonKeepsItsCornerThroughAResizeRoundTripAndATapThereSkips) {
  struct Case {
    const char* what;
    bool firstFrameBeforeResize;
  };
  for (const Case c : {Case{"movie shown, then resized", true}, Case{"resized before the movie shows", false}}) {
    SCOPED_TRACE(c.what);
    TearDown();  // each case a launch of its own
    SetUp();
    game = std::make_unique<Orrinvale>(*app);
    auto hasButton = [&] { return popup() && popup()->skipButton() && popup()->skipButton()->stage(); };
    if (!c.firstFrameBeforeResize) {
      SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 1280, 720);
      frames(1);
    }
    for (int i = 0; i < 300 && !hasButton(); ++i) frames(1);
    ASSERT_TRUE(hasButton());
    for (auto [w, h] : {std::pair{1280, 720}, std::pair{960, 640}, std::pair{480, 800}}) {
      SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), w, h);
      frames(1);
      expectAtItsCorner(popup()->skipButton()->getBounds(nullptr), w, h);
      // The dim layer that takes stray taps still covers the whole screen.
      const Rectangle d = popup()->bkgn()->getBounds(nullptr);
      EXPECT_NEAR(d.width, w, 1e-6);
      EXPECT_NEAR(d.height, h, 1e-6);
    }
    const Rectangle k = popup()->skipButton()->getBounds(nullptr);
    app->injectTouch(0, TouchPhase::Began, k.x + k.width / 2, k.y + k.height / 2);
    app->injectTouch(0, TouchPhase::Ended, k.x + k.width / 2, k.y + k.height / 2);
    frames(30);
    EXPECT_FALSE(std::dynamic_pointer_cast<MovieScene>(Root::activeScene())) << "the tap skipped the movie";
    game.reset();
  }
}

}  // namespace
}  // namespace orv::test
