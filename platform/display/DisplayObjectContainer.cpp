#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <cstdio>

#include "platform/core/Log.h"
#include "platform/core/Numbers.h"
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
  std::vector<EventDispatcherPtr> one(1);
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

namespace {

// A child's two keys (finite or infinite, never NaN) and its index.
struct DepthKey {
  double k1, k2;
  std::uint32_t index;
};

bool keyLess(const DepthKey& a, const DepthKey& b) { return a.k1 < b.k1 || (a.k1 == b.k1 && a.k2 < b.k2); }

// The keys as one 128-bit integer (hi, lo) that orders as the pair does, for the radix sort.
struct RadixKey {
  std::uint64_t hi, lo;
  std::uint32_t index;
};

std::uint64_t orderedBits(double v) {
  v += 0.0;  // -0 and +0 compare equal, so they must share one key
  std::uint64_t b;
  std::memcpy(&b, &v, sizeof b);
  // Negative numbers: all bits flipped; positive: the sign bit set.
  return (b & 0x8000000000000000ull) ? ~b : (b | 0x8000000000000000ull);
}

// Scratch kept between calls: the sort runs every frame on every sorted layer.
thread_local std::vector<DepthKey> scratchKeys;
thread_local std::vector<RadixKey> scratchRadix, scratchOut;
thread_local std::vector<DisplayObjectPtr> scratchChildren;  // empty between calls

// Positions are mostly whole numbers or simple fractions in a small range: as sixteenths above
// the smallest, both keys then fit one 64-bit integer, with few bytes that differ.
constexpr double kSteps = 16;

bool fitsSteps(const std::vector<DepthKey>& keys, std::int64_t& min1, std::int64_t& min2) {
  constexpr double kLimit = 1099511627776.0;  // 2^40 steps: exact in a double and an int64
  std::int64_t max1 = INT64_MIN, max2 = INT64_MIN;
  min1 = min2 = INT64_MAX;
  for (const DepthKey& k : keys) {
    const double a = k.k1 * kSteps, b = k.k2 * kSteps;
    if (!(std::fabs(a) < kLimit && std::fabs(b) < kLimit) || a != std::floor(a) || b != std::floor(b)) return false;
    const auto ia = static_cast<std::int64_t>(a), ib = static_cast<std::int64_t>(b);
    min1 = std::min(min1, ia), max1 = std::max(max1, ia);
    min2 = std::min(min2, ib), max2 = std::max(max2, ib);
  }
  return max1 - min1 <= 0xffffffffll && max2 - min2 <= 0xffffffffll;
}

// Stable sort of the keys (ties keep index order). Few keys out of place: an insertion pass,
// while its moves stay within a few per key. Otherwise a byte-wise radix sort, least
// significant byte first, over only the bytes on which the keys differ. Both keep equal keys in
// their order, so the radix sort may finish what the insertion pass began.
void sortKeys(std::vector<DepthKey>& keys, std::size_t descents) {
  const std::size_t n = keys.size();
  if (descents <= n / 16 + 8) {
    std::size_t budget = 2 * n + 64, i = 1;
    for (; i < n && budget > 0; ++i) {
      if (!keyLess(keys[i], keys[i - 1])) continue;
      DepthKey k = keys[i];
      std::size_t j = i;
      for (; j > 0 && keyLess(k, keys[j - 1]); --j) keys[j] = keys[j - 1];
      keys[j] = k;
      budget -= std::min(budget, i - j);
    }
    if (i == n) return;
  }
  auto& in = scratchRadix;
  in.resize(n);
  std::int64_t min1 = 0, min2 = 0;
  if (fitsSteps(keys, min1, min2)) {
    for (std::size_t i = 0; i < n; ++i) {
      const auto a = static_cast<std::uint64_t>(static_cast<std::int64_t>(keys[i].k1 * kSteps) - min1);
      const auto b = static_cast<std::uint64_t>(static_cast<std::int64_t>(keys[i].k2 * kSteps) - min2);
      in[i] = {0, (a << 32) | b, keys[i].index};
    }
  } else {
    for (std::size_t i = 0; i < n; ++i) in[i] = {orderedBits(keys[i].k1), orderedBits(keys[i].k2), keys[i].index};
  }
  // The bytes on which some keys differ, then one counting pass for those.
  std::uint64_t diffLo = 0, diffHi = 0;
  for (const RadixKey& k : in) diffLo |= k.lo ^ in[0].lo, diffHi |= k.hi ^ in[0].hi;
  int passes[16], count = 0;
  for (int b = 0; b < 8; ++b)
    if ((diffLo >> (8 * b)) & 0xff) passes[count++] = b;
  for (int b = 0; b < 8; ++b)
    if ((diffHi >> (8 * b)) & 0xff) passes[count++] = 8 + b;
  std::uint32_t counts[16][256] = {};
  for (const RadixKey& k : in)
    for (int p = 0; p < count; ++p) {
      const int b = passes[p];
      ++counts[p][((b < 8 ? k.lo : k.hi) >> (8 * (b & 7))) & 0xff];
    }
  auto& out = scratchOut;
  out.resize(n);
  RadixKey* src = in.data();
  RadixKey* dst = out.data();
  for (int p = 0; p < count; ++p) {
    std::uint32_t* c = counts[p];
    const int pass = passes[p], shift = 8 * (pass & 7);
    std::uint32_t sum = 0;
    for (int v = 0; v < 256; ++v) {
      const std::uint32_t cv = c[v];
      c[v] = sum;
      sum += cv;
    }
    if (pass < 8)
      for (std::size_t i = 0; i < n; ++i) dst[c[(src[i].lo >> shift) & 0xff]++] = src[i];
    else
      for (std::size_t i = 0; i < n; ++i) dst[c[(src[i].hi >> shift) & 0xff]++] = src[i];
    std::swap(src, dst);
  }
  // Only the order is needed from here.
  for (std::size_t i = 0; i < n; ++i) keys[i].index = src[i].index;
}

void applyKeyOrder(std::vector<DisplayObjectPtr>& children, std::vector<DepthKey>& keys, std::size_t descents) {
  // Most frames find the children already in depth order.
  if (descents == 0) return;
  sortKeys(keys, descents);
  auto& sorted = scratchChildren;
  sorted.reserve(children.size());
  for (const DepthKey& k : keys) sorted.push_back(std::move(children[k.index]));
  children.swap(sorted);
  sorted.clear();
}

}  // namespace

void DisplayObjectContainer::sortChildrenByKeys(
    const std::function<void(const DisplayObject&, double& k1, double& k2)>& keyOf) {
  if (!keyOf || children_.size() < 2) return;
  // Not the shared scratch: the callback may sort another container.
  std::vector<DepthKey> keys(children_.size());
  std::size_t descents = 0;
  for (std::size_t i = 0; i < children_.size(); ++i) {
    double k1 = 0, k2 = 0;
    keyOf(*children_[i], k1, k2);
    // A NaN key has no place in an order; it sorts as 0.
    keys[i] = {std::isnan(k1) ? 0 : k1, std::isnan(k2) ? 0 : k2, static_cast<std::uint32_t>(i)};
    if (i > 0 && keyLess(keys[i], keys[i - 1])) ++descents;
  }
  applyKeyOrder(children_, keys, descents);
}

void DisplayObjectContainer::sortChildrenByPosition() {
  const std::size_t n = children_.size();
  if (n < 2) return;
  auto& keys = scratchKeys;
  keys.resize(n);
  std::size_t descents = 0;
  const DisplayObjectPtr* c = children_.data();
  for (std::size_t i = 0; i < n; ++i) {
    // Children shuffled in memory: ask for a later child's position while reading this one.
    if (i + 8 < n) __builtin_prefetch(&c[i + 8]->y_);
    const DisplayObject& o = *c[i];
    // A NaN or infinite position would break the ordering; it sorts as 0.
    keys[i] = {num::finiteOr(o.y_, 0), num::finiteOr(o.x_, 0), static_cast<std::uint32_t>(i)};
    if (i > 0 && keyLess(keys[i], keys[i - 1])) ++descents;
  }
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
