#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "platform/core/Log.h"
#include "platform/core/Numbers.h"
#include "platform/render/Painter.h"

namespace orv::platform {

namespace {

// Collects `obj` and its descendants (pre-order) that listen for `type`. With `enterFrame`, the
// event that goes out every frame, subtrees that nobody in listens to are passed by.
void collectListeners(const DisplayObjectPtr& obj, const EventDispatcher::TypeKey& type, bool enterFrame,
                      std::vector<DisplayObjectPtr>& out) {
  if (enterFrame && obj->enterFrameListenersBelow() == 0) return;
  if (obj->hasEventListener(type)) out.push_back(obj);
  if (obj->isContainer())
    for (const auto& child : static_cast<DisplayObjectContainer&>(*obj).children())
      collectListeners(child, type, enterFrame, out);
}

bool isWithin(const DisplayObject* obj, const DisplayObject* ancestor) {
  for (const DisplayObject* o = obj; o; o = o->parentRaw())
    if (o == ancestor) return true;
  return false;
}

// Draws `obj` in its own state (transform, alpha, blend) over the painter's.
void renderAsChild(Painter& painter, DisplayObject& obj) {
  if (!obj.hasVisibleArea()) return;
  painter.pushState();
  painter.setStateTo(obj);
  obj.render(painter);
  painter.popState();
}

// Dispatches `event` on `targets` (`root` and those of its descendants that listened when the
// event set out, in tree order). An object that a listener took out of the subtree meanwhile is
// skipped: it has had its own removal events. With `onStageOnly` (the stage events) an object no
// longer on the stage is skipped too.
void broadcastTo(const std::vector<DisplayObjectPtr>& targets, const DisplayObjectPtr& root, Event& event,
                 bool onStageOnly) {
  for (const auto& t : targets) {
    if (t != root && !isWithin(t.get(), root.get())) continue;
    if (onStageOnly && !t->stage()) continue;
    const EventDispatcherPtr one = t;
    EventDispatcher::dispatchOnChain(event, {&one, 1});
  }
}

void broadcastStageEvent(const DisplayObjectPtr& root, const char* type) {
  const EventDispatcher::TypeKey key(type);
  if (!EventDispatcher::anyListenerFor(key)) return;
  std::vector<DisplayObjectPtr> targets;
  collectListeners(root, key, false, targets);
  // Most subtrees that leave or reach the stage have nobody listening in them: no event is made.
  if (targets.empty()) return;
  Event e(type, false);
  broadcastTo(targets, root, e, true);
}

Rectangle boundsOfPoint(const Matrix& m, double x, double y) {
  Point p = m.transformPoint(x, y);
  return {p.x, p.y, 0, 0};
}

}  // namespace

DisplayObjectContainer::~DisplayObjectContainer() {
  // Children that outlive this container must not point back at it.
  for (auto& c : children_) {
    if (c && c->parentRaw_ == this) {
      enterFrameBelow_ -= c->enterFrameBelow_;
      c->parentRaw_ = nullptr;
    }
  }
}

DisplayObjectPtr DisplayObjectContainer::addChild(DisplayObjectPtr child) {
  return addChildAt(std::move(child), numChildren());
}

DisplayObjectPtr DisplayObjectContainer::addChildAt(DisplayObjectPtr child, int index) {
  if (!child) return nullptr;
  // An object cannot contain itself or one of its ancestors.
  if (isWithin(this, child.get())) {
    logWarning("display: refused to add an object to itself or to its own descendant");
    return nullptr;
  }
  if (child->parentRaw_ == this) {
    setChildIndex(child, index);
    return child;
  }
  if (child->parentRaw_) {
    DisplayObjectContainer* old = child->parentRaw_;
    old->removeChild(child.get());
    // The old parent was in the middle of removing it (we are inside its removal events): take
    // it out now; that removal sees it gone and stops.
    if (child->parentRaw_ == old) {
      auto& oc = old->children_;
      oc.erase(std::remove(oc.begin(), oc.end(), child), oc.end());
      if (child->enterFrameBelow_) old->addEnterFrameBelow(-child->enterFrameBelow_);
      old->setRequiresRedraw();
      child->parentRaw_ = nullptr;
      child->removing_ = false;  // its removal from there is over; one from here must run
    }
  }
  index = std::clamp(index, 0, numChildren());
  children_.insert(children_.begin() + index, child);
  child->parentRaw_ = this;
  if (child->enterFrameBelow_) addEnterFrameBelow(child->enterFrameBelow_);
  setRequiresRedraw();

  child->dispatchEventWith(Event::ADDED, true);
  if (child->parentRaw_ == this && stage()) broadcastStageEvent(child, Event::ADDED_TO_STAGE);
  return child;
}

DisplayObjectPtr DisplayObjectContainer::removeChild(const DisplayObjectPtr& child, bool dispose) {
  return removeChild(child.get(), dispose);
}

DisplayObjectPtr DisplayObjectContainer::removeChild(DisplayObject* child, bool dispose) {
  int i = getChildIndex(child);
  if (i >= 0) return removeChildAt(i, dispose);
  // Handed over by takeChildren() and not released yet: it leaves as any other child.
  if (child && child->parentRaw_ == this) return removeLinked(sharedSelf(child), dispose);
  return nullptr;
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(int index, bool dispose) {
  if (index < 0 || index >= numChildren()) return nullptr;
  return removeLinked(children_[static_cast<std::size_t>(index)], dispose);
}

DisplayObjectPtr DisplayObjectContainer::removeLinked(DisplayObjectPtr child, bool dispose) {
  if (child->removing_) {
    // A listener of the removal under way asks again: that removal finishes the job.
    if (dispose) child->dispose();
    return child;
  }
  // The events go out while the child is still in place, so "removed" bubbles through this
  // container and stage listeners can still reach the stage.
  child->removing_ = true;
  child->dispatchEventWith(Event::REMOVED, true);
  if (child->parentRaw_ == this && stage()) broadcastStageEvent(child, Event::REMOVED_FROM_STAGE);
  child->removing_ = false;
  if (child->parentRaw_ == this) {
    children_.erase(std::remove(children_.begin(), children_.end(), child), children_.end());
    if (child->enterFrameBelow_) addEnterFrameBelow(-child->enterFrameBelow_);
    child->parentRaw_ = nullptr;
    setRequiresRedraw();
  }
  if (dispose) child->dispose();
  return child;
}

bool DisplayObjectContainer::removeChildDeferred(const DisplayObjectPtr& child) {
  if (!child || child->parentRaw_ != this || child->removing_) return false;
  // Marked as leaving until released: a removeChild meanwhile leaves the job to the release.
  child->removing_ = true;
  removedLater_.push_back(child);
  child->dispatchEventWith(Event::REMOVED, true);
  if (child->parentRaw_ == this && stage()) broadcastStageEvent(child, Event::REMOVED_FROM_STAGE);
  return true;
}

void DisplayObjectContainer::releaseRemovedChildren() {
  std::vector<DisplayObjectPtr> gone;
  gone.swap(removedLater_);
  if (!gone.empty()) setRequiresRedraw();
  for (auto& c : gone) {
    if (c->parentRaw_ != this) continue;  // taken elsewhere meanwhile
    c->removing_ = false;
    if (c->enterFrameBelow_) addEnterFrameBelow(-c->enterFrameBelow_);
    c->parentRaw_ = nullptr;
  }
  children_.erase(std::remove_if(children_.begin(), children_.end(),
                                 [this](const DisplayObjectPtr& c) { return c->parentRaw_ != this; }),
                  children_.end());
}

std::vector<DisplayObjectPtr> DisplayObjectContainer::takeChildren() {
  std::vector<DisplayObjectPtr> taken;
  taken.swap(children_);
  if (!taken.empty()) setRequiresRedraw();
  return taken;
}

void DisplayObjectContainer::releaseChild(DisplayObject& child) {
  if (child.parentRaw_ != this) return;
  if (child.enterFrameBelow_) addEnterFrameBelow(-child.enterFrameBelow_);
  child.parentRaw_ = nullptr;
}

void DisplayObjectContainer::removeChildren(int begin, int end, bool dispose) {
  begin = std::max(begin, 0);
  if (end < 0 || end >= numChildren()) end = numChildren() - 1;
  for (int i = begin; i <= end && begin < numChildren(); ++i) removeChildAt(begin, dispose);
}

DisplayObjectPtr DisplayObjectContainer::getChildAt(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return children_[static_cast<std::size_t>(index)];
}

DisplayObjectPtr DisplayObjectContainer::getChildByName(const std::string& name) const {
  for (const auto& c : children_)
    if (c->name() == name) return c;
  return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
  for (std::size_t i = 0; i < children_.size(); ++i)
    if (children_[i].get() == child) return static_cast<int>(i);
  return -1;
}

void DisplayObjectContainer::setChildIndex(const DisplayObjectPtr& child, int index) {
  int old = getChildIndex(child.get());
  if (old < 0) return;
  index = std::clamp(index, 0, numChildren() - 1);
  if (old == index) return;
  DisplayObjectPtr keep = child;
  children_.erase(children_.begin() + old);
  children_.insert(children_.begin() + index, keep);
  setRequiresRedraw();
}

void DisplayObjectContainer::swapChildren(const DisplayObjectPtr& a, const DisplayObjectPtr& b) {
  int i = getChildIndex(a.get()), j = getChildIndex(b.get());
  if (i < 0 || j < 0 || i == j) return;
  std::swap(children_[static_cast<std::size_t>(i)], children_[static_cast<std::size_t>(j)]);
  setRequiresRedraw();
}

bool DisplayObjectContainer::contains(const DisplayObject* child) const { return child && isWithin(child, this); }

void DisplayObjectContainer::sortChildren(
    const std::function<bool(const DisplayObjectPtr&, const DisplayObjectPtr&)>& less) {
  if (!less || children_.size() < 2) return;
  // Sort a copy: the comparison may look at the tree, and equal keys keep their order.
  std::vector<DisplayObjectPtr> sorted = children_;
  std::stable_sort(sorted.begin(), sorted.end(), less);
  if (sorted != children_) setRequiresRedraw();
  children_ = std::move(sorted);
}

namespace {

// A child's two keys (finite or infinite, never NaN) and its index.
struct DepthKey {
  double k1, k2;
  std::uint32_t index;
};

bool keyLess(const DepthKey& a, const DepthKey& b) { return a.k1 < b.k1 || (a.k1 == b.k1 && a.k2 < b.k2); }

bool keyIndexLess(const DepthKey& a, const DepthKey& b) {
  return keyLess(a, b) || (!keyLess(b, a) && a.index < b.index);
}

// The smallest and largest finite value of one key, and the bucket of a value: about one
// bucket per key over that range, in the same order as the values (infinities in the end ones).
struct BucketRange {
  double lo = INFINITY, hi = -INFINITY, scale = 0;
  std::uint32_t last = 0;
  void take(double v) {
    if (std::isfinite(v)) lo = std::min(lo, v), hi = std::max(hi, v);
  }
  void setBuckets(std::uint32_t count) {
    last = count - 1;
    const double span = hi - lo;
    scale = span > 0 && std::isfinite(span) ? last / span : 0;
  }
  std::uint32_t of(double v) const {
    if (!(v > lo)) return 0;
    if (!(v < hi)) return last;
    return std::min(last, static_cast<std::uint32_t>((v - lo) * scale));
  }
};

// Stable counting sort of `from` into `to` by the bucket of one key.
template <class Bucket>
void sortByBucket(const std::vector<DepthKey>& from, std::vector<DepthKey>& to, std::uint32_t buckets, Bucket bucket) {
  std::vector<std::uint32_t> counts(buckets + 1, 0);
  for (const DepthKey& k : from) ++counts[bucket(k) + 1];
  for (std::uint32_t b = 1; b <= buckets; ++b) counts[b] += counts[b - 1];
  for (const DepthKey& k : from) to[counts[bucket(k)]++] = k;
}

// Stable sort of the keys (ties keep index order), on the grid of tiles or anywhere between
// (objects walking): sorted by the buckets of the second key and then, stably, of the first, the keys are out of order
// only among those that share buckets, which an insertion sort on the exact keys puts right; when the keys crowd into a
// few buckets (a huge outlier widens the range), a std::sort finishes the job.
void sortByBuckets(std::vector<DepthKey>& keys) {
  const std::size_t n = keys.size();
  const auto buckets = static_cast<std::uint32_t>(std::bit_ceil(n));
  BucketRange r1, r2;
  for (const DepthKey& k : keys) r1.take(k.k1), r2.take(k.k2);
  r1.setBuckets(buckets);
  r2.setBuckets(buckets);
  std::vector<DepthKey> other(n);
  sortByBucket(keys, other, buckets, [&](const DepthKey& k) { return r2.of(k.k2); });
  sortByBucket(other, keys, buckets, [&](const DepthKey& k) { return r1.of(k.k1); });
  std::size_t shifts = 0;
  for (std::size_t i = 1; i < n; ++i) {
    const DepthKey k = keys[i];
    std::size_t j = i;
    for (; j > 0 && keyIndexLess(k, keys[j - 1]); --j) keys[j] = keys[j - 1];
    keys[j] = k;
    shifts += i - j;
    if (shifts > 4 * n) {
      std::sort(keys.begin(), keys.end(), keyIndexLess);
      return;
    }
  }
}

// Puts the children in the order of a stable sort on their keys.
void applyKeyOrder(std::vector<DisplayObjectPtr>& children, std::vector<DepthKey>& keys, std::size_t descents) {
  // Most frames find the children already in depth order.
  if (descents == 0) return;
  sortByBuckets(keys);
  std::vector<DisplayObjectPtr> sorted;
  sorted.reserve(children.size());
  for (const DepthKey& k : keys) sorted.push_back(std::move(children[k.index]));
  children.swap(sorted);
}

}  // namespace

void DisplayObjectContainer::sortChildrenByKeys(
    const std::function<void(const DisplayObject&, double& k1, double& k2)>& keyOf) {
  if (!keyOf || children_.size() < 2) return;
  std::vector<DepthKey> keys(children_.size());
  std::size_t descents = 0;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    double k1 = 0, k2 = 0;
    keyOf(*children_[i], k1, k2);
    // A NaN key has no place in an order; it sorts as 0.
    keys[i] = {std::isnan(k1) ? 0 : k1, std::isnan(k2) ? 0 : k2, static_cast<std::uint32_t>(i)};
    if (i > 0 && keyLess(keys[i], keys[i - 1])) ++descents;
  }
  // Children out of order move: a new picture.
  if (descents > 0) setRequiresRedraw();
  applyKeyOrder(children_, keys, descents);
}

void DisplayObjectContainer::sortChildrenByPosition() {
  const std::size_t n = children_.size();
  if (n < 2) return;
  std::vector<DepthKey> keys(n);
  std::size_t descents = 0;
  const DisplayObjectPtr* c = children_.data();
  for (std::size_t i = 0; i < n; ++i) {
    const DisplayObject& o = *c[i];
    // A NaN or infinite position would break the ordering; it sorts as 0.
    keys[i] = {num::finiteOr(o.y_, 0), num::finiteOr(o.x_, 0), static_cast<std::uint32_t>(i)};
    if (i > 0 && keyLess(keys[i], keys[i - 1])) ++descents;
  }
  if (descents > 0) setRequiresRedraw();
  applyKeyOrder(children_, keys, descents);
}

Rectangle DisplayObjectContainer::getBounds(const DisplayObject* target) const {
  if (children_.empty()) return boundsOfPoint(getTransformationMatrix(target), 0, 0);
  double l = INFINITY, t = INFINITY, r = -INFINITY, b = -INFINITY;
  for (const auto& c : children_) {
    Rectangle cb = c->getBounds(target);
    l = std::min(l, cb.x);
    t = std::min(t, cb.y);
    r = std::max(r, cb.right());
    b = std::max(b, cb.bottom());
  }
  return {l, t, r - l, b - t};
}

DisplayObjectPtr DisplayObjectContainer::hitTest(const Point& localPoint) {
  if (!visible() || !touchable()) return nullptr;
  // Top-most child first; over a snapshot in case a child's hit test changes the tree.
  const std::vector<DisplayObjectPtr> snapshot = children_;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    const auto& c = *it;
    Matrix m = c->transformationMatrix();
    if (!m.invert()) continue;  // scaled to nothing: cannot be hit
    if (auto hit = c->hitTest(m.transformPoint(localPoint))) return hit;
  }
  return nullptr;
}

void DisplayObjectContainer::render(Painter& painter) {
  for (std::size_t i = 0; i < children_.size(); ++i) {
    DisplayObjectPtr c = children_[i];
    renderAsChild(painter, *c);
  }
}

void DisplayObjectContainer::renderWithContents(Painter& painter, DisplayObject& contents) {
  renderAsChild(painter, contents);
  if (numChildren() > 0) DisplayObjectContainer::render(painter);
}

DisplayObjectPtr DisplayObjectContainer::hitTestWithBox(const Point& localPoint, const Rectangle& box) {
  if (!visible() || !touchable()) return nullptr;
  if (auto child = DisplayObjectContainer::hitTest(localPoint)) return child;
  return box.containsPoint(localPoint) ? sharedSelf<DisplayObject>(this) : nullptr;
}

void DisplayObjectContainer::dispose() {
  if (isDisposed()) return;
  // Each child not yet disposed, in order (a layer has disposed all of its own before it gets
  // here). A disposal may change the list: the walk is repeated until it finds none left, which
  // costs one look more at each child and no copy of the list.
  for (bool again = true; again;) {
    again = false;
    for (std::size_t i = 0; i < children_.size(); ++i) {
      if (children_[i]->isDisposed()) continue;
      const DisplayObjectPtr c = children_[i];  // held: its disposal may take it out of the list
      c->dispose();
      again = true;
    }
  }
  // Disposed children are let go without events: their listeners are gone.
  if (!children_.empty()) setRequiresRedraw();
  for (auto& c : children_) {
    if (c->parentRaw_ == this) {
      if (c->enterFrameBelow_) addEnterFrameBelow(-c->enterFrameBelow_);
      c->parentRaw_ = nullptr;
    }
  }
  children_.clear();
  DisplayObject::dispose();
}

void DisplayObjectContainer::broadcastEvent(Event& event) {
  auto self = weakSelf<DisplayObject>(this).lock();
  if (!self) return;
  std::vector<DisplayObjectPtr> targets;
  static const int enterFrame = Event::frameworkType(Event::ENTER_FRAME);
  const EventDispatcher::TypeKey type(event);
  collectListeners(self, type, type.bit == enterFrame, targets);
  broadcastTo(targets, self, event, false);
}

void DisplayObjectContainer::broadcastEventWith(std::string_view type, std::any data) {
  Event e(type, false, std::move(data));
  broadcastEvent(e);
}

}  // namespace orv::platform
