#include "platform/display/Joystick.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Touch.h"
#include "platform/render/Painter.h"

namespace orv::platform {

namespace {

void centre(Image& img) {
  // With the pivot at the texture's midpoint, a position of (0, 0) puts the picture's middle on
  // the control's origin.
  img.setPivotX(img.texture() ? img.texture()->width() / 2 : 0);
  img.setPivotY(img.texture() ? img.texture()->height() / 2 : 0);
}

}  // namespace

Joystick::Joystick(TexturePtr holder, TexturePtr stick, bool horizontalOnly, bool verticalOnly, bool springBack)
    : contents_(make<Sprite>()),
      holder_(make<Image>(holder ? std::move(holder) : Texture::empty())),
      stick_(make<Image>(stick ? std::move(stick) : Texture::empty())),
      horizontalOnly_(horizontalOnly),
      verticalOnly_(verticalOnly),
      springBack_(springBack) {
  centre(*holder_);
  centre(*stick_);
  contents_->addChild(holder_);
  contents_->addChild(stick_);
  drawAsPart(*contents_);
  // The listener lives in this object: `this` cannot outlive it, and dispatch holds us alive.
  addEventListener(Event::TOUCH, [this](Event& e) {
    if (auto* te = dynamic_cast<TouchEvent*>(&e)) onTouch(*te);
  });
}

Joystick::~Joystick() { drawAsPart(*contents_, false); }

double Joystick::radius() const {
  const TexturePtr& t = holder_->texture();
  if (!t) return 0;
  return std::min(t->width(), t->height()) / 2;
}

void Joystick::onTouch(TouchEvent& e) {
  // A negative id means the stick is free, so finger ids must be 0 or above.
  if (touchId_ < 0) {
    auto began = e.getTouch(this, TouchPhase::Began);
    if (!began) return;
    touchId_ = began->id;
  }
  // Only the finger that took the stick moves it.
  for (const Touch& t : e.getTouches(this)) {
    if (t.id != touchId_) continue;
    if (t.phase == TouchPhase::Ended) {
      touchId_ = -1;
      if (springBack_) moveStickTo(0, 0);
      return;
    }
    const Point p = t.getLocation(this);
    moveStickTo(p.x, p.y);
  }
}

void Joystick::moveStickTo(double x, double y) {
  // With both locks set, the stick stays at the centre.
  if (horizontalOnly_) y = 0;
  if (verticalOnly_) x = 0;
  const double r = radius();
  const double len = std::hypot(x, y);
  // A zero-sized holder leaves no room to move (and nothing to divide by).
  if (!(r > 0) || !std::isfinite(len)) {
    x = y = 0;
  } else if (len > r) {
    // Shortens the offset but keeps its direction: with radius 50, (60, 80) has length 100 and
    // becomes (30, 40), a velocity of 0.6 and 0.8.
    x *= r / len;
    y *= r / len;
  }
  stick_->setPosition(x, y);
  vx_ = r > 0 ? std::clamp(x / r, -1.0, 1.0) : 0;
  vy_ = r > 0 ? std::clamp(y / r, -1.0, 1.0) : 0;
}

Rectangle Joystick::getBounds(const DisplayObject* target) const {
  // contents_ is measured in its own space and then mapped by this control's matrix; ordinary
  // children do not widen the result.
  return transformRect(getTransformationMatrix(target), contents_->getBounds(contents_.get()));
}

DisplayObjectPtr Joystick::hitTest(const Point& localPoint) {
  return hitTestWithBox(localPoint, contents_->getBounds(contents_.get()));
}

void Joystick::render(Painter& painter) { renderWithContents(painter, *contents_); }

void Joystick::dispose() {
  if (isDisposed()) return;
  touchId_ = -1;
  // The base class works on the child list, which does not include contents_.
  contents_->dispose();
  DisplayObjectContainer::dispose();
}

}  // namespace orv::platform
