/*
 * Moves through a ring of states as the hero leaves over an exit of the current one. recive tests
 * his next tile against that state's exits, advances the index and calls showState, which rebuilds
 * the pictures, tells the listeners and starts the sound timer. init uses the same method, so the
 * listeners hear of the first state too. A state added after init is stored but not drawn until
 * the index reaches it.
 */
#include "engine/objects/switches/SwitchTile.h"

#include <algorithm>
#include <variant>

#include "core/SoundController.h"
#include "engine/objects/extended/Image2D.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/scene/IsoLayer.h"
#include "view/misc/MovieClipExtended.h"

namespace orv {

using namespace platform;

SwitchTile::SwitchTile(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer, const HintData&,
                       bool checkboxMode, bool oneState, double delay, unsigned autoBackTime, const std::string& type,
                       bool autoUpdate_, bool visible, std::optional<std::string> heroState)
    : Switch(id, tileIndices, offsetY, layer, false, checkboxMode, oneState, delay, autoBackTime, type, autoUpdate_,
             visible, std::move(heroState), false) {}

void SwitchTile::addStateData(const StateData& stateData) { stateContent_.push_back(stateData); }

void SwitchTile::init(Event* e) {
  Switch::init(e);
  contentContainer_ = make<Sprite>();
  addChild(contentContainer_);
  // Without states there is nothing to show and nobody to tell.
  if (stateNo_ < stateContent_.size()) showState(stateContent_[stateNo_]);
}

void SwitchTile::tooltipContainer_touchHandler(TouchEvent&) {}

void SwitchTile::showState(const StateData& state) {
  auto keep = selfSwitch();
  // Without a container to draw in, the whole step is dropped: no picture, no message, no sound.
  if (!contentContainer_) return;
  contentContainer_->removeChildren(0, -1, true);
  for (const auto& content : state.objects_arr) {
    if (const auto* img = std::get_if<ImageData>(&content)) {
      auto picture = make<Image2D>(img->id, textureOrEmpty(img->textureName));
      picture->setupObject(img->x, img->y, img->hAlign, img->vAlign, img->scale);
      contentContainer_->addChild(picture);
      if (const auto& t = img->tweenData)
        picture->addTween(t->x, t->y, t->scale, t->rotate, t->alpha, t->time, t->delay, t->transition, t->reverse,
                          t->repeat);
    } else if (const auto* clip = std::get_if<MovieClipData>(&content)) {
      // A negative rate is raised to 0 before the cast, because converting a value such as -5 to
      // unsigned is undefined; 12.7 becomes 12.
      auto mc = addMovieClipFromPrefix(clip->id, clip->prefix, Point(clip->x, clip->y),
                                       static_cast<unsigned>(std::max(0.0, clip->fps)), "left", "top", 1, false, true);
      contentContainer_->addChild(mc);
    }
  }
  Message told = fromMe();
  // The value sent is true for whichever state shows, and checked_ itself stays as it was.
  told.set(msgkey::checked, true);
  told.set(msgkey::order, CHANGE_STATE);
  notifyAllMyListeners(told);
  // A listener may have disposed of this switch while handling the message, and then no timer may
  // be started for it.
  if (isDisposed()) return;
  // The timer holds a weak pointer, so a waiting sound doesn't prolong the switch's life.
  std::weak_ptr<Switch> weak = keep;
  soundTimeout_ = setTimeout(
      [weak] {
        if (auto self = weak.lock(); self && !self->isDisposed()) SoundController::soundsFX().play("sElevatorCold");
      },
      SOUND_DELAY_MS, this);
}

void SwitchTile::recive(Message& msg) {
  auto keep = selfSwitch();
  if (isDisposed() || !senderOnMyLayer(msg)) return;
  if (msg.isString(msgkey::order, REMOVE_LISTENER)) {
    // It keeps every listener, but one the rules destroyed is gone from its layer for good.
    if (msg.isString(msgkey::state, DESTROYED)) IsoDisplayObject::recive(msg);
    return;
  }
  auto state = heroReportHere(msg);
  if (!state || *state != WalkableObject::WALKING || stateContent_.empty()) return;
  auto nextPlace = msg.getPoint(msgkey::nextPlace);
  if (!nextPlace) return;
  // The exits are read before the index moves, so the state being left decides whether the step
  // counts.
  const auto& exits = stateContent_[std::min<std::size_t>(stateNo_, stateContent_.size() - 1)].exits_arr;
  if (std::find(exits.begin(), exits.end(), *nextPlace) == exits.end()) return;
  // With three states the index runs 0, 1, 2, 0. With a single state it stays 0, and that state is
  // drawn and reported again.
  stateNo_ = stateNo_ + 1 >= stateContent_.size() ? 0 : stateNo_ + 1;
  showState(stateContent_[stateNo_]);
}

void SwitchTile::stage_removedFromStageHandler(Event* e) {
  auto keep = selfSwitch();
  // Cancels a sound still waiting, so it isn't heard after the switch has left the stage.
  clearTimeout(soundTimeout_);
  soundTimeout_ = 0;
  Switch::stage_removedFromStageHandler(e);
}

}  // namespace orv
