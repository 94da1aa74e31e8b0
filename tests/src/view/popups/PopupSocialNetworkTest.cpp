// The sharing popup: its four buttons with their texts and pictures where a player sees them, the
// left column empty, the sharing taps doing nothing and BACK closing it. With ORV_SHOT_DIR set the
// picture is also written there as a PNG, to be looked at.
#include <cstdlib>

#include "core/SoundController.h"
#include "src/view/ViewFixture.h"
#include "view/popups/PopupSocialNetwork.h"

namespace orv::test {
namespace {

using namespace platform;

// Checks the sharing popup on a rendered stage. SetUp opens it and counts its close and back
// events, and the tests then read the display tree, the drawn pixels and those counters. The
// buttons must have had their first 500 ms before a tap is meaningful, so SetUp runs those frames
// for both tests.
class SharingPopup : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    // The channels are 74, 122 and 58, all below the 200 that lightPixelsIn asks for, so bare
    // background never counts as text.
    app->stage().setColor(0x4A7A3A);
    // Heard on the holder, so the count rises only if the event bubbles out of the popup; BACK is
    // heard on the popup itself.
    holder->addEventListener(PopupAbstract::CLOSE, [this](Event&) { ++closed; });
    popup = make<PopupSocialNetwork>();
    popup->addEventListener(PopupAbstract::BACK, [this](Event&) { ++backs; });
    holder->addChild(popup);
    frames(26);  // past the buttons' first 500 ms
  }
  // Renders first, so the pixels match the current display tree, then counts the near-white ones
  // inside the rectangle.
  int lightPixelsIn(const Rectangle& r) {
    app->renderNow();
    int w = 0, h = 0;
    auto px = app->readPixels(w, h);
    int n = 0;
    // Clamped to the picture: a rectangle partly outside is cut, and one wholly outside gives 0.
    for (int y = std::max(0, int(r.y)); y < std::min(h, int(r.bottom())); ++y)
      for (int x = std::max(0, int(r.x)); x < std::min(w, int(r.right())); ++x) {
        // Four bytes per pixel, row by row: with w = 480, x = 10 and y = 2 give (960 + 10) * 4 =
        // 3880.
        const std::size_t i = (std::size_t(y) * w + x) * 4;
        if (px[i] > 200 && px[i + 1] > 200 && px[i + 2] > 200) ++n;
      }
    return n;
  }
  PopupSocialNetworkPtr popup;
  int closed = 0, backs = 0;
};

TEST_F(SharingPopup, ShowsFourButtonsOnTheRightAndNothingOnTheLeft) {
  app->renderNow();
  if (const char* dir = std::getenv("ORV_SHOT_DIR")) app->saveScreenshot(std::string(dir) + "/sharing_480x800.png");
  struct Row {
    const char* text;
    controls::AbstractButtonPtr btn;
    bool picture;
  };
  const Row rows[] = {{"Share", popup->fbButton(), true},
                      {"Tweet", popup->tweeterButton(), true},
                      {"Website", popup->websiteButton(), false},
                      {"BACK", popup->backButton(), false}};
  double lastY = -1e9;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.text);
    ASSERT_TRUE(r.btn);
    auto tf = findText(r.btn, r.text);
    ASSERT_TRUE(tf);
    EXPECT_GT(lightPixelsIn(tf->getBounds(nullptr)), 5) << "the text is drawn";
    std::vector<ImagePtr> pictures;
    collect<Image>(r.btn, pictures);
    std::size_t withTexture = 0;
    // Only textured images directly under the button count; deeper ones are ignored.
    for (auto& img : pictures)
      if (img->texture() && img->texture()->width() > 0 && img->parent().get() == r.btn.get()) ++withTexture;
    EXPECT_EQ(withTexture, r.picture ? 1u : 0u);
    const Rectangle b = r.btn->getBounds(nullptr);
    EXPECT_GT(b.y, lastY) << "rows run down the screen in order";
    EXPECT_GT(b.x + b.width / 2, app->stage().stageWidth() / 2) << "in the right column";
    lastY = b.y;
  }
  EXPECT_EQ(popup->leftSide()->numChildren(), 0);
}

TEST_F(SharingPopup, SharingTapsDoNothingAndBackClosesWithItsSound) {
  for (auto& b : {popup->fbButton(), popup->tweeterButton(), popup->websiteButton()}) tapOn(b);
  EXPECT_EQ(closed, 0);
  EXPECT_EQ(backs, 0);
  EXPECT_FALSE(SoundController::soundsFX().isPlaying("sClickUI"));
  EXPECT_TRUE(popup->stage());

  tapOn(popup->backButton());
  EXPECT_EQ(backs, 1);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(SoundController::soundsFX().isPlaying("sClickUI"));
  SoundController::soundsFX().stopAll();
  // The fixture's own pointer keeps the closed popup alive, so its buttons can still be asked.
  for (auto& b : {popup->fbButton(), popup->tweeterButton(), popup->websiteButton(), popup->backButton()})
    EXPECT_FALSE(b->hasEventListener(controls::AbstractButton::CLICK)) << "every click listener released";
}

}  // namespace
}  // namespace orv::test
