// The joystick driven by touches through the application: the stick follows the finger within
// the holder's radius, the velocity is normalised, the axis options and the spring back hold.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/app/Application.h"
#include "platform/display/Joystick.h"
#include "platform/display/Stage.h"

using namespace orv::platform;

namespace {

struct Drag {
  const char* name;
  bool horizontalOnly, verticalOnly;
  Point to;  // where the finger goes, relative to the centre (the holder's radius is 50)
  double vx, vy;
};

class JoystickTouch : public ::testing::Test {
 protected:
  void SetUp() override {
    AppConfig cfg;
    cfg.headless = true;
    cfg.width = 200;
    cfg.height = 200;
    app = &Application::create(cfg);
    ASSERT_TRUE(app->init());
    app->setBackgroundColor(0x203040);
  }
  JoystickPtr place(bool h, bool v, bool springBack) {
    auto joy = make<Joystick>(Texture::fromColor(100, 100, 0xFF808890), Texture::fromColor(40, 40, 0xFFE0C040), h, v,
                              springBack);
    joy->setPosition(100, 100);
    app->stage().addChild(joy);
    return joy;
  }
  void touch(TouchPhase phase, double dx, double dy) { app->injectTouch(0, phase, 100 + dx, 100 + dy); }
  Application* app = nullptr;
};

TEST_F(JoystickTouch, ADragGivesTheStickOffsetOverTheRadius) {
  const Drag cases[] = {
      {"half right", false, false, {25, 0}, 0.5, 0},
      {"up and left", false, false, {-20, -30}, -0.4, -0.6},
      {"far out is held on the rim", false, false, {300, 400}, 0.6, 0.8},
      {"horizontal only drops y", true, false, {-30, 45}, -0.6, 0},
      {"vertical only drops x", false, true, {30, -45}, 0, -0.9},
  };
  for (const Drag& c : cases) {
    SCOPED_TRACE(c.name);
    auto joy = place(c.horizontalOnly, c.verticalOnly, true);
    touch(TouchPhase::Began, 0, 0);
    touch(TouchPhase::Moved, c.to.x / 2, c.to.y / 2);
    touch(TouchPhase::Moved, c.to.x, c.to.y);
    EXPECT_TRUE(joy->isDragging());
    EXPECT_NEAR(joy->velocityX(), c.vx, 1e-9);
    EXPECT_NEAR(joy->velocityY(), c.vy, 1e-9);
    EXPECT_NEAR(joy->stick()->x(), c.vx * 50, 1e-9);
    EXPECT_NEAR(joy->stick()->y(), c.vy * 50, 1e-9);
    touch(TouchPhase::Ended, c.to.x, c.to.y);
    EXPECT_FALSE(joy->isDragging());
    EXPECT_EQ(joy->velocityX(), 0);
    EXPECT_EQ(joy->velocityY(), 0);
    EXPECT_EQ(joy->stick()->x(), 0);
    joy->removeFromParent(true);
  }
}

TEST_F(JoystickTouch, WithoutSpringBackTheStickStaysAndOnlyItsOwnFingerMovesIt) {
  auto joy = place(false, false, false);
  touch(TouchPhase::Began, 10, 0);
  touch(TouchPhase::Moved, 0, 40);
  // A second finger that lands on the control does not take the stick.
  app->injectTouch(1, TouchPhase::Began, 100 - 20, 100);
  app->injectTouch(1, TouchPhase::Moved, 100 - 40, 100);
  EXPECT_NEAR(joy->velocityX(), 0, 1e-9);
  EXPECT_NEAR(joy->velocityY(), 0.8, 1e-9);
  app->injectTouch(1, TouchPhase::Ended, 100 - 40, 100);
  touch(TouchPhase::Ended, 0, 40);
  EXPECT_NEAR(joy->velocityY(), 0.8, 1e-9);
  EXPECT_NEAR(joy->stick()->y(), 40, 1e-9);

  // A touch that begins off the control does not drag it.
  touch(TouchPhase::Began, 90, 90);
  touch(TouchPhase::Moved, -10, 0);
  EXPECT_FALSE(joy->isDragging());
  EXPECT_NEAR(joy->velocityY(), 0.8, 1e-9);
  touch(TouchPhase::Ended, -10, 0);
}

TEST_F(JoystickTouch, APictureOfTheStickPushedUpRight) {
  auto joy = place(false, false, true);
  touch(TouchPhase::Began, 0, 0);
  touch(TouchPhase::Moved, 30, -30);
  app->renderNow();
  if (const char* out = std::getenv("ORV_SHOT_DIR")) app->saveScreenshot(std::string(out) + "/joystick.png");
  int w = 0, h = 0;
  auto px = app->readPixels(w, h);
  auto rgb = [&](int x, int y) {
    const std::size_t i = (std::size_t(y) * w + x) * 4;
    return (std::uint32_t(px[i]) << 16) | (std::uint32_t(px[i + 1]) << 8) | px[i + 2];
  };
  // The stick is drawn over the holder where the finger pushed it; the centre shows the holder.
  const double s = 50 / std::hypot(30.0, 30.0) * 30;
  EXPECT_EQ(rgb(int(100 + s), int(100 - s)), 0xE0C040u);
  EXPECT_EQ(rgb(100, 100), 0x808890u);
  EXPECT_EQ(rgb(5, 5), 0x203040u);
  touch(TouchPhase::Ended, 30, -30);
}

}  // namespace
