#include "engine/scene/IsoLayer.h"

#include <algorithm>
#include <cmath>

#include "engine/IsoCamera.h"
#include "engine/objects/extended/Grid.h"
#include "engine/objects/primitives/IsoDisplayObject.h"
#include "engine/scene/IsoScene.h"
#include "platform/core/Numbers.h"

namespace orv {

using namespace platform;

IsoLayer::IsoLayer(const std::string& id, int rows, int cols, double tileWidth, double tileHeight,
                   const IsoScenePtr& scene, double scale)
    : id_(id),
      scene_(scene),
      rows_(std::max(0, rows)),
      cols_(std::max(0, cols)),
      tileWidth_(num::toInt32(tileWidth)),
      tileHeight_(num::toInt32(tileHeight)),
      scale_(num::finiteOr(scale, 1)) {
  // A grid too large to index is treated as empty rather than allocating without bound.
  std::int64_t cells = static_cast<std::int64_t>(rows_) * cols_;
  if (cells > 4'000'000) rows_ = cols_ = 0, cells = 0;
  isoObjectsAtTiles_arr_.resize(static_cast<std::size_t>(cells));
  setup();
}

IsoLayerPtr IsoLayer::create(const std::string& id, int rows, int cols, double tileWidth, double tileHeight,
                             const IsoScenePtr& scene, double scale) {
  return make<IsoLayer>(id, rows, cols, tileWidth, tileHeight, scene, scale);
}

IsoLayer::~IsoLayer() = default;

void IsoLayer::setup() {
  // The layer's set-up runs at construction, without an event: it stays subscribed to arrivals.
  init(nullptr);
  double sf = scaleFactor_;
  offset_.x = tileWidth_ * sf / -2.0;
  offset_.y = static_cast<double>(tileHeight_) * cols_ * sf / -2.0;
  container_ = make<Sprite>();
  container_->setPosition(offset_.x, offset_.y);
  setScale(scale_);
  addChild(container_);
}

int IsoLayer::cellIndex(int x, int y) const {
  if (x < 0 || y < 0 || x >= cols_ || y >= rows_) return -1;
  return y * cols_ + x;
}

int IsoLayer::cellIndexOf(Point p) const {
  // Range-checked before any conversion: a huge or NaN index must not wrap into the grid.
  if (!(p.x >= 0 && p.y >= 0 && p.x < cols_ && p.y < rows_)) return -1;
  return cellIndex(static_cast<int>(p.x), static_cast<int>(p.y));
}

IsoDisplayObjectPtr IsoLayer::addObject(const IsoDisplayObjectPtr& o) {
  if (!o) return o;
  o->setLayer(sharedSelf(this));
  container_->addChild(o);
  isoObjectsHash_dic_[o->id()] = o;
  if (o->autoUpdate) autoUpdateObjects_arr_.push_back(o);
  isoObjects_arr_.push_back(o);
  if (o->isTile()) isoTiles_arr_.push_back(o);
  return o;
}

IsoDisplayObjectPtr IsoLayer::addTile2(const IsoDisplayObjectPtr& o) {
  if (!o) return o;
  addObject(o);
  int i = cellIndexOf(o->tileIndices());
  if (i >= 0) isoObjectsAtTiles_arr_[static_cast<std::size_t>(i)] = o;
  return o;
}

IsoDisplayObjectPtr IsoLayer::addTile(const IsoDisplayObjectPtr& o, unsigned x, unsigned y) {
  if (!o) return o;
  addObject(o);
  int i = cellIndex(static_cast<int>(std::min<unsigned>(x, 0x7fffffff)),
                    static_cast<int>(std::min<unsigned>(y, 0x7fffffff)));
  if (i >= 0) isoObjectsAtTiles_arr_[static_cast<std::size_t>(i)] = o;
  return o;
}

template <class V>
static void eraseFirst(V& v, const IsoDisplayObject* o) {
  auto pos = std::find_if(v.begin(), v.end(), [&](const auto& e) {
    if constexpr (std::is_same_v<std::decay_t<decltype(e)>, std::weak_ptr<IsoDisplayObject>>)
      return e.lock().get() == o;
    else
      return e.get() == o;
  });
  if (pos != v.end()) v.erase(pos);
}

void IsoLayer::removeObject(const IsoDisplayObjectPtr& o, bool dispose) {
  if (!o) return;
  auto pos = std::find(isoObjects_arr_.begin(), isoObjects_arr_.end(), o);
  if (pos == isoObjects_arr_.end()) return;
  auto keep = o;  // the object may be this call's last owner
  isoObjects_arr_.erase(pos);
  for (auto& cell : isoObjectsAtTiles_arr_)
    if (cell.lock() == o) {
      cell.reset();
      break;
    }
  if (std::find(autoUpdateObjects_arr_.begin(), autoUpdateObjects_arr_.end(), o) != autoUpdateObjects_arr_.end())
    ++autoUpdateRemovals_;
  eraseFirst(autoUpdateObjects_arr_, o.get());
  eraseFirst(isoTiles_arr_, o.get());
  // The id's entry goes even when it names a later object of the same id.
  isoObjectsHash_dic_.erase(o->id());
  container_->removeChild(o, dispose);
}

void IsoLayer::removeObjectById(const std::string& id, bool) {
  auto o = getObject(id);
  if (!o) return;
  removeObject(o, false);
}

void IsoLayer::moveTile(const IsoDisplayObjectPtr& o, Point from, Point to) {
  int a = cellIndexOf(from);
  if (a >= 0) isoObjectsAtTiles_arr_[static_cast<std::size_t>(a)].reset();
  int b = cellIndexOf(to);
  if (b >= 0) isoObjectsAtTiles_arr_[static_cast<std::size_t>(b)] = o;
}

void IsoLayer::moveTileTo(const IsoDisplayObjectPtr& o, Point to) {
  for (auto& cell : isoObjectsAtTiles_arr_)
    if (cell.lock() == o) {
      cell.reset();
      break;
    }
  int b = cellIndexOf(to);
  if (b >= 0) isoObjectsAtTiles_arr_[static_cast<std::size_t>(b)] = o;
}

IsoDisplayObjectPtr IsoLayer::getObject(const std::string& id) const {
  auto it = isoObjectsHash_dic_.find(id);
  return it == isoObjectsHash_dic_.end() ? nullptr : it->second.lock();
}

IsoDisplayObjectPtr IsoLayer::getTile(int x, int y) const {
  if (cols_ <= 0 || rows_ <= 0) return nullptr;
  x = std::clamp(x, 0, cols_ - 1);
  y = std::clamp(y, 0, rows_ - 1);
  return isoObjectsAtTiles_arr_[static_cast<std::size_t>(y * cols_ + x)].lock();
}

void IsoLayer::fillByGrid() {
  for (int r = 0; r < rows_; ++r)
    for (int c = 0; c < cols_; ++c) addTile2(make<Grid>("", Point(c, r), 0, sharedSelf(this), 0));
}

Point IsoLayer::getCartFromTileIndices(Point p) const { return {p.x * tileWidth_, p.y * tileWidth_}; }

Point3 IsoLayer::convertCartToIso(Point c, double offsetZ) const { return Point3(c.x - c.y, (c.x + c.y) / 2, offsetZ); }

Point IsoLayer::convertIsoToCart(const Point3& i) const { return convertIsoToCart(Point(i.x, i.y)); }

Point IsoLayer::convertIsoToCart(Point i) const { return {(2 * i.y + i.x) / 2, (2 * i.y - i.x) / 2}; }

Point IsoLayer::getTileIndices(Point c) const {
  if (tileWidth_ == 0) return {0, 0};
  return {std::floor(c.x / tileWidth_), std::floor(c.y / tileWidth_)};
}

Point IsoLayer::getTileIndicesByRound(Point c) const {
  if (tileWidth_ == 0) return {0, 0};
  return {num::roundHalfUp(c.x / tileWidth_), num::roundHalfUp(c.y / tileWidth_)};
}

Point IsoLayer::getCartFromScreen(Point i) const {
  Point c = convertIsoToCart(i);
  double half = tileWidth_ >> 1;
  return {c.x - half, c.y + half};
}

Point IsoLayer::getTileFromScreen(Point i) const { return getTileIndices(getCartFromScreen(i)); }

void IsoLayer::sort() {
  // Smaller drawn y first, then smaller x; equal keys keep their order.
  container_->sortChildrenByPosition();
}

void IsoLayer::freeze() { container_->flatten(); }
void IsoLayer::unfreeze() { container_->unflatten(); }

void IsoLayer::advanceTime(double time) {
  auto keep = sharedSelf(this);
  auto snapshot = autoUpdateObjects_arr_;
  const std::uint64_t removals = autoUpdateRemovals_;
  for (auto& o : snapshot) {
    if (!o || o->isDisposed()) continue;
    // An object taken off the layer by an earlier one in this pass is not advanced any more
    // (the search runs only after a removal, so a quiet frame stays linear).
    if (removals != autoUpdateRemovals_ &&
        std::find(autoUpdateObjects_arr_.begin(), autoUpdateObjects_arr_.end(), o) == autoUpdateObjects_arr_.end())
      continue;
    o->advanceTime(time);
  }
  auto sc = scene_.lock();
  if (sc && sc->camera) {
    auto& cam = *sc->camera;
    setScale(scale_ + cam.zoom() * zoomRatio);
    container_->setX(cam.position().x * moveRatio + offset_.x);
    container_->setY(cam.position().y * moveRatio + offset_.y);
  }
  if (isSorted_) sort();
}

void IsoLayer::dispose() {
  if (isDisposed()) return;
  auto keep = sharedSelf(this);
  // Linear in the objects: the lists are emptied at once rather than searched once per object.
  // Each object still leaves in order of addition, with its removal events while it is linked to
  // the container and then its disposal, and finds the layer already empty should its clean-up
  // ask the layer for anything.
  std::vector<IsoDisplayObjectPtr> objs;
  objs.swap(isoObjects_arr_);
  if (!autoUpdateObjects_arr_.empty()) ++autoUpdateRemovals_;  // a frame under way stops advancing them
  autoUpdateObjects_arr_.clear();
  isoTiles_arr_.clear();
  isoObjectsHash_dic_.clear();
  std::fill(isoObjectsAtTiles_arr_.begin(), isoObjectsAtTiles_arr_.end(), std::weak_ptr<IsoDisplayObject>());
  // The container lets go of the layer's own objects before they leave, so that each is freed as
  // soon as it is taken down, while its memory is still in the cache (freed in a pass of their own
  // afterwards, every one of them was fetched again). Its other children, if any, go after.
  std::vector<DisplayObjectPtr> others = container_->takeChildren();
  {
    std::vector<const DisplayObject*> mine;
    mine.reserve(objs.size());
    for (const auto& o : objs) mine.push_back(o.get());
    std::sort(mine.begin(), mine.end());
    std::erase_if(others,
                  [&](const DisplayObjectPtr& c) { return std::binary_search(mine.begin(), mine.end(), c.get()); });
  }
  for (auto& o : objs) {
    if (o && o->parentRaw() == container_.get()) {  // else taken elsewhere meanwhile
      o->dispatchEventWith(Event::REMOVED, true);
      if (o->stage()) o->broadcastEventWith(Event::REMOVED_FROM_STAGE);
      o->dispose();
      container_->releaseChild(*o);
    }
    o.reset();
  }
  for (auto& c : others) {
    if (c->parentRaw() != container_.get()) continue;
    c->dispose();
    container_->releaseChild(*c);
  }
  others.clear();
  container_->dispose();
  AbstractSprite::dispose();
}

}  // namespace orv
