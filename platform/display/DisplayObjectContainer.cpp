#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/render/Painter.h"

namespace orv::platform {

namespace {

// Collects `obj` and its descendants (pre-order) that listen for `type`.
void collectListeners(const DisplayObjectPtr& obj, const std::string& type, std::vector<DisplayObjectPtr>& out) {
  // Enter-frame goes out every frame: subtrees that nobody in listens to are passed by.
  if (obj->enterFrameListenersBelow() == 0 && type == Event::ENTER_FRAME) return;
  if (obj->hasEventListener(type)) out.push_back(obj);
  if (auto* c = dynamic_cast<DisplayObjectContainer*>(obj.get()))
    for (const auto& child : c->children()) collectListeners(child, type, out);
}

bool isWithin(const DisplayObject* obj, const DisplayObject* ancestor) {
  for (const DisplayObject* o = obj; o; o = o->parentRaw())
    if (o == ancestor) return true;
  return false;
}

// Dispatches `event` on `root` and every descendant over a snapshot. An object that a listener
// took out of the subtree meanwhile is skipped: it has had its own removal events. With
// `onStageOnly` (the stage events) an object no longer on the stage is skipped too.
void broadcast(const DisplayObjectPtr& root, Event& event, bool onStageOnly = false) {
  std::vector<DisplayObjectPtr> targets;
  collectListeners(root, event.type(), targets);
  std::vector<std::shared_ptr<EventDispatcher>> one(1);
  for (const auto& t : targets) {
    if (t != root && !isWithin(t.get(), root.get())) continue;
    if (onStageOnly && !t->stage()) continue;
    one[0] = t;
    EventDispatcher::dispatchOnChain(event, one);
  }
}

void broadcastStageEvent(const DisplayObjectPtr& root, const char* type) {
  Event e(type, false);
  broadcast(root, e, true);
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
      c->parent_.reset();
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
      child->parentRaw_ = nullptr;
      child->parent_.reset();
    }
  }
  index = std::clamp(index, 0, numChildren());
  children_.insert(children_.begin() + index, child);
  child->parentRaw_ = this;
  child->parent_ = std::static_pointer_cast<DisplayObjectContainer>(weak_from_this().lock());
  if (child->enterFrameBelow_) addEnterFrameBelow(child->enterFrameBelow_);

  child->dispatchEventWith(Event::ADDED, true);
  if (child->parentRaw_ == this && stage()) broadcastStageEvent(child, Event::ADDED_TO_STAGE);
  return child;
}

DisplayObjectPtr DisplayObjectContainer::removeChild(const DisplayObjectPtr& child, bool dispose) {
  return removeChild(child.get(), dispose);
}

DisplayObjectPtr DisplayObjectContainer::removeChild(DisplayObject* child, bool dispose) {
  int i = getChildIndex(child);
  if (i < 0) return nullptr;
  return removeChildAt(i, dispose);
}

DisplayObjectPtr DisplayObjectContainer::removeChildAt(int index, bool dispose) {
  if (index < 0 || index >= numChildren()) return nullptr;
  DisplayObjectPtr child = children_[static_cast<std::size_t>(index)];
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
    child->parent_.reset();
  }
  if (dispose) child->dispose();
  return child;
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
}

void DisplayObjectContainer::swapChildren(const DisplayObjectPtr& a, const DisplayObjectPtr& b) {
  int i = getChildIndex(a.get()), j = getChildIndex(b.get());
  if (i < 0 || j < 0) return;
  std::swap(children_[static_cast<std::size_t>(i)], children_[static_cast<std::size_t>(j)]);
}

bool DisplayObjectContainer::contains(const DisplayObject* child) const { return child && isWithin(child, this); }

void DisplayObjectContainer::sortChildren(
    const std::function<bool(const DisplayObjectPtr&, const DisplayObjectPtr&)>& less) {
  if (!less || children_.size() < 2) return;
  // Sort a copy: the comparison may look at the tree, and equal keys keep their order.
  std::vector<DisplayObjectPtr> sorted = children_;
  std::stable_sort(sorted.begin(), sorted.end(), less);
  children_ = std::move(sorted);
}

void DisplayObjectContainer::sortChildrenByKeys(
    const std::function<void(const DisplayObject&, double& k1, double& k2)>& keyOf) {
  if (!keyOf || children_.size() < 2) return;
  struct Item {
    double k1, k2;
    std::uint32_t index;
  };
  std::vector<Item> items;
  items.reserve(children_.size());
  bool inOrder = true;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    Item it{0, 0, static_cast<std::uint32_t>(i)};
    keyOf(*children_[i], it.k1, it.k2);
    if (!items.empty()) {
      const Item& prev = items.back();
      if (it.k1 < prev.k1 || (it.k1 == prev.k1 && it.k2 < prev.k2)) inOrder = false;
    }
    items.push_back(it);
  }
  // Most frames find the children already in depth order.
  if (inOrder) return;
  // The original index breaks ties, which makes the sort stable.
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.k1 != b.k1) return a.k1 < b.k1;
    if (a.k2 != b.k2) return a.k2 < b.k2;
    return a.index < b.index;
  });
  std::vector<DisplayObjectPtr> sorted;
  sorted.reserve(children_.size());
  for (const Item& it : items) sorted.push_back(std::move(children_[it.index]));
  children_ = std::move(sorted);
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
    if (!c->hasVisibleArea()) continue;
    painter.pushState();
    painter.setStateTo(*c);
    c->render(painter);
    painter.popState();
  }
}

void DisplayObjectContainer::dispose() {
  if (isDisposed()) return;
  const std::vector<DisplayObjectPtr> snapshot = children_;
  for (const auto& c : snapshot) c->dispose();
  // Disposed children are let go without events: their listeners are gone.
  for (auto& c : children_) {
    if (c->parentRaw_ == this) {
      if (c->enterFrameBelow_) addEnterFrameBelow(-c->enterFrameBelow_);
      c->parentRaw_ = nullptr;
      c->parent_.reset();
    }
  }
  children_.clear();
  DisplayObject::dispose();
}

void DisplayObjectContainer::broadcastEvent(Event& event) {
  auto self = std::static_pointer_cast<DisplayObject>(weak_from_this().lock());
  if (!self) return;
  broadcast(self, event);
}

void DisplayObjectContainer::broadcastEventWith(const std::string& type, std::any data) {
  Event e(type, false, std::move(data));
  broadcastEvent(e);
}

}  // namespace orv::platform
