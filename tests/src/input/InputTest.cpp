// Direction words from joystick velocities, the controller registry, and a joystick dragged by
// touches reporting its words every frame.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "events/InputEvent.h"
#include "input/Input.h"
#include "input/InputDirectionName.h"
#include "input/VirtualJoystickController.h"
#include "platform/app/Application.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

namespace orv {
namespace {

using namespace platform;

struct DirectionCase {
  double vx, vy;
  double rad;
  const char* word;
};

TEST(JoystickDirection, VelocityThroughTurnedAxes) {
  constexpr double kDefault = -0.7853981633974483;
  const DirectionCase cases[] = {
      {0.5, 0, kDefault, "null"},  // x' ≈ 0.354, y' ≈ -0.354
      {0.8, 0.8, kDefault, "right"},
      {0, -1, kDefault, "left"},  // straight up: horizontal is tested first
      {1, 0, kDefault, "right"},
      {0.7, -0.7, kDefault, "up"},
      {-0.7, 0.7, kDefault, "down"},
      {-0.7, -0.7, kDefault, "left"},
      {0.5, 0, 0, "right"},  // a half rounds up
      {-0.5, 0, 0, "null"},  // ... so minus a half gives 0
      {0, -0.6, 0, "up"},
      {0, 0.5, 0, "down"},
      {0, -0.5, 0, "null"},
      {0, 0, 0, "null"},
      {NAN, 0, 0, "null"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.vx) + ", " + std::to_string(c.vy) + " at " + std::to_string(c.rad));
    EXPECT_EQ(VirtualJoystickController::directionFor(c.vx, c.vy, std::sin(c.rad), std::cos(c.rad)), c.word);
  }
}

// A controller whose words the test pushes by hand.
class HandController : public InputController {
 public:
  void say(const std::string& w) { report(w); }
};

TEST(InputRegistry, EachControllerOnceWithItsFirstCallback) {
  auto input = std::make_shared<Input>();
  auto a = std::make_shared<HandController>(), b = std::make_shared<HandController>();
  std::vector<std::string> heard;
  input->addController(a, [&](const std::string& w) { heard.push_back("first " + w); });
  input->addController(a, [&](const std::string& w) { heard.push_back("second " + w); });
  input->addController(b);
  EXPECT_EQ(input->controllerCount(), 2u);
  a->say("up");
  EXPECT_EQ(heard, std::vector<std::string>{"first up"});
  EXPECT_EQ(input->directionState, "null") << "a has its own callback";

  // b reports to the input's handler, which keeps the word and raises nothing.
  int raised = 0;
  input->addEventListener(InputEvent::CHANGE, [&](Event&) { ++raised; });
  b->say("left");
  EXPECT_EQ(input->directionState, "left");
  EXPECT_EQ(raised, 0);
  input->inputHandler("down", true);
  EXPECT_EQ(input->directionState, "down");
  EXPECT_EQ(raised, 1);

  input->removeController(std::make_shared<HandController>());
  EXPECT_EQ(input->controllerCount(), 2u) << "an unknown controller leaves the list";
  input->removeController(a);
  EXPECT_FALSE(input->hasController(a));
  EXPECT_TRUE(input->hasController(b));
  b.reset();
  input->addController(a);
  EXPECT_EQ(input->controllerCount(), 1u) << "a controller that is gone drops out";
  input->init();
  EXPECT_EQ(input->controllerCount(), 0u);
  EXPECT_FALSE(input->isBlocked());
  EXPECT_EQ(&Input::instance(), &Input::instance());
}

TEST(InputEventTest, CarriesItsWordAndBubblesByDefault) {
  InputEvent e(InputEvent::CHANGE, InputDirectionName::RIGHT);
  EXPECT_EQ(e.type(), "action");
  EXPECT_EQ(e.direction, "right");
  EXPECT_TRUE(e.bubbles());
  EXPECT_FALSE(e.cancelable());
}

TEST(VirtualJoystick, ADragReportsAWordEveryFrameAndStopsWhenTheControllerGoes) {
  AppConfig cfg;
  cfg.headless = true;
  cfg.manualClock = true;
  cfg.width = 200;
  cfg.height = 200;
  Application& app = Application::create(cfg);
  ASSERT_TRUE(app.init());
  auto container = make<Sprite>();
  container->setPosition(100, 100);
  app.stage().addChild(container);

  auto input = std::make_shared<Input>();
  auto joy = std::make_shared<VirtualJoystickController>(container);
  input->addController(joy);
  std::vector<std::string> words;
  joy->setFuncCallBack([&](const std::string& w) { words.push_back(w); });
  // No asset manager here: the two pictures are empty, so give the holder its size by hand.
  joy->setupJoy("joyHolder", "joyStick");
  ASSERT_TRUE(joy->joy());
  EXPECT_EQ(joy->joy()->parent().get(), container.get());
  joy->joy()->holder()->setTexture(Texture::fromColor(100, 100, 0xFFFFFFFF));
  joy->joy()->holder()->readjustSize();

  app.step(0.02, false);
  EXPECT_EQ(words, std::vector<std::string>{"null"});
  // Down and to the right, with the default -45°: "right"; held there it repeats every frame.
  app.injectTouch(0, TouchPhase::Began, 100, 100);
  app.injectTouch(0, TouchPhase::Moved, 140, 140);
  app.step(0.02, false);
  app.step(0.02, false);
  EXPECT_EQ(words, (std::vector<std::string>{"null", "right", "right"}));
  app.injectTouch(0, TouchPhase::Ended, 140, 140);
  app.step(0.02, false);
  EXPECT_EQ(words.back(), "null");

  auto control = joy->joy();
  joy.reset();
  app.step(0.02, false);
  EXPECT_EQ(words.size(), 4u) << "a joystick left in its container reports to no one";
  control->removeFromParent(true);
}

}  // namespace
}  // namespace orv
