/*
 * Translates property names into getter and setter calls on a display object and plugs that
 * translation into a Target. initDisplay stores the addresses of displayGet and displaySet in the
 * Target, whose get and set then call through those pointers while the tween holds the object
 * locked.
 */
#include "platform/tween/DisplayTarget.h"

#include <numbers>

#include "platform/display/DisplayObject.h"
#include "platform/tween/Target.h"

namespace orv::platform::tween {

// "scale" reads scaleX alone, although displaySet hands it to setScale. An unknown name returns
// false and leaves out untouched.
bool displayGet(const DisplayObject& d, std::string_view name, double& out) {
  auto& m = const_cast<DisplayObject&>(d);  // width/height measure bounds lazily
  if (name == "x")
    out = d.x();
  else if (name == "y")
    out = d.y();
  else if (name == "scaleX" || name == "scale")
    out = d.scaleX();
  else if (name == "scaleY")
    out = d.scaleY();
  else if (name == "rotation")
    out = d.rotation();
  else if (name == "rotationDegrees")
    out = d.rotation() * 180.0 / std::numbers::pi;
  else if (name == "alpha")
    out = d.alpha();
  else if (name == "width")
    out = m.width();
  else if (name == "height")
    out = m.height();
  else if (name == "pivotX")
    out = d.pivotX();
  else if (name == "pivotY")
    out = d.pivotY();
  else if (name == "visible")
    out = d.visible() ? 1.0 : 0.0;
  else
    return false;
  return true;
}

// Angles in degrees are converted on the way in, so 90 is stored as about 1.5708. For "visible"
// any nonzero value counts as true, even 0.01 midway through a fade.
bool displaySet(DisplayObject& d, std::string_view name, double v) {
  if (name == "x")
    d.setX(v);
  else if (name == "y")
    d.setY(v);
  else if (name == "scaleX")
    d.setScaleX(v);
  else if (name == "scaleY")
    d.setScaleY(v);
  else if (name == "scale")
    d.setScale(v);
  else if (name == "rotation")
    d.setRotation(v);
  else if (name == "rotationDegrees")
    d.setRotation(v * std::numbers::pi / 180.0);
  else if (name == "alpha")
    d.setAlpha(v);
  else if (name == "width")
    d.setWidth(v);
  else if (name == "height")
    d.setHeight(v);
  else if (name == "pivotX")
    d.setPivotX(v);
  else if (name == "pivotY")
    d.setPivotY(v);
  else if (name == "visible")
    d.setVisible(v != 0.0);
  else
    return false;
  return true;
}

const void* Target::keyOf(const DisplayObject* d) { return d; }

void Target::initDisplay(const DisplayObjectPtr& d) {
  life_ = d;
  // A bare pointer, usable only while life_ is locked. A null d leaves it null, so get and set
  // return false.
  display_ = d.get();
  displayGet_ = displayGet;
  displaySet_ = displaySet;
  key_ = keyOf(display_);
  valid_ = d != nullptr;
}

}  // namespace orv::platform::tween
