#pragma once
// Base of everything in the display tree: transform, alpha, visibility, touchability, bounds,
// hit tests and disposal. Display objects live in std::shared_ptr; a parent owns its children.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/PlatformFwd.h"
#include "platform/display/Geom.h"
#include "platform/events/EventDispatcher.h"

namespace orv::platform {

class Painter;

enum class BlendMode { Auto, Normal, Add, Multiply, Screen, None };

class DisplayObject : public EventDispatcher {
 public:
  DisplayObject();
  ~DisplayObject() override;

  // --- transform ---
  double x() const { return x_; }
  double y() const { return y_; }
  void setX(double v);
  void setY(double v);
  void setPosition(double x, double y) {
    setX(x);
    setY(y);
  }
  double pivotX() const { return pivotX_; }
  double pivotY() const { return pivotY_; }
  void setPivotX(double v);
  void setPivotY(double v);
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  void setScaleX(double v);
  void setScaleY(double v);
  // The uniform scale (reads scaleX).
  double scale() const { return scaleX_; }
  void setScale(double v) {
    setScaleX(v);
    setScaleY(v);
  }
  double skewX() const { return skewX_; }
  double skewY() const { return skewY_; }
  void setSkewX(double v);
  void setSkewY(double v);
  // Radians, normalised to [-pi, pi].
  double rotation() const { return rotation_; }
  void setRotation(double radians);

  double alpha() const { return alpha_; }
  void setAlpha(double v);
  bool visible() const { return visible_; }
  void setVisible(bool v);
  bool touchable() const { return touchable_; }
  void setTouchable(bool v) { touchable_ = v; }
  BlendMode blendMode() const { return blendMode_; }
  void setBlendMode(BlendMode m);
  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }

  // Width and height of the bounds in the parent's space; setting them scales the object.
  double width();
  double height();
  void setWidth(double v);
  void setHeight(double v);

  // Local transform (position, pivot, scale, skew, rotation) relative to the parent.
  const Matrix& transformationMatrix() const;
  // Transform from this object's space into `target`'s space (nullptr: the root of the tree).
  Matrix getTransformationMatrix(const DisplayObject* target) const;
  // Bounds of this object in `target`'s space (nullptr: its own space is not meant; the root).
  virtual Rectangle getBounds(const DisplayObject* target) const = 0;
  Point localToGlobal(const Point& p) const;
  Point globalToLocal(const Point& p) const;

  // The topmost object at a local point that is visible and touchable, or nullptr. Containers
  // recurse; clipping is honoured by Sprite.
  virtual DisplayObjectPtr hitTest(const Point& localPoint);

  // --- tree ---
  DisplayObjectContainerPtr parent() const;
  DisplayObjectContainer* parentRaw() const { return parentRaw_; }
  // The stage this object is on, or nullptr.
  Stage* stage() const;
  DisplayObjectPtr root() const;
  void removeFromParent(bool dispose = false);
  // Enter-frame listeners on this object and its descendants: the frame's broadcast passes by
  // subtrees without any, so a large static level costs nothing there.
  long enterFrameListenersBelow() const { return enterFrameBelow_; }
  // True for a DisplayObjectContainer.
  bool isContainer() const { return isContainer_; }

  // --- drawing ---
  virtual void render(Painter& painter) = 0;
  const FragmentFilterPtr& filter() const { return filter_; }
  void setFilter(FragmentFilterPtr f);
  // True when it would draw anything (visible, alpha > 0, scale non-zero).
  bool hasVisibleArea() const;
  // Tells the stage this object is on that its picture has changed, so that the next frame is
  // drawn (an unchanged stage is not drawn again). Every setter that changes what is drawn calls
  // it; an object whose picture changes by itself (particles) calls it while it draws.
  void setRequiresRedraw();

  // --- life ---
  // Drops its listeners and those it owns on other objects (and, for containers, disposes the
  // children). Idempotent; the memory goes with the last owner.
  virtual void dispose();
  bool isDisposed() const { return disposed_; }

 protected:
  EventDispatcherPtr bubbleParent() const override;
  const EventDispatcher* bubbleParentRaw() const override;
  void listenerCountChanged(std::string_view type, long delta) override;

 private:
  friend class DisplayObjectContainer;
  friend class Stage;
  void setParent(const DisplayObjectContainerPtr& p);
  // Adds `delta` to this object's count and to every ancestor's.
  void addEnterFrameBelow(long delta);

  double x_ = 0, y_ = 0, pivotX_ = 0, pivotY_ = 0, scaleX_ = 1, scaleY_ = 1;
  double skewX_ = 0, skewY_ = 0, rotation_ = 0, alpha_ = 1;
  bool visible_ = true, touchable_ = true, disposed_ = false;
  BlendMode blendMode_ = BlendMode::Auto;
  std::string name_;
  // The owner is found through the parent itself, not kept here: a container that adds children
  // in its own constructor is not yet owned then, and a copy taken at that moment would stay empty.
  DisplayObjectContainer* parentRaw_ = nullptr;
  FragmentFilterPtr filter_;
  mutable Matrix matrix_;
  mutable bool matrixDirty_ = true;
  // Set while a container raises this object's removal events, so that a nested removal or a
  // move to another container during them does not raise them twice.
  bool removing_ = false;
  // Set once by the container's constructor: the tree walks of every broadcast ask it of each
  // object, where a dynamic_cast would cost a type search.
  bool isContainer_ = false;
  bool isStage_ = false;  // the same by Stage's, for stage() at the root of every walk up
  long enterFrameBelow_ = 0;
  // The drawing generation in which setRequiresRedraw() last passed here: a later change in the
  // same generation stops here, its ancestors have heard (a move to another parent tells the
  // new one itself). A new generation starts with every drawn frame.
  std::uint64_t redrawGeneration_ = 0;
  // A control that draws this object as a part of its own, outside its children (a button's
  // picture): changes go up to it.
  DisplayObject* drawnBy_ = nullptr;
};

// Shorthand for making display objects: auto img = make<Image>(texture);
template <class T, class... A>
std::shared_ptr<T> make(A&&... args) {
  return std::make_shared<T>(std::forward<A>(args)...);
}

}  // namespace orv::platform
