/*
 * Handles a tile that gives way after the hero has stood on it. The hero's first matching message
 * only sets heroOnTile_; his next message starts collapse, which reports the blocked cells at once
 * and plays the animation after COLLAPSE_DELAY. The end of that animation leads to
 * contentComplete, which asks for removal once. isVisible_ doubles as the collapsing flag: once it
 * is false, recive ignores everything. The animation must therefore be set through addMovieClip2
 * beforehand, since its COMPLETE event drives the last step.
 */
#include "engine/objects/tiles/DestructibleTile.h"

#include "core/SoundController.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/scene/IsoLayer.h"
#include "platform/clock/FrameClock.h"
#include "view/misc/MovieClipExtended.h"

namespace orv {

using namespace platform;

DestructibleTile::DestructibleTile(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                                   double delay, const std::string& type, bool autoUpdate_)
    : Tile(id, tileIndices, offsetY, layer, delay, type, autoUpdate_, true) {}

DestructibleTile::~DestructibleTile() = default;

MovieClipExtendedPtr DestructibleTile::addMovieClip2(std::vector<TexturePtr> textures, Point offset, unsigned fps,
                                                     const std::string&, const std::string&, unsigned) {
  // Unhooks the earlier clip, so that only the end of the newest one can ask for removal.
  if (content_ && completeListener_) content_->removeEventListener(Event::COMPLETE, completeListener_);
  content_ = addMovieClip("", std::move(textures), offset, fps, "left", "top", 1, true, false, false);
  content_->stop();
  std::weak_ptr<IsoDisplayObject> weak = selfIso();
  completeListener_ = content_->addEventListener(Event::COMPLETE, [weak](Event&) {
    if (auto self = std::static_pointer_cast<DestructibleTile>(weak.lock())) self->contentComplete();
  });
  return content_;
}

void DestructibleTile::recive(Message& msg) {
  auto keep = selfIso();
  // Collapsing: deaf to everything.
  if (!isVisible_) return;
  // The base runs first, so the tile's own listeners still get the walker's notice before a
  // collapse begins.
  Tile::recive(msg);
  auto hero = msg.getObjectAs<Hero>(msgkey::sender);
  if (!hero) return;
  auto place = msg.getPoint(msgkey::place);
  // For a tile at (3,4), a hero message with place (3,4) sets the flag and returns; the next hero
  // message collapses the tile whatever its place.
  if (!heroOnTile_) {
    if (!place || *place != tileIndices_) return;
    auto myLayer = layer();
    auto heroLayer = hero->layer();
    // The same tile indices in the other scene do not count.
    if (myLayer && heroLayer && myLayer->scene() == heroLayer->scene()) heroOnTile_ = true;
    return;
  }
  collapse();
}

void DestructibleTile::collapse() {
  auto keep = selfIso();
  // Set before sending, so a message that comes back during send is already ignored by recive.
  isVisible_ = false;
  Message m;
  m.setObject(msgkey::sender, keep);
  m.set(msgkey::state, DESTROYED);
  m.set(msgkey::order, CHANGE_ARRAY_COLLISION);
  m.set(msgkey::position, tileIndices_);
  m.set(msgkey::mask, MaskDirection(1, 1, 1, 1, 1));
  send(m);
  if (isDisposed()) return;
  std::weak_ptr<IsoDisplayObject> weak = keep;
  // Registered under this tile, which lets removeDelayedCallsOf(this) cancel it if the tile leaves
  // the stage within the half second.
  FrameClock::main().delayCall(
      [weak] {
        auto self = std::static_pointer_cast<DestructibleTile>(weak.lock());
        if (self && !self->isDisposed()) self->playCollapse();
      },
      COLLAPSE_DELAY, this);
}

void DestructibleTile::playCollapse() {
  if (content_) content_->play();
  SoundController::soundsFX().play("sDestroyTileDesert");
}

void DestructibleTile::contentComplete() {
  auto keep = selfIso();
  // A COMPLETE that comes before the collapse, or a second one after it, sends nothing.
  if (removalSent_ || isVisible_ || isDisposed()) return;
  removalSent_ = true;
  // The rules take the tile off its layer only after this handler has returned.
  Message m;
  m.setObject(msgkey::sender, keep);
  m.set(msgkey::state, DESTROYED);
  m.set(msgkey::order, REMOVE_LISTENER);
  send(m);
}

void DestructibleTile::stage_removedFromStageHandler(Event* e) {
  auto keep = selfIso();
  if (content_) {
    if (completeListener_) content_->removeEventListener(Event::COMPLETE, completeListener_);
    completeListener_ = 0;
    FrameClock::main().remove(content_.get());
  }
  FrameClock::main().removeDelayedCallsOf(this);
  Tile::stage_removedFromStageHandler(e);
}

}  // namespace orv
