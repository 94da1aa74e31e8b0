/*
 * Turns touches into a press on a picture with an optional label, and dispatches TRIGGERED when
 * the pressing finger lifts over it. The picture and label sit in contents_, which is attached
 * with drawAsPart and not addChild, so the button renders and disposes of it itself. Bounds, hit
 * test and release test all use the up picture's unscaled size, so the shrinking of a pressed
 * button does not move its edges under the finger.
 */
#include "platform/display/Button.h"

#include "platform/display/Touch.h"
#include "platform/render/Painter.h"

namespace orv::platform {

Button::Button(TexturePtr upState, std::string text, TexturePtr downState)
    : upState_(upState ? std::move(upState) : Texture::empty()),
      downState_(std::move(downState)),
      contents_(make<Sprite>()),
      body_(make<Image>(upState_)),
      text_(std::move(text)) {
  contents_->addChild(body_);
  drawAsPart(*contents_);
  if (!text_.empty()) textField()->setText(text_);
  // The listener lives in this object: `this` cannot outlive it, and dispatch holds us alive.
  addEventListener(Event::TOUCH, [this](Event& e) {
    if (auto* te = dynamic_cast<TouchEvent*>(&e)) onTouch(*te);
  });
}

Button::~Button() { drawAsPart(*contents_, false); }

// Makes the label on first need from the stored text and font settings, which is why the setters
// store their value even while there is no label.
const TextFieldPtr& Button::textField() {
  if (!label_) {
    label_ = make<TextField>(upState_->width(), upState_->height(), text_, fontName_, fontSize_, fontColor_);
    label_->setTouchable(false);
    contents_->addChild(label_);
  }
  return label_;
}

void Button::setText(std::string t) {
  text_ = std::move(t);
  // An empty text creates no label but still clears an existing one.
  if (label_ || !text_.empty()) textField()->setText(text_);
}

std::string Button::fontName() const { return fontName_; }
void Button::setFontName(std::string f) {
  fontName_ = std::move(f);
  if (label_) label_->setFontName(fontName_);
}
double Button::fontSize() const { return fontSize_; }
void Button::setFontSize(double s) {
  fontSize_ = s;
  if (label_) label_->setFontSize(s);
}
void Button::setFontColor(std::uint32_t c) {
  fontColor_ = c & 0xFFFFFF;
  if (label_) label_->setColor(fontColor_);
}

void Button::setEnabled(bool v) {
  if (v == enabled_) return;
  enabled_ = v;
  // Drops a press in progress without TRIGGERED; the finger's later release finds pressed_ false.
  if (!v) setPressed(false);
  contents_->setAlpha(v ? 1.0 : alphaWhenDisabled);
}

bool Button::isOver(const Touch& t) const {
  Point p = t.getLocation(this);
  return Rectangle(0, 0, upState_->width(), upState_->height()).containsPoint(p);
}

void Button::onTouch(TouchEvent& e) {
  if (!enabled_) return;
  for (const Touch& t : e.getTouches(this)) {
    if (t.phase == TouchPhase::Began) {
      if (pressed_) continue;  // a second finger does not take the press over
      touchId_ = t.id;
      pressed_ = true;
      showDown(true);
    } else if (pressed_ && t.id == touchId_ && t.phase == TouchPhase::Moved) {
      // Sliding off only changes the look: pressed_ stays set, so sliding back on shows the button
      // down again.
      showDown(isOver(t));
    } else if (pressed_ && t.id == touchId_ && t.phase == TouchPhase::Ended) {
      bool over = isOver(t);
      // Cleared before the dispatch, so listeners find the button already released.
      setPressed(false);
      if (over) dispatchEventWith(Event::TRIGGERED, true);
      return;  // a listener may have disposed or disabled us
    }
  }
}

void Button::setPressed(bool p) {
  pressed_ = p;
  if (!p) touchId_ = -1;
  showDown(p);
}

void Button::showDown(bool down) {
  over_ = down;
  const double s = down ? scaleWhenDown : 1.0;
  const double w = upState_->width(), h = upState_->height();
  // Scaled about the centre of the up picture.
  contents_->setScale(s);
  // With a width of 100 and a scale of 0.9, x becomes 5, leaving an equal margin on both sides.
  contents_->setPosition(w * (1 - s) / 2, h * (1 - s) / 2);
  if (downState_) {
    body_->setTexture(down ? downState_ : upState_);
  }
}

Rectangle Button::getBounds(const DisplayObject* target) const {
  return transformRect(getTransformationMatrix(target), Rectangle(0, 0, upState_->width(), upState_->height()));
}

DisplayObjectPtr Button::hitTest(const Point& localPoint) {
  return hitTestWithBox(localPoint, Rectangle(0, 0, upState_->width(), upState_->height()));
}

void Button::render(Painter& painter) { renderWithContents(painter, *contents_); }

void Button::dispose() {
  if (isDisposed()) return;
  contents_->dispose();
  DisplayObjectContainer::dispose();
}

}  // namespace orv::platform
