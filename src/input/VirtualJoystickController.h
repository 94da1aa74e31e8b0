#pragma once
// Turns an on-screen joystick into direction words, one every frame the joystick is on the
// stage. The stick's axes are turned by `rad` (kept with its sine and cosine by the owner).
#include <memory>
#include <string>

#include "GameFwd.h"
#include "input/InputController.h"
#include "platform/PlatformFwd.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Joystick.h"

namespace orv {

class VirtualJoystickController : public InputController {
 public:
  explicit VirtualJoystickController(const platform::DisplayObjectContainerPtr& container);
  ~VirtualJoystickController() override;

  // Builds the joystick from two textures of the shared asset manager, adds it to the container
  // and starts reporting. A second call replaces the first joystick.
  void setupJoy(const std::string& holderTexture, const std::string& stickTexture, bool horizontalOnly = false,
                bool verticalOnly = false);

  const platform::JoystickPtr& joy() const { return joy_; }

  // The word for a velocity seen through axes turned by the angle of (sin, cos).
  static std::string directionFor(double vx, double vy, double sin, double cos);

  double rad = -0.7853981633974483;
  double mSin = -0.7071067811865475;
  double mCos = 0.7071067811865476;

 private:
  void releaseJoy();
  platform::JoystickPtr joy_;
  std::weak_ptr<platform::DisplayObjectContainer> container_;
  platform::ListenerId frameListener_ = 0;
};

}  // namespace orv
