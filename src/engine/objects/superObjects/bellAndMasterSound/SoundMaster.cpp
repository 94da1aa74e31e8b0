/*
 * Checks bells against a fixed list of ids and reveals one picture per right bell. A walker
 * stopping on a tile the board listens to makes recive show the board and send ON; a WALKING
 * report hides it and sends OFF. RINGING messages from a SmallBell go to bellRung, which moves
 * progress_ through order_ and pictures_ in step. Once complete_ is set, recive does nothing
 * beyond the base class call.
 */
#include "engine/objects/superObjects/bellAndMasterSound/SoundMaster.h"

#include "engine/IsoCamera.h"
#include "engine/objects/superObjects/bellAndMasterSound/SmallBell.h"
#include "engine/objects/walkable/WalkableObject.h"

namespace orv {

using namespace platform;

SoundMaster::SoundMaster(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                         std::vector<std::string> sounds, double delay, const std::string& type, bool autoUpdate_,
                         bool visible)
    : SuperObject(id, tileIndices, offsetY, layer, delay, type, autoUpdate_, visible),
      order_(std::move(sounds)),
      content_(make<Sprite>()),
      body_(make<Sprite>()) {}

// Pictures pair with order_ by position, so they must be added in ringing order.
ImagePtr SoundMaster::addBodyContent(const std::string& textureName, Point offset, const std::string& hAlign,
                                     const std::string& vAlign, unsigned scale) {
  pictures_.push_back(addImageAsContent(textureName, offset, hAlign, vAlign, scale, false));
  return pictures_.back();
}

void SoundMaster::init(Event* e) {
  SuperObject::init(e);
  content_->addChild(body_);
  addChild(content_);
  setVisible(false);
}

// The order is RESET whatever the state, so listeners tell ON, OFF and COMPLETE apart by state
// alone. The checked flag stays out unless asked for, because a receiver such as Totem acts on it.
void SoundMaster::tell(const char* state, bool withChecked) {
  Message m;
  m.setObject(msgkey::sender, selfIso());
  m.set(msgkey::state, state);
  m.set(msgkey::order, RESET);
  if (withChecked) m.set(msgkey::checked, true);
  notifyAllMyListeners(m);
}

// With the order a, b, c, ringing a and b leaves progress_ at 2 with two pictures up. Then c
// completes the board, while a second a takes progress_ back to 0.
void SoundMaster::bellRung(const std::string& bellId) {
  // An empty order can never be rung in; a complete board hears nothing more.
  if (complete_ || order_.empty()) return;
  if (progress_ < order_.size() && bellId == order_[progress_]) {
    if (progress_ < pictures_.size() && pictures_[progress_]) body_->addChild(pictures_[progress_]);
    ++progress_;
    if (progress_ < order_.size()) return;
    // Set before the sends, so a message that comes back during them is ignored.
    complete_ = true;
    tell(COMPLETE, true);
    setVisible(false);
    Message drop;
    drop.setObject(msgkey::sender, selfIso());
    drop.set(msgkey::order, REMOVE_LISTENER);
    send(drop);
    return;
  }
  // A wrong bell is no first bell of a new attempt, even when it is the order's first.
  progress_ = 0;
  body_->removeChildren();
}

void SoundMaster::recive(Message& msg) {
  auto keep = selfIso();
  SuperObject::recive(msg);
  if (msg.isString(msgkey::order, REMOVE_LISTENER) || complete_) return;
  auto sender = msg.getObject(msgkey::sender);
  if (msg.isString(msgkey::state, Bell::RINGING)) {
    if (auto bell = std::dynamic_pointer_cast<SmallBell>(sender)) bellRung(bell->id());
    return;
  }
  if (!std::dynamic_pointer_cast<Tile>(sender)) return;
  auto walker = msg.getObjectAs<WalkableObject>(msgkey::objectOnTile);
  if (msg.isString(msgkey::state, WalkableObject::STANDING)) {
    // Only a stop counts, not a walk over the tile.
    if (!walker || !(walker->nextTileIndices() == walker->tileIndices())) return;
    tell(ON);
    setVisible(true);
    Message camera;
    camera.setObject(msgkey::sender, keep);
    camera.setNull(msgkey::state);
    camera.set(msgkey::order, IsoCamera::MOVE_TO_POINT);
    send(camera);
  } else if (msg.isString(msgkey::state, WalkableObject::WALKING)) {
    tell(OFF);
    setVisible(false);
  }
}

}  // namespace orv
