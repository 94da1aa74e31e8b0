#pragma once
// An on-screen joystick: a holder picture with a stick picture on top, both centred on the
// control's origin. The pictures are drawn and hit-tested by the control itself (they are not
// its children), so every touch on them targets the control. A touch that begins on it drags the stick within the
// holder's radius; the velocity is the stick's offset over that radius, each component within [-1, 1].
#include "platform/PlatformFwd.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"

namespace orv::platform {

class TouchEvent;

class Joystick : public DisplayObjectContainer {
 public:
  // `springBack`: on release the stick returns to the centre and the velocity to 0; without it
  // the stick stays where the finger left it.
  Joystick(TexturePtr holder, TexturePtr stick, bool horizontalOnly = false, bool verticalOnly = false,
           bool springBack = false);
  ~Joystick() override;

  double velocityX() const { return vx_; }
  double velocityY() const { return vy_; }
  bool isDragging() const { return touchId_ >= 0; }
  const ImagePtr& holder() const { return holder_; }
  const ImagePtr& stick() const { return stick_; }
  // The distance the stick can travel: half the holder's shorter side.
  double radius() const;

  Rectangle getBounds(const DisplayObject* target) const override;
  DisplayObjectPtr hitTest(const Point& localPoint) override;
  void render(Painter& painter) override;
  void dispose() override;

 private:
  void onTouch(TouchEvent& e);
  void moveStickTo(double x, double y);
  SpritePtr contents_;
  ImagePtr holder_, stick_;
  bool horizontalOnly_, verticalOnly_, springBack_;
  double vx_ = 0, vy_ = 0;
  int touchId_ = -1;
};

}  // namespace orv::platform
