/*
 * Places an object on a layer and carries its messages. A tile position is projected to an
 * isometric point in the constructor or in setTileIndices; setPosition then turns that point into
 * display coordinates, and advanceTime repeats this so that a changed isoPt_ shows on the next
 * tick. Messages go either through the mediator, which addMediator has to supply first, or
 * straight to the listeners, and both are held weakly. Leaving the stage cancels the timers and
 * empties the content tables, so getContent finds nothing until content is added again.
 */
#include "engine/objects/primitives/IsoDisplayObject.h"

#include <algorithm>

#include "engine/mediator/Mediator.h"
#include "engine/objects/extended/Particles.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/core/WeakRefs.h"
#include "utils/Fade.h"

namespace orv {

using namespace platform;

IsoDisplayObject::IsoDisplayObject(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                                   double delay, const std::string& type, bool autoUpdate_, bool visible)
    : autoUpdate(autoUpdate_),
      layer_(layer),
      id_(id),
      type_(type),
      tileIndices_(tileIndices),
      offsetY_(offsetY),
      isVisible_(visible),
      delay_(delay) {
  double tw = tileWidth();
  if (layer) {
    isoPt_ = layer->convertCartToIso(tileIndices.x * tw, tileIndices.y * tw, offsetY);
    cartPt_ = layer->getCartFromTileIndices(tileIndices);
  } else {
    // Without a layer the tile width is 32, so tile (3, 1) gives x = 96 - 32 = 64 and y = (96 +
    // 32) / 2 = 64; the height goes into z as it stands.
    isoPt_ = Point3(tileIndices.x * tw - tileIndices.y * tw, (tileIndices.x * tw + tileIndices.y * tw) / 2, offsetY);
    cartPt_ = Point(tileIndices.x * tw, tileIndices.y * tw);
  }
  // Alpha follows visibility, so a hidden object starts at 0 and a later fade to 1 has a range to
  // run through.
  setVisible(visible);
  setAlpha(visible ? 1 : 0);
}

// Timers are kept under the raw owner pointer, so none may remain once this address can be reused.
IsoDisplayObject::~IsoDisplayObject() { Timers::instance().clearTimeoutsOf(this); }

int IsoDisplayObject::tileWidth() const {
  auto l = layer_.lock();
  return l ? l->tileWidth() : 32;
}

void IsoDisplayObject::init(Event* e) {
  AbstractSprite::init(e);
  setTouchable(false);
  setPosition();
}

// The height goes to the pivot instead of y, so y stays the position on the ground. With a scale
// factor of 2, the point (64, 64, 10) gives x 128, y 128 and pivot 20.
void IsoDisplayObject::setPosition() {
  double sf = scaleFactor_;
  setX(isoPt_.x * sf);
  setY(isoPt_.y * sf);
  setPivotY(isoPt_.z * sf);
}

// The effect is kept in particles_arr_ as well as among the children, because advanceTime steps
// the effects from that list. Its y offset is not negated, unlike that of an image, and getContent
// does not find it.
void IsoDisplayObject::addParticles(const std::string&, Point offset, const std::string& name) {
  auto p = make<Particles>(name);
  p->setPosition(offset.x * scaleFactor_, offset.y * scaleFactor_);
  addChild(p);
  particles_arr_.push_back(p);
}

void IsoDisplayObject::addContentWithId(const std::string& id, const DisplayObjectPtr& displayObject) {
  if (!displayObject) return;
  // The container is made on first use, and again if it is no longer a child of this object.
  if (!contentContainer_ || contentContainer_->parentRaw() != this) {
    contentContainer_ = make<Sprite>();
    addChild(contentContainer_);
  }
  contentHash_dic_[id] = displayObject;
  contentContainer_->addChild(displayObject);
}

ImagePtr IsoDisplayObject::addImageAsContent(const std::string& textureName, Point offset, const std::string& hAlign,
                                             const std::string& vAlign, unsigned scale, bool autoAddChild) {
  return addImageAsContentWithId(textureName, textureName, offset, hAlign, vAlign, scale, autoAddChild);
}

// The y offset counts upwards: (10, 5) with a scale factor of 2 is placed at (20, -10). The image
// enters both content tables even when autoAddChild is false; the caller then has to put it on the
// display list.
ImagePtr IsoDisplayObject::addImageAsContentWithId(const std::string& id, const std::string& textureName, Point offset,
                                                   const std::string& hAlign, const std::string& vAlign, unsigned scale,
                                                   bool autoAddChild) {
  auto img = addImage(textureName, 0, 0, hAlign, vAlign, scale);
  img->setPosition(offset.x * scaleFactor_, -offset.y * scaleFactor_);
  if (autoAddChild) addChild(img);
  contentHash_dic_[id] = img;
  content_arr_.push_back(img);
  return img;
}

DisplayObjectPtr IsoDisplayObject::getContent(const std::string& name) const {
  auto it = contentHash_dic_.find(name);
  return it == contentHash_dic_.end() ? nullptr : it->second;
}

// Drops only the references held here; children stay on the display list.
void IsoDisplayObject::removeContent() {
  content_arr_.clear();
  contentHash_dic_.clear();
  particles_arr_.clear();
}

void IsoDisplayObject::addSoundContent(const std::string& soundName) {
  hasCustomSound_ = true;
  soundCustom_ = soundName;
}

void IsoDisplayObject::advanceTime(double time) {
  setPosition();
  // Steps over a copy, because an effect's step may lead to removeContent, which would clear the
  // list under the loop.
  auto snapshot = particles_arr_;
  for (auto& p : snapshot)
    if (p) p->advanceTime(time);
}

void IsoDisplayObject::stage_removedFromStageHandler(Event* e) {
  // Every timer the object made, not only the last one kept in the field.
  Timers::instance().clearTimeoutsOf(this);
  delaySetTimeout_ = 0;
  removeContent();
  AbstractSprite::stage_removedFromStageHandler(e);
}

void IsoDisplayObject::addListener(const IsoDisplayObjectPtr& listener) {
  if (listener) listeners_arr_.push_back(listener);
}

// Takes out the first match only. addListener does not look for duplicates, so a listener added
// twice needs two removals.
void IsoDisplayObject::removeListener(const IsoDisplayObject* listener) {
  auto pos = std::find_if(listeners_arr_.begin(), listeners_arr_.end(),
                          [&](const std::weak_ptr<IsoDisplayObject>& w) { return w.lock().get() == listener; });
  if (pos != listeners_arr_.end()) listeners_arr_.erase(pos);
}

void IsoDisplayObject::removeAllListeners() { listeners_arr_.clear(); }

void IsoDisplayObject::addListeners(const std::vector<IsoDisplayObjectPtr>& listeners) {
  for (auto& l : listeners) addListener(l);
}

std::vector<IsoDisplayObjectPtr> IsoDisplayObject::listeners() const { return lockAll(listeners_arr_); }

IsoScenePtr IsoDisplayObject::scene() const {
  auto l = layer();
  return l ? l->scene() : nullptr;
}

std::string IsoDisplayObject::sceneId() const {
  auto s = scene();
  return s ? s->id() : std::string();
}

Message IsoDisplayObject::fromMe() {
  Message m;
  m.setObject(msgkey::sender, sharedSelf(this));
  return m;
}

// Goes out through the mediator; a receiver that runs the base recive then takes this object off
// its own listener list. A null state leaves that key out of the message.
void IsoDisplayObject::sendRemoveListener(const char* state) {
  Message m = fromMe();
  if (state) m.set(msgkey::state, state);
  m.set(msgkey::order, REMOVE_LISTENER);
  send(m);
}

// With oneState the object reports once and then asks to be dropped as a listener. A listener may
// dispose of this object during the round, hence the check after it; `keep` holds the memory until
// then.
void IsoDisplayObject::tellListeners(bool checked, const char* order, bool oneState) {
  auto keep = sharedSelf(this);
  Message m = fromMe();
  m.set(msgkey::checked, checked);
  if (order) m.set(msgkey::order, order);
  notifyAllMyListeners(m);
  if (!oneState || isDisposed()) return;
  sendRemoveListener();
}

// Does nothing when the mediator is unset or gone, as do notify and notifyAll. `keep` is there
// because a receiver may release the last other reference to this object.
void IsoDisplayObject::send(Message& msg) {
  auto keep = sharedSelf(this);
  if (auto m = mediator_.lock()) m->recive(id_, msg);
}

void IsoDisplayObject::notify(const std::string& id, Message& msg) {
  auto keep = sharedSelf(this);
  if (auto m = mediator_.lock()) m->notify(id, msg);
}

void IsoDisplayObject::notifyAll(Message& msg) {
  auto keep = sharedSelf(this);
  if (auto m = mediator_.lock()) m->notifyAll(msg);
}

// With listeners A, B and C the order is C, B, A; if C takes A out, B is still told and A is not.
// All of them get the same message object, so a change made by one receiver is seen by the next.
void IsoDisplayObject::notifyAllMyListeners(Message& msg) {
  auto keep = sharedSelf(this);
  // Listeners added while the round runs are not told in it.
  auto snapshot = listeners_arr_;
  for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
    auto l = it->lock();
    if (!l) continue;
    // A listener taken out by an earlier receiver of this round is not told any more.
    bool still = std::any_of(listeners_arr_.begin(), listeners_arr_.end(),
                             [&](const std::weak_ptr<IsoDisplayObject>& w) { return w.lock() == l; });
    if (still) l->recive(msg);
  }
}

// An object ignores its own message when it comes back. The early return ends only this base step:
// an override that calls it goes on with its own checks.
void IsoDisplayObject::recive(Message& msg) {
  auto sender = msg.getObject(msgkey::sender);
  if (sender.get() == this) return;
  if (msg.isString(msgkey::order, REMOVE_LISTENER) && sender) removeListener(sender.get());
}

void IsoDisplayObject::addMediator(const MediatorPtr& mediator) { mediator_ = mediator; }

// The height becomes 0 here, whereas the constructor uses offsetY, so a raised object comes down
// to the ground plane when its tile is set.
void IsoDisplayObject::setTileIndices(const Point& p) {
  tileIndices_ = p;
  double tw = tileWidth();
  if (auto l = layer_.lock()) {
    isoPt_ = l->convertCartToIso(p.x * tw, p.y * tw, 0);
    cartPt_ = l->getCartFromTileIndices(p);
  } else {
    isoPt_ = Point3(p.x * tw - p.y * tw, (p.x * tw + p.y * tw) / 2, 0);
    cartPt_ = Point(p.x * tw, p.y * tw);
  }
  setPosition();
}

void IsoDisplayObject::autoAlpha(double alpha, double time) {
  // Set before the fade ends, so a caller asking during the fade already gets the final state.
  // EnergySource relies on this: a second message during its reveal is acted on and does not start
  // another reveal.
  isVisible_ = alpha != 0;
  fadeAuto(sharedSelf<DisplayObject>(this), alpha, time);
}

}  // namespace orv
