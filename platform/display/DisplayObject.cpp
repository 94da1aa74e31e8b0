/*
 * Keeps the transform and drawing state of one node in the display tree and converts between the
 * coordinate spaces of that tree. Setters store a value only when it differs, mark the cached
 * matrix stale if geometry changed, and report the change upwards so that the stage draws again.
 * Matrices are rebuilt lazily and chained along the raw parent pointers, which bounds, sizes and
 * hit tests rely on. The same upward links carry the enter-frame listener counts, which must be
 * adjusted whenever a parent link changes.
 */
#include "platform/display/DisplayObject.h"

#include <numbers>

#include "platform/core/Log.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

namespace orv::platform {

DisplayObject::DisplayObject() = default;
DisplayObject::~DisplayObject() = default;

void DisplayObject::setX(double v) {
  if (x_ != v) {
    x_ = v;
    matrixDirty_ = true;
    setRequiresRedraw();
  }
}
void DisplayObject::setY(double v) {
  if (y_ != v) {
    y_ = v;
    matrixDirty_ = true;
    setRequiresRedraw();
  }
}
void DisplayObject::setPivotX(double v) {
  if (pivotX_ != v) {
    pivotX_ = v;
    matrixDirty_ = true;
    setRequiresRedraw();
  }
}
void DisplayObject::setPivotY(double v) {
  if (pivotY_ != v) {
    pivotY_ = v;
    matrixDirty_ = true;
    setRequiresRedraw();
  }
}
void DisplayObject::setScaleX(double v) {
  if (scaleX_ != v) {
    scaleX_ = v;
    matrixDirty_ = true;
    setRequiresRedraw();
  }
}
void DisplayObject::setScaleY(double v) {
  if (scaleY_ != v) {
    scaleY_ = v;
    matrixDirty_ = true;
    setRequiresRedraw();
  }
}
void DisplayObject::setSkewX(double v) {
  if (skewX_ != v) {
    skewX_ = v;
    matrixDirty_ = true;
    setRequiresRedraw();
  }
}
void DisplayObject::setSkewY(double v) {
  if (skewY_ != v) {
    skewY_ = v;
    matrixDirty_ = true;
    setRequiresRedraw();
  }
}

void DisplayObject::setRotation(double radians) {
  // std::remainder maps any finite angle into [-pi, pi] without a loop.
  double r = std::remainder(radians, 2 * std::numbers::pi);
  // Compared after normalising: 3*pi/2 is stored as -pi/2, and a full turn given to an unrotated
  // object changes nothing.
  if (rotation_ != r) {
    rotation_ = r;
    matrixDirty_ = true;
    setRequiresRedraw();
  }
}

void DisplayObject::setAlpha(double v) {
  const double a = v > 1 ? 1 : (v > 0 ? v : 0);  // NaN gives 0
  if (alpha_ != a) {
    alpha_ = a;
    setRequiresRedraw();
  }
}

void DisplayObject::setVisible(bool v) {
  if (visible_ != v) {
    visible_ = v;
    setRequiresRedraw();
  }
}

void DisplayObject::setBlendMode(BlendMode m) {
  if (blendMode_ != m) {
    blendMode_ = m;
    setRequiresRedraw();
  }
}

void DisplayObject::setFilter(FragmentFilterPtr f) {
  // Compares the pointers only; a change inside a filter already set has to announce itself, as
  // ColorMatrixFilter::setMatrix does.
  if (filter_ != f) {
    filter_ = std::move(f);
    setRequiresRedraw();
  }
}

// Without a parent the target is nullptr, which still includes this object's own transform, so its
// scale counts either way.
double DisplayObject::width() { return getBounds(parentRaw_).width; }
double DisplayObject::height() { return getBounds(parentRaw_).height; }

void DisplayObject::setWidth(double v) {
  double actual;
  // At scale 0 the width has collapsed and tells nothing about the content, so it is measured at
  // scale 1 instead.
  if (scaleX_ == 0 || std::isnan(scaleX_)) {
    setScaleX(1);
    actual = width();
  } else {
    // The width at scale 1: an unrotated object 50 wide at scale 0.5 gives 100, so setWidth(200)
    // sets scale 2. The absolute value keeps a mirrored object from giving a negative size.
    actual = std::abs(width() / scaleX_);
  }
  // Empty content has no width to scale, so the scale is left as it is.
  if (actual != 0 && std::isfinite(actual)) setScaleX(v / actual);
}

void DisplayObject::setHeight(double v) {
  double actual;
  if (scaleY_ == 0 || std::isnan(scaleY_)) {
    setScaleY(1);
    actual = height();
  } else {
    actual = std::abs(height() / scaleY_);
  }
  if (actual != 0 && std::isfinite(actual)) setScaleY(v / actual);
}

const Matrix& DisplayObject::transformationMatrix() const {
  // Rebuilt at most once after any number of setter calls. A setter that changes geometry must set
  // the flag, or drawing and hit tests go on with the old matrix.
  if (matrixDirty_) {
    // Scale, then skew, then rotate, then translate; the pivot point lands on (x, y).
    Matrix m(scaleX_, 0, 0, scaleY_, 0, 0);
    if (skewX_ != 0 || skewY_ != 0)
      m.concat(Matrix(std::cos(skewY_), std::sin(skewY_), -std::sin(skewX_), std::cos(skewX_), 0, 0));
    if (rotation_ != 0) m.rotate(rotation_);
    // Solves for the translation that puts the pivot on (x, y): with x = 100, pivotX = 10 and
    // scale 2, tx is 80, and the pivot maps to 20 + 80 = 100.
    m.tx = x_ - (m.a * pivotX_ + m.c * pivotY_);
    m.ty = y_ - (m.b * pivotX_ + m.d * pivotY_);
    matrix_ = m;
    matrixDirty_ = false;
  }
  return matrix_;
}

Matrix DisplayObject::getTransformationMatrix(const DisplayObject* target) const {
  Matrix m;
  if (target == this) return m;
  if (target && target == parentRaw_) return transformationMatrix();
  // Walk up; stop early when the target is an ancestor.
  for (const DisplayObject* o = this; o; o = o->parentRaw_) {
    // Tested before concatenating, so the target's own transform stays out; for nullptr the loop
    // runs on and includes the root's.
    if (o == target) return m;
    m.concat(o->transformationMatrix());
  }
  if (!target) return m;
  // The target is elsewhere: go through the root of each.
  Matrix toTarget = target->getTransformationMatrix(nullptr);
  // Turns target-to-root into root-to-target; the root's own transform is in both halves and
  // cancels out.
  toTarget.invert();
  m.concat(toTarget);
  return m;
}

Point DisplayObject::localToGlobal(const Point& p) const { return getTransformationMatrix(nullptr).transformPoint(p); }

Point DisplayObject::globalToLocal(const Point& p) const {
  Matrix m = getTransformationMatrix(nullptr);
  // A zero scale anywhere on the way up leaves no inverse; the origin is returned then.
  if (!m.invert()) return {0, 0};
  return m.transformPoint(p);
}

DisplayObjectPtr DisplayObject::hitTest(const Point& localPoint) {
  // Alpha plays no part: a fully transparent object can still be touched.
  if (!visible_ || !touchable_) return nullptr;
  const Rectangle b = getBounds(this);
  // Must come before the widened comparison below, which would otherwise let a zero-sized box be
  // hit.
  if (b.isEmpty()) return nullptr;
  // Edges included, with a hair to spare: turned or sheared faces that share an edge leave no
  // line between them for the rounding of the inverse transforms to let a touch through.
  constexpr double edge = 1e-9;
  const Point& p = localPoint;
  if (p.x >= b.x - edge && p.x <= b.right() + edge && p.y >= b.y - edge && p.y <= b.bottom() + edge)
    return sharedSelf(this);
  return nullptr;
}

Stage* DisplayObject::stage() const {
  const DisplayObject* o = this;
  while (o->parentRaw_) o = o->parentRaw_;
  // The root of a detached tree is no stage, hence nullptr; the flag makes the static_cast valid.
  return o->isStage_ ? static_cast<Stage*>(const_cast<DisplayObject*>(o)) : nullptr;
}

DisplayObjectPtr DisplayObject::root() const {
  const DisplayObject* o = this;
  while (o->parentRaw_) o = o->parentRaw_;
  // Gives nullptr while no shared_ptr owns the root yet, as in its constructor.
  auto self = const_cast<DisplayObject*>(o)->weak_from_this().lock();
  return std::static_pointer_cast<DisplayObject>(self);
}

// The parent may hold the last reference, so a caller that uses the object afterwards must keep
// its own shared_ptr, even without dispose.
void DisplayObject::removeFromParent(bool dispose) {
  if (parentRaw_)
    parentRaw_->removeChild(this, dispose);
  else if (dispose)
    this->dispose();
}

// Negative scales pass, since a mirrored object is still drawn.
bool DisplayObject::hasVisibleArea() const { return visible_ && alpha_ > 0 && scaleX_ != 0 && scaleY_ != 0; }

void DisplayObject::dispose() {
  if (disposed_) return;
  // Set before the listeners go, so a nested call returns at once. The parent link is left alone:
  // disposing does not take the object out of the tree.
  disposed_ = true;
  removeEventListeners();
  removeOwnedListeners();
}

DisplayObjectContainerPtr DisplayObject::parent() const {
  if (!parentRaw_) return nullptr;
  auto owner = parentRaw_->weak_from_this().lock();
  // Shares ownership with the parent's existing owner while pointing at the container, so the
  // parent stays alive as long as the result is held.
  return owner ? DisplayObjectContainerPtr(std::move(owner), parentRaw_) : nullptr;
}

EventDispatcherPtr DisplayObject::bubbleParent() const { return parent(); }

const EventDispatcher* DisplayObject::bubbleParentRaw() const { return parentRaw_; }

void DisplayObject::setRequiresRedraw() {
  const std::uint64_t generation = Stage::drawGeneration();
  // An object without a parent passes the change to the control that draws it, if there is one.
  for (DisplayObject* o = this; o; o = o->parentRaw_ ? o->parentRaw_ : o->drawnBy_) {
    // When a hundred siblings move in one generation, the first climbs to the stage and the others
    // stop at their common parent.
    if (o->redrawGeneration_ == generation) return;
    o->redrawGeneration_ = generation;
    if (o->isStage_) static_cast<Stage*>(o)->changed_ = true;
  }
}

void DisplayObject::setParent(const DisplayObjectContainerPtr& p) {
  // The count must leave the old ancestors before the pointer is overwritten, as they can't be
  // reached afterwards. With 3 listeners in this subtree, each old ancestor loses 3 and each new
  // one gains 3.
  if (parentRaw_ && enterFrameBelow_) parentRaw_->addEnterFrameBelow(-enterFrameBelow_);
  parentRaw_ = p.get();
  if (parentRaw_ && enterFrameBelow_) parentRaw_->addEnterFrameBelow(enterFrameBelow_);
}

void DisplayObject::addEnterFrameBelow(long delta) {
  // Starts with this object itself, so its count covers its own listeners too. A count wrongly at
  // 0 would make the frame broadcast pass by the whole subtree.
  for (DisplayObject* o = this; o; o = o->parentRaw_) o->enterFrameBelow_ += delta;
}

void DisplayObject::listenerCountChanged(std::string_view type, long delta) {
  // Other event types are not counted; their broadcasts search the whole subtree.
  if (type == Event::ENTER_FRAME) addEnterFrameBelow(delta);
}

}  // namespace orv::platform
