#include "input/VirtualJoystickController.h"

#include <cmath>

#include "core/GameAssetManager.h"
#include "input/InputDirectionName.h"

namespace orv {

using namespace platform;

namespace {

// Nearest whole number with halves going up (0.5 gives 1, -0.5 gives 0); std::round would
// send -0.5 to -1 and report a direction the stick is not pushed far enough for.
double roundHalfUp(double v) { return std::floor(v + 0.5); }

TexturePtr textureNamed(const std::string& name) {
  AssetManager* assets = GameAssetManager::shared();
  TexturePtr t = assets ? assets->getTexture(name) : nullptr;
  return t ? t : Texture::empty();
}

}  // namespace

VirtualJoystickController::VirtualJoystickController(const DisplayObjectContainerPtr& container)
    : container_(container) {}

VirtualJoystickController::~VirtualJoystickController() { releaseJoy(); }

void VirtualJoystickController::releaseJoy() {
  if (joy_ && frameListener_) joy_->removeEventListener(Event::ENTER_FRAME, frameListener_);
  frameListener_ = 0;
}

void VirtualJoystickController::setupJoy(const std::string& holderTexture, const std::string& stickTexture,
                                         bool horizontalOnly, bool verticalOnly) {
  if (joy_) {
    releaseJoy();
    joy_->removeFromParent(true);
  }
  joy_ = make<Joystick>(textureNamed(holderTexture), textureNamed(stickTexture), horizontalOnly, verticalOnly, true);
  if (auto c = container_.lock()) c->addChild(joy_);
  // The joystick may outlive this controller in its container: reach back weakly.
  auto weak = weakSelf(this);
  frameListener_ = joy_->addEventListener(Event::ENTER_FRAME, [weak](Event&) {
    auto self = weak.lock();
    if (!self || !self->joy_) return;
    self->report(directionFor(self->joy_->velocityX(), self->joy_->velocityY(), self->mSin, self->mCos));
  });
}

std::string VirtualJoystickController::directionFor(double vx, double vy, double sin, double cos) {
  const double x = roundHalfUp(vx * cos - vy * sin);
  const double y = roundHalfUp(vx * sin + vy * cos);
  // Horizontal first: a push that rounds to a corner reads as left or right.
  if (x == -1) return InputDirectionName::LEFT;
  if (x == 1) return InputDirectionName::RIGHT;
  if (y == -1) return InputDirectionName::UP;
  if (y == 1) return InputDirectionName::DOWN;
  return InputDirectionName::NULL_;
}

}  // namespace orv
