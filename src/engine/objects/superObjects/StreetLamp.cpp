/*
 * Switches the lamp between two stacked picture containers when a SWITCH_CHANGE_STATE order
 * arrives. Pictures are sorted into the containers as they are added, init puts both on the lamp
 * with the lit one hidden, and recive stores the state, plays its sound, tells the listeners and
 * then cross-fades.
 */
#include "engine/objects/superObjects/StreetLamp.h"

#include "core/SoundController.h"
#include "platform/tween/Tweens.h"

namespace orv {

using namespace platform;

StreetLamp::StreetLamp(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer, double delay,
                       const std::string& type, bool autoUpdate_, bool visible)
    : SuperObject(id, tileIndices, offsetY, layer, delay, type, autoUpdate_, visible),
      litContent_(make<Sprite>()),
      unlitContent_(make<Sprite>()) {}

ImagePtr StreetLamp::addContentWithState(const std::string& state, const std::string& textureName, Point offset,
                                         const std::string& hAlign, const std::string& vAlign, double scale) {
  auto img = addImage(textureName, 0, 0, hAlign, vAlign, scale);
  // The offset is scaled and its y axis flipped: (10, 20) at a scale factor of 0.5 places the
  // picture at (5, -10).
  img->setPosition(offset.x * scaleFactor_, -offset.y * scaleFactor_);
  (state == "on" ? litContent_ : unlitContent_)->addChild(img);
  return img;
}

void StreetLamp::init(Event* e) {
  SuperObject::init(e);
  addChild(litContent_);
  addChild(unlitContent_);
  litContent_->setAlpha(0);
  litContent_->setVisible(false);
}

void StreetLamp::recive(Message& msg) {
  auto keep = selfIso();
  SuperObject::recive(msg);
  if (msg.isString(msgkey::order, REMOVE_LISTENER) || !msg.isString(msgkey::order, SWITCH_CHANGE_STATE)) return;
  // An order without a `checked` value counts as off.
  lit_ = msg.getBool(msgkey::checked).value_or(false);
  SoundController::soundsFX().play(lit_ ? "sLampOn" : "sLampOff");
  Message m;
  m.setObject(msgkey::sender, keep);
  m.set(msgkey::checked, lit_);
  notifyAllMyListeners(m);
  // A listener may have disposed the lamp, in which case no new tweens may start.
  if (isDisposed()) return;
  const auto& in = lit_ ? litContent_ : unlitContent_;
  const auto& out = lit_ ? unlitContent_ : litContent_;
  // Any fade still running on a container is dropped first, so that quick switching does not leave
  // two tweens pulling its alpha in opposite directions.
  tween::killTweensOf(out);
  tween::to(out, 0.5, {{"autoAlpha", 0}}, {.ease = "Linear.easeNone"});
  tween::killTweensOf(in);
  tween::to(in, 0.75, {{"autoAlpha", 1}}, {.ease = "Linear.easeNone"});
}

void StreetLamp::stage_removedFromStageHandler(Event* e) {
  auto keep = selfIso();
  tween::killTweensOf(litContent_);
  tween::killTweensOf(unlitContent_);
  SuperObject::stage_removedFromStageHandler(e);
}

}  // namespace orv
