/*
 * Keeps one clip per id and shows one at a time in containerAnim_, with swapAnim making the change
 * through Tile::showStateAnim. A meteor's message leads to destroy, a switch's order to rebuild;
 * both change the clip and send a mask at once, while isDestroyed_ follows only when the clip
 * completes. The clips therefore drive the state: without a destroy clip the tile never counts as
 * destroyed and cannot be rebuilt.
 */
#include "engine/objects/tiles/DestructibleTileType2.h"

#include "core/SoundController.h"
#include "engine/objects/walkable/Hero.h"
#include "platform/clock/FrameClock.h"
#include "view/misc/MovieClipExtended.h"

namespace orv {

using namespace platform;

DestructibleTileType2::DestructibleTileType2(const std::string& id, Point tileIndices, int offsetY,
                                             const IsoLayerPtr& layer, const std::string& beginState,
                                             bool denialResponse, const MaskDirection& maskBitsUnblocked,
                                             const MaskDirection& maskBitsBlocked, double delay,
                                             const std::string& type, bool autoUpdate_, bool visible)
    : Tile(id, tileIndices, offsetY, layer, delay, type, autoUpdate_, visible),
      denialResponse_(denialResponse),
      beginState_(beginState) {
  // The masks are inherited members, so the initializer list cannot set them; destroy and rebuild
  // dereference them later.
  maskBitsUnblocked_ = maskBitsUnblocked;
  maskBitsBlocked_ = maskBitsBlocked;
  // Has to exist from construction on, since the public swapAnim dereferences it and can be called
  // before init.
  containerAnim_ = make<Sprite>();
}

DestructibleTileType2::~DestructibleTileType2() = default;

MovieClipExtendedPtr DestructibleTileType2::addMovieClipFromPrefix(const std::string& id, const std::string& prefix,
                                                                   Point offset, unsigned fps,
                                                                   const std::string& hAlign, const std::string& vAlign,
                                                                   double scale, bool addChild, bool looped) {
  auto mc = Tile::addMovieClipFromPrefix(id, prefix, offset, fps, hAlign, vAlign, scale, addChild, looped);
  mc->stop();
  contentHash_dic_[id] = mc;
  if (id == DESTROY || id == REBUILD) {
    mc->addEventListener(
        Event::COMPLETE, [this, id](Event&) { animComplete(id); }, this);
  }
  return mc;
}

// Yields null for content that is not a clip, on which showStateAnim hides the current clip and
// shows none.
MovieClipExtendedPtr DestructibleTileType2::anim(const std::string& id) const {
  return std::dynamic_pointer_cast<MovieClipExtended>(getContent(id));
}

void DestructibleTileType2::init(Event* e) {
  Tile::init(e);
  addChild(containerAnim_);
  // The clip for the begin state has to be registered by now; otherwise the container starts
  // empty.
  swapAnim(beginState_);
}

void DestructibleTileType2::swapAnim(const std::string& id) {
  if (isDisposed()) return;
  showStateAnim(*containerAnim_, currentAnim_, anim(id));
}

void DestructibleTileType2::recive(Message& msg) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  Tile::recive(msg);
  if (auto hero = msg.getObjectAs<Hero>(msgkey::sender)) {
    if (auto place = msg.getPoint(msgkey::place); place && *place == tileIndices_) return;
  }
  // During the first destroy clip isDestroyed_ is still false, so a switch order that comes then
  // does not rebuild.
  if (msg.isString(msgkey::order, SWITCH_CHANGE_STATE) && isDestroyed_) {
    rebuild();
  } else if (msg.isString(msgkey::state, METEOR_DESTROYED)) {
    destroy();
  }
}

void DestructibleTileType2::destroy() {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  swapAnim(DESTROY);
  sendMask(*maskBitsBlocked_);
  setTouchable(false);
}

void DestructibleTileType2::rebuild() {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  swapAnim(REBUILD);
  SoundController::soundsFX().play("sShowTileDesert");
  sendMask(*maskBitsUnblocked_);
}

void DestructibleTileType2::animComplete(const std::string& id) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  if (isDisposed()) return;
  if (id == DESTROY) {
    // Set before the request, so a tile that stays on its layer can be rebuilt.
    isDestroyed_ = true;
    // The rules take the tile off its layer once this handler has returned.
    sendRemoveListener(DESTROYED);
  } else if (id == REBUILD) {
    isDestroyed_ = false;
  }
}

void DestructibleTileType2::stage_removedFromStageHandler(Event* e) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  if (currentAnim_) FrameClock::main().remove(currentAnim_.get());
  Tile::stage_removedFromStageHandler(e);
}

}  // namespace orv
