#pragma once
// A button: an up picture (and optional down picture) with a label; "triggered" when a touch
// that began on it ends over it. While pressed, it is drawn scaled to 0.9 about its centre.
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/TextField.h"

namespace orv::platform {

class Button : public DisplayObjectContainer {
 public:
  explicit Button(TexturePtr upState, std::string text = "", TexturePtr downState = nullptr);

  const std::string& text() const { return text_; }
  void setText(std::string t);
  std::string fontName() const;
  void setFontName(std::string f);
  double fontSize() const;
  void setFontSize(double s);
  std::uint32_t fontColor() const;
  void setFontColor(std::uint32_t c);
  bool enabled() const { return enabled_; }
  void setEnabled(bool v);
  // The scale shown while pressed (1 for none).
  double scaleWhenDown = 0.9;
  double alphaWhenDisabled = 0.5;
  const TexturePtr& upState() const { return upState_; }
  void setUpState(TexturePtr t);
  const TextFieldPtr& textField();

 private:
  void onTouch(class TouchEvent& e);
  void setPressed(bool p);
  TexturePtr upState_, downState_;
  std::shared_ptr<Sprite> contents_;
  ImagePtr body_;
  TextFieldPtr label_;
  std::string text_;
  bool enabled_ = true, pressed_ = false;
};

using ButtonPtr = std::shared_ptr<Button>;

}  // namespace orv::platform
