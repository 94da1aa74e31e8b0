// The button's debounce and press scale, active/deactive, the toggle's states, the progress bar.
#include "platform/assets/AssetManager.h"
#include "platform/display/Sprite.h"
#include "support/ShellFixture.h"
#include "utils/ProgressBar.h"
#include "view/misc/controls/AbstractButton.h"
#include "view/misc/controls/GroupBtn.h"
#include "view/misc/controls/Switch.h"

namespace orv::test {
namespace {

using namespace platform;
using namespace controls;

// Drives the controls with injected touches and a hand-stepped application clock, then checks the
// events and display properties that result. SetUp registers plain coloured textures under the
// names the controls are built with and hands the asset manager to Root, so it has to run before a
// test makes a button. The holder sits at (100, 100), which is also where tap() lands by default.
// Tests that tap put a control on the holder and step the clock first, because a button ignores
// releases until it has been on the stage for 500 ms.
class Widgets : public ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    assets = std::make_unique<AssetManager>(2);
    assets->addTexture("btn", Texture::fromColor(20, 20, 0xFFFF0000, 2));
    assets->addTexture("off", Texture::fromColor(20, 20, 0xFF0000FF, 2));
    Root::setAssets(assets.get());
    holder = make<Sprite>();
    holder->setPosition(100, 100);
    app->stage().addChild(holder);
  }
  void TearDown() override {
    holder->removeFromParent(true);
    ShellFixture::TearDown();
  }
  // Press and release have separate points, so a test can let go somewhere other than where it
  // pressed. No clock time passes between the two.
  void tap(double x = 100, double y = 100, double endX = 100, double endY = 100) {
    app->injectTouch(0, TouchPhase::Began, x, y);
    app->injectTouch(0, TouchPhase::Ended, endX, endY);
  }
  std::unique_ptr<AssetManager> assets;
  SpritePtr holder;
};

// Fills the protected data_ so that a test can follow the value through the CLICK event.
struct DataButton : AbstractButton {
  explicit DataButton(int d) : AbstractButton("btn") { data_ = d; }
};

TEST_F(Widgets, ReleasesInTheFirst500msAreIgnoredAndLeaveTheButtonPressed) {
  auto btn = make<DataButton>(7);
  std::vector<int> clicks;
  holder->addEventListener(AbstractButton::CLICK, [&](Event& e) { clicks.push_back(*e.dataAs<int>()); });
  holder->addChild(btn);  // comes onto the stage at 0 ms
  EXPECT_DOUBLE_EQ(btn->scale(), 1);
  // 480 ms is still inside the window: the release raises no click and the press scale of 0.95
  // stays on.
  app->step(0.48, false);
  tap();
  EXPECT_TRUE(clicks.empty());
  EXPECT_DOUBLE_EQ(btn->scale(), 0.95);
  // 480 + 20 ms lands exactly on the limit, which shows that a release at 500 ms already counts.
  app->step(0.02, false);  // 500 ms
  app->injectTouch(0, TouchPhase::Began, 100, 100);
  // Pressing a button that is still shrunk must not shrink it again to 0.95 × 0.95.
  EXPECT_DOUBLE_EQ(btn->scale(), 0.95);
  // A release away from the button still counts; it bubbles with the data.
  app->injectTouch(0, TouchPhase::Ended, 400, 700);
  EXPECT_EQ(clicks, std::vector<int>{7});
  EXPECT_DOUBLE_EQ(btn->scale(), 1);
  // Later taps follow each other freely.
  tap();
  tap();
  // One click from the release far away plus two from the taps, with no time stepped between them:
  // the 500 ms run from the arrival on the stage, not from the last click.
  EXPECT_EQ(clicks.size(), 3u);
}

TEST_F(Widgets, DeactiveStopsTouchesAndActiveRestoresThem) {
  auto btn = make<AbstractButton>("btn");
  int clicks = 0;
  btn->addEventListener(AbstractButton::CLICK, [&](Event&) { ++clicks; });
  holder->addChild(btn);
  // Gets past the 500 ms first, so that a missing click below can be put down to deactive() alone.
  app->step(0.6, false);
  btn->deactive();
  EXPECT_DOUBLE_EQ(btn->alpha(), 0.5);
  EXPECT_FALSE(btn->isActive());
  tap();
  EXPECT_EQ(clicks, 0);
  // A scale of 1 shows that the press did not reach the button either, not just that the click was
  // held back.
  EXPECT_DOUBLE_EQ(btn->scale(), 1);
  btn->active();
  EXPECT_DOUBLE_EQ(btn->alpha(), 1);
  tap();
  EXPECT_EQ(clicks, 1);
  // Leaving the stage cleans the button up: no more clicks, disposed.
  auto keep = btn;
  btn->removeFromParent();
  EXPECT_TRUE(keep->isDisposed());
}

// A blocked toggle keeps its state, yet the two blocked cases differ: tapped while unchecked it
// raises nothing, tapped while checked it raises CHANGE with true again. Listeners therefore can't
// take a CHANGE as proof that the state flipped.
TEST_F(Widgets, ToggleStatesAndBlocking) {
  struct Case {
    bool checked, blocked;
    std::vector<bool> states;  // "change" states over two taps
    bool after;
  } cases[] = {{true, false, {false, true}, true},
               {false, false, {true, false}, false},
               {false, true, {}, false},
               {true, true, {true, true}, true}};
  for (const Case& c : cases) {
    auto sw = make<controls::Switch>("", "", c.checked, c.blocked);
    auto on = make<Quad>(5, 5), off = make<Quad>(5, 5);
    sw->addCheckedContent(on);
    sw->addUncheckedContent(off);
    std::vector<bool> states;
    int clicks = 0;
    sw->addEventListener(Event::CHANGE, [&](Event& e) { states.push_back(e.dataAs<SwitchChange>()->state); });
    sw->addEventListener(AbstractButton::CLICK, [&](Event&) { ++clicks; });
    holder->addChild(sw);
    // Visibility is switched on the container around the content, so the test asks the parent and
    // not the quad itself.
    EXPECT_EQ(on->parent()->visible(), c.checked);
    EXPECT_EQ(off->parent()->visible(), !c.checked);
    app->step(0.6, false);
    // The toggle has no picture: tap on its content.
    tap(100 + 1, 100 + 1);
    tap(100 + 1, 100 + 1);
    EXPECT_EQ(states, c.states) << c.checked << c.blocked;
    EXPECT_EQ(sw->checked(), c.after);
    // CLICK must stay silent: a toggle reports its taps through CHANGE.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(on->parent()->visible(), c.after);
    // The setter changes nothing while blocked.
    sw->setChecked(!sw->checked());
    EXPECT_EQ(sw->checked(), c.blocked ? c.after : !c.after);
    sw->removeFromParent(true);
  }
}

TEST_F(Widgets, GroupButtonShowsItsActivePictureOnlyWhileChecked) {
  auto gb = make<GroupBtn>("runes", "btn", "off");
  holder->addChild(gb);
  EXPECT_EQ(gb->group(), "runes");
  ASSERT_EQ(gb->numChildren(), 4);  // non-active, active, two empty containers
  auto nonActive = gb->getChildAt(0), activeImg = gb->getChildAt(1);
  EXPECT_TRUE(nonActive->visible());
  EXPECT_FALSE(activeImg->visible());
  gb->setChecked(true);
  EXPECT_TRUE(activeImg->visible());
  // The active picture is added to the normal one and doesn't replace it, so both are visible
  // while checked.
  EXPECT_TRUE(nonActive->visible());
}

TEST_F(Widgets, ProgressBarRatioClampsAndWidth) {
  auto bar = ProgressBar::create(470, 14);
  holder->addChild(bar);
  EXPECT_DOUBLE_EQ(bar->width(), 470);
  EXPECT_DOUBLE_EQ(bar->mBackground->alpha(), 0);
  EXPECT_EQ(bar->mBar->color(), 0xA17142u);
  EXPECT_DOUBLE_EQ(bar->mBar->x(), 4);
  // Values outside 0 to 1 are pulled to the nearer end, and NaN, which no comparison would catch
  // as too large or too small, has to come out as 0.
  for (auto [in, out] : std::vector<std::pair<double, double>>{{0.5, 0.5}, {1.5, 1}, {-1, 0}, {std::nan(""), 0}}) {
    bar->setRatio(in);
    EXPECT_DOUBLE_EQ(bar->ratio(), out) << in;
  }
  bar->setRatio(1);
  // The bar starts at x = 4 and is 470 wide when full, so the whole widget reaches 4 + 470 = 474.
  EXPECT_DOUBLE_EQ(bar->width(), 474);
}

}  // namespace
}  // namespace orv::test
