#pragma once
// A button: an up picture (and optional down picture) with a label; "triggered" when a touch
// that began on it ends over it. While pressed, it is drawn scaled to 0.9 about its centre.
// Picture and label are drawn and hit-tested by the button itself (they are not its children),
// so touches on them target the button; its bounds are the up picture's box.
#include "platform/PlatformFwd.h"
#include "platform/display/Image.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

namespace orv::platform {

struct Touch;
class TouchEvent;

class Button : public DisplayObjectContainer {
 public:
  explicit Button(TexturePtr upState, std::string text = "", TexturePtr downState = nullptr);
  ~Button() override;

  const std::string& text() const { return text_; }
  void setText(std::string t);
  std::string fontName() const;
  void setFontName(std::string f);
  double fontSize() const;
  void setFontSize(double s);
  void setFontColor(std::uint32_t c);
  void setEnabled(bool v);
  // The scale shown while pressed (1 for none).
  double scaleWhenDown = 0.9;
  double alphaWhenDisabled = 0.5;
  const TexturePtr& upState() const { return upState_; }
  const TextFieldPtr& textField();
  // True while a touch that began on it is held over it.
  bool isDown() const { return pressed_ && over_; }

  Rectangle getBounds(const DisplayObject* target) const override;
  DisplayObjectPtr hitTest(const Point& localPoint) override;
  void render(Painter& painter) override;
  void dispose() override;

 private:
  void onTouch(class TouchEvent& e);
  void setPressed(bool p);
  void showDown(bool down);
  bool isOver(const Touch& t) const;
  TexturePtr upState_, downState_;
  SpritePtr contents_;
  ImagePtr body_;
  TextFieldPtr label_;
  std::string text_;
  std::string fontName_ = "menuFontRegular";
  double fontSize_ = 20;
  std::uint32_t fontColor_ = 0;
  bool enabled_ = true, pressed_ = false, over_ = false;
  int touchId_ = -1;
};

}  // namespace orv::platform
