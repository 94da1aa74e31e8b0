// The HUD's pause button: where it stands on two screens, its sound and its event.
#include "core/SoundController.h"
#include "src/view/ViewFixture.h"
#include "view/scenes/gameScene/UI.h"

namespace orv::test {
namespace {

using namespace platform;

class Hud : public ViewFixture {};

TEST_F(Hud, PauseButtonStandsAtItsPlaceOnEachScreen) {
  struct Case {
    unsigned w, h;
    double x, y;  // root units: W/2 − 110, −H/2 − 10
  } cases[] = {{480, 800, 490, -1010}, {960, 640, 490, -410}};
  for (const Case& c : cases) {
    Globals::init(StageInfo{c.w, c.h, "", "", ""}, 2);
    auto ui = make<UI>();
    holder->addChild(ui);
    ASSERT_TRUE(ui->pauseButton());
    const auto& b = ui->pauseButton();
    EXPECT_NEAR(b->x(), c.x, 1e-9) << c.w << "x" << c.h;
    EXPECT_NEAR(b->y(), c.y, 1e-9) << c.w << "x" << c.h;
    EXPECT_DOUBLE_EQ(b->scale(), 2);
    EXPECT_DOUBLE_EQ(b->pivotX(), 0);
    EXPECT_DOUBLE_EQ(b->pivotY(), 0);
    ui->removeFromParent(true);
  }
}

TEST_F(Hud, PauseButtonPlaysTheClickAndRaisesPause) {
  auto ui = make<UI>();
  int pauses = 0, atHolder = 0;
  ui->addEventListener(UI::CLICK_PAUSE, [&](Event&) {
    ++pauses;
    EXPECT_TRUE(SoundController::soundsFX().isPlaying("sClickUI"));
  });
  holder->addEventListener(UI::CLICK_PAUSE, [&](Event&) { ++atHolder; });
  holder->addChild(ui);
  // The button's lower part is on the screen: its top lies above the top edge.
  const Rectangle r = ui->pauseButton()->getBounds(nullptr);
  tapAt(r.x + r.width / 2, r.y + r.height * 0.75);
  EXPECT_EQ(pauses, 1);
  EXPECT_EQ(atHolder, 0) << "not bubbling";
  auto btn = ui->pauseButton();
  ui->removeFromParent(true);
  EXPECT_TRUE(ui->isDisposed());
}

}  // namespace
}  // namespace orv::test
