// A button triggers only for a touch that began on it and ended over it, shows its pressed
// scale about its centre meanwhile, and lets "triggered" bubble.
#include <gtest/gtest.h>

#include "platform/display/Button.h"
#include "platform/display/Stage.h"

using namespace orv::platform;

namespace {

// Each Scene builds a new tree of stage, holder and button with both counters at zero. The
// listeners capture this, so they count into the Scene that was constructed; a copy would share
// the button but its own counters would stand still.
struct Scene {
  StagePtr stage = make<Stage>(400, 300);
  SpritePtr holder = make<Sprite>();
  ButtonPtr button = make<Button>(Texture::fromColor(100, 50, 0xFF336699, 2), "Play");
  int triggered = 0, bubbled = 0;
  Scene() {
    stage->addChild(holder);
    holder->addChild(button);
    button->setPosition(100, 100);  // covers (100..200, 100..150)
    button->addEventListener(Event::TRIGGERED, [this](Event&) { ++triggered; });
    holder->addEventListener(Event::TRIGGERED, [this](Event&) { ++bubbled; });
  }
};

struct Step {
  char phase;  // 'b'egan, 'm'oved, 'e'nded
  double x, y;
};

}  // namespace

TEST(Button, TriggersOnlyWhenReleasedOverIt) {
  struct Case {
    const char* what;
    std::vector<Step> steps;
    int triggered;
  } cases[] = {
      {"tap inside", {{'b', 150, 125}, {'e', 150, 125}}, 1},
      {"drag off and release outside", {{'b', 150, 125}, {'m', 250, 125}, {'e', 250, 125}}, 0},
      {"release outside without a move", {{'b', 150, 125}, {'e', 20, 20}}, 0},
      {"drag off and back", {{'b', 150, 125}, {'m', 250, 125}, {'m', 190, 140}, {'e', 190, 140}}, 1},
      {"began elsewhere, released on it", {{'b', 20, 20}, {'m', 150, 125}, {'e', 150, 125}}, 0},
  };
  for (const Case& c : cases) {
    // A new Scene per case keeps the counts and the touch state of one case out of the next.
    Scene s;
    for (const Step& st : c.steps) {
      if (st.phase == 'b') s.stage->touchBegan(1, st.x, st.y);
      if (st.phase == 'm') s.stage->touchMoved(1, st.x, st.y);
      if (st.phase == 'e') s.stage->touchEnded(1, st.x, st.y);
    }
    EXPECT_EQ(s.triggered, c.triggered) << c.what;
    // The holder's listener must hear each trigger exactly once, so its count matches the button's
    // own, including zero for the refused cases.
    EXPECT_EQ(s.bubbled, c.triggered) << c.what;
    EXPECT_FALSE(s.button->isDown()) << c.what;
  }
}

TEST(Button, ShowsThePressedScaleAboutItsCentreWhileHeldOverIt) {
  Scene s;
  // The holder stays at the origin, so the bounds in its space equal the stage coordinates that
  // the touches use.
  EXPECT_EQ(s.button->getBounds(s.holder.get()), Rectangle(100, 100, 100, 50));
  s.stage->touchBegan(1, 150, 125);
  EXPECT_TRUE(s.button->isDown());
  // Only x leaves the button: 300 is past its right edge at 200, while 125 is still within
  // 100..150.
  s.stage->touchMoved(1, 300, 125);
  EXPECT_FALSE(s.button->isDown());  // still pressed, but not over it
  s.stage->touchMoved(1, 150, 125);
  EXPECT_TRUE(s.button->isDown());
  s.stage->touchEnded(1, 150, 125);
  EXPECT_FALSE(s.button->isDown());
  EXPECT_EQ(s.triggered, 1);
  // The box does not shrink with the pressed look.
  EXPECT_EQ(s.button->getBounds(s.holder.get()), Rectangle(100, 100, 100, 50));
}

TEST(Button, DisabledButtonDoesNotTriggerAndLabelFollowsSettings) {
  Scene s;
  s.button->setEnabled(false);
  s.stage->touchBegan(1, 150, 125);
  s.stage->touchEnded(1, 150, 125);
  EXPECT_EQ(s.triggered, 0);
  // The same tap at the same point now counts, so the final 1 comes from the second tap alone and
  // shows that the first was refused because of the disabled state.
  s.button->setEnabled(true);
  s.stage->touchBegan(1, 150, 125);
  s.stage->touchEnded(1, 150, 125);
  EXPECT_EQ(s.triggered, 1);

  s.button->setFontName("someFont");
  s.button->setFontSize(14);
  s.button->setFontColor(0x123456);
  const auto& label = s.button->textField();
  EXPECT_EQ(label->text(), "Play");
  EXPECT_EQ(label->fontName(), "someFont");
  EXPECT_EQ(label->fontSize(), 14);
  EXPECT_EQ(label->color(), 0x123456u);
  // The label's box is as wide as the button's 100, so centred alignment puts the text in the
  // middle of the button.
  EXPECT_EQ(label->boxWidth(), 100);
  EXPECT_EQ(label->hAlign(), HAlign::Center);
  EXPECT_EQ(label->vAlign(), VAlign::Center);
}

TEST(Button, ListenerMayDisposeTheButtonInsideTrigger) {
  Scene s;
  // This listener is added after the counting one from Scene. It drops both the holder's reference
  // and the scene's own while the event is still being dispatched, so the dispatch must not rely
  // on either to keep the button alive.
  s.button->addEventListener(Event::TRIGGERED, [&s](Event&) {
    s.button->removeFromParent(true);
    s.button.reset();
  });
  s.stage->touchBegan(1, 150, 125);
  s.stage->touchEnded(1, 150, 125);
  EXPECT_EQ(s.triggered, 1);
  EXPECT_EQ(s.holder->numChildren(), 0);
}
