#include "engine/objects/movable/platforms/PlatformTotem.h"

#include <cmath>

#include "engine/objects/walkable/WalkableObject.h"
#include "engine/scene/IsoLayer.h"
#include "platform/core/Numbers.h"

namespace orv {

using namespace platform;

PlatformTotem::PlatformTotem(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                             const std::string& group, std::vector<Point3> pathArr, double, const std::string& type,
                             bool autoUpdate_, bool)
    : PlatformManual(id, tileIndices, offsetY, layer, group, 0, {}, false, type, autoUpdate_),
      path_arr_(std::move(pathArr)) {
  buildPath();
}

void PlatformTotem::buildPath() {
  path2_arr_.clear();
  auto l = layer();
  const double tw = tileWidth();
  auto isoOf = [&](const Point3& p) {
    const Point cart(p.x * tw, p.y * tw);
    return l ? l->convertCartToIso(cart, p.z) : Point3(cart.x - cart.y, (cart.x + cart.y) / 2, p.z);
  };
  for (std::size_t i = 0; i < path_arr_.size(); ++i) {
    const Point3 a = isoOf(path_arr_[i]);
    const Point3 b = isoOf(path_arr_[(i + 1) % path_arr_.size()]);
    for (std::uint32_t k = 0; k < divider_; ++k) {
      const double f = static_cast<double>(k) / divider_;
      path2_arr_.emplace_back(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f);
    }
  }
}

void PlatformTotem::recive(Message& msg) {
  auto keep = selfIso();
  PlatformManual::recive(msg);
  if (msg.isString(msgkey::order, REMOVE_LISTENER)) return;
  // A walker telling the floor where it stands or goes is no angle report: taken for angle 0,
  // it would snatch the platform from under the hero and leave him shut in on a moving tile.
  if (msg.getObjectAs<WalkableObject>(msgkey::sender)) return;
  // Without sub-points there is no place for any angle.
  if (path2_arr_.empty()) return;
  double angle = 0;
  if (auto n = msg.getNumber(msgkey::angle)) {
    angle = num::toUint32(*n);
  } else if (auto list = msg.getNumbers(msgkey::angle); list && list->size() == 1) {
    // A list reads as a number only when it holds one.
    angle = num::toUint32(list->front());
  }
  const double perSubPoint = 360.0 / static_cast<double>(path2_arr_.size());
  const double index = std::floor(angle / perSubPoint);
  if (!(index >= 0 && index < static_cast<double>(path2_arr_.size()))) return;
  const Point3 sub = path2_arr_[static_cast<std::size_t>(index)];
  isoPt_ = sub;
  if (auto l = layer()) cartPt_ = l->convertIsoToCart(isoPt_);
  setPosition();
  if (msg.isString(msgkey::order, BLOCK_FINISHED)) {
    if (auto l = layer()) setTileIndices(l->getTileIndicesByRound(cartPt_));
    isoPt_.z = sub.z;
    setPosition();
    stopMoving();
    lastTileIndices_ = tileIndices_;
  } else if (state_ != MOVING) {
    startMoving();
  }
}

}  // namespace orv
