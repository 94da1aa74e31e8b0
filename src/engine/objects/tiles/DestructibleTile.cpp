/*
 * Follows hero messages through two steps: one placed on this tile sets heroOnTile_, and the next
 * one from a hero starts the collapse. The cells are blocked first, then a delayed call starts the
 * clip, whose end leads to contentComplete and the request for removal. isVisible_ serves as the
 * state flag: once false, it shuts recive and lets contentComplete through.
 */
#include "engine/objects/tiles/DestructibleTile.h"

#include "core/SoundController.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/scene/IsoLayer.h"
#include "platform/clock/FrameClock.h"
#include "view/misc/MovieClipExtended.h"

namespace orv {

using namespace platform;

// The last argument has to be true: a tile that started with isVisible_ false would count as
// collapsing and ignore its messages.
DestructibleTile::DestructibleTile(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                                   double delay, const std::string& type, bool autoUpdate_)
    : Tile(id, tileIndices, offsetY, layer, delay, type, autoUpdate_, true) {}

DestructibleTile::~DestructibleTile() = default;

MovieClipExtendedPtr DestructibleTile::addMovieClip2(std::vector<TexturePtr> textures, Point offset, unsigned fps,
                                                     const std::string&, const std::string&, unsigned) {
  content_ = addMovieClip("", std::move(textures), offset, fps, "left", "top", 1, true, false, false);
  content_->stop();
  content_->addEventListener(
      Event::COMPLETE, [this](Event&) { contentComplete(); }, this);
  return content_;
}

void DestructibleTile::recive(Message& msg) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  // Collapsing: deaf to everything.
  if (!isVisible_) return;
  Tile::recive(msg);
  auto hero = msg.getObjectAs<Hero>(msgkey::sender);
  if (!hero) return;
  auto place = msg.getPoint(msgkey::place);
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
  auto keep = sharedSelf<IsoDisplayObject>(this);
  // Cleared before sending, so a message that comes back during the send finds the tile deaf and
  // cannot start a second collapse.
  isVisible_ = false;
  // The state is the text DESTROYED here, where sendMask would send the flag isVisible_.
  sendCollisionCells(std::string(DESTROYED), tileIndices_, MaskDirection(1, 1, 1, 1, 1));
  if (isDisposed()) return;
  std::weak_ptr<IsoDisplayObject> weak = keep;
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
  auto keep = sharedSelf<IsoDisplayObject>(this);
  // removalSent_ lets a single request out even if the clip completes again; a completion before
  // the collapse is ignored because isVisible_ is still true.
  if (removalSent_ || isVisible_ || isDisposed()) return;
  removalSent_ = true;
  // The rules take the tile off its layer only after this handler has returned.
  sendRemoveListener(DESTROYED);
}

void DestructibleTile::stage_removedFromStageHandler(Event* e) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  if (content_) FrameClock::main().remove(content_.get());
  // Takes back a collapse that is still waiting out its half second.
  FrameClock::main().removeDelayedCallsOf(this);
  Tile::stage_removedFromStageHandler(e);
}

}  // namespace orv
