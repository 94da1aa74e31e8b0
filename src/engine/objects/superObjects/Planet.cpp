/*
 * Steps a body along a looped list of tile positions. The set-up extends the list so that the
 * plain modulo step in recive walks it to and fro. An accepted message starts the move and, at the
 * same moment, a fixed timer ending in reached, which plays the sound, tells the listeners and
 * fades the glow. The flag moving_ is held from the accepted message until the tween ends, and
 * messages arriving meanwhile are dropped, not queued.
 */
#include "engine/objects/superObjects/Planet.h"

#include <cmath>

#include "core/SoundController.h"
#include "engine/objects/extended/Image2D.h"
#include "engine/scene/IsoLayer.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "platform/tween/Tweens.h"

namespace orv {

using namespace platform;

// A duration that is zero, negative, infinite or not a number becomes 0, as it is later passed to
// the tweens and halved for the glow.
Planet::Planet(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer, double delay,
               double moveDuration, const std::string& type, bool autoUpdate_)
    : SuperObject(id, tileIndices, offsetY, layer, delay, type, autoUpdate_),
      moveDuration_(std::isfinite(moveDuration) && moveDuration > 0 ? moveDuration : 0),
      body_(make<AbstractSprite>()) {}

void Planet::addPosition(const Position& position) { positions_.push_back(position); }

void Planet::addContentWithId(const std::string& id, const DisplayObjectPtr& displayObject) {
  IsoDisplayObject::addContentWithId(id, displayObject);
  if (!displayObject || (id != "body" && id != "glow")) return;
  body_->addChild(displayObject);
  // Measured in the picture's own space, so the pivot is its centre wherever it stands: x 10 and
  // width 40 give pivot 30.
  Rectangle b = displayObject->getBounds(displayObject.get());
  displayObject->setPivotX(b.x + b.width / 2);
  displayObject->setPivotY(b.y + b.height / 2);
  if (id == "glow") {
    glow_ = std::dynamic_pointer_cast<Image2D>(displayObject);
    displayObject->setAlpha(0);
  }
}

void Planet::addBody() {
  if (body_->parentRaw() != this) addChild(body_);
}

void Planet::addTweenToBody(const TweenData& t) {
  addBody();
  // The tween helper doubles the scale again, so the body reaches the record's scale.
  body_->addTween(t.x, t.y, t.scale / 2, t.rotate, t.alpha, t.time, t.delay, t.transition, t.reverse, t.repeat);
}

void Planet::init(Event* e) {
  SuperObject::init(e);
  // Back over the inner entries, so that the planet swings to and fro along the list.
  const std::size_t n = positions_.size();
  // A B C D becomes A B C D C B, after which the modulo wraps to A. One or two positions need no
  // mirroring. Positions added after this step are not mirrored.
  if (n >= 3)
    for (std::size_t i = n - 2; i >= 1; --i) {
      const Position p = positions_[i];
      positions_.push_back(p);
    }
}

void Planet::recive(Message& msg) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  SuperObject::recive(msg);
  if (msg.isString(msgkey::order, REMOVE_LISTENER)) return;
  // The presence of the key is enough: a message with `checked` false moves the planet too.
  if (!msg.has(msgkey::checked) || moving_ || positions_.empty()) return;
  moving_ = true;
  // Phase 0 is the starting entry, so the first message goes to entry 1; with a single entry the
  // phase stays 0.
  phase_ = static_cast<std::uint32_t>((static_cast<std::size_t>(phase_) + 1) % positions_.size());
  const Position pos = positions_[phase_];
  Point3 target(0, 0, 0);
  // Both axes in tile widths, as tile indices are: the layer's tile height would put the planet
  // off its place on a layer with cells that are not square.
  if (auto l = layer())
    target = l->convertCartToIso(pos.x * l->tileWidth() * 2, pos.y * l->tileWidth() * 2);
  else
    target = Point3((pos.x - pos.y) * 64, (pos.x + pos.y) * 32, 0);
  std::weak_ptr<Planet> weak = std::static_pointer_cast<Planet>(keep);
  tween::to(keep, moveDuration_, {{"x", target.x}, {"y", target.y}}, {.ease = "Quart.easeIn", .onComplete = [weak] {
                                                                        if (auto self = weak.lock())
                                                                          self->moving_ = false;
                                                                      }});
  // Timed from the message, not from the end of the move.
  setTimeout(
      [weak, correct = pos.isCorrect] {
        // The flag was copied when the message came, so a further step begun before this fires
        // does not alter the report.
        if (auto self = weak.lock(); self && !self->isDisposed()) self->reached(correct);
      },
      CORRECT_DELAY_MS, this);
}

void Planet::reached(bool isCorrect) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  SoundController::soundsFX().play(isCorrect ? "sPlanetMoveCorrect" : "sPlanetMove");
  Message m;
  m.setObject(msgkey::sender, keep);
  m.set(msgkey::checked, isCorrect);
  notifyAllMyListeners(m);
  // Checked after the notification, because a listener may have disposed the planet.
  if (!glow_ || isDisposed()) return;
  FrameClock::main().removeTweens(glow_.get());
  // With a move duration of 1, the glow waits 0.5 s and then fades for 0.5 s.
  auto tw = FrameClock::main().tween(glow_, moveDuration_ / 2, "linear");
  tw->fadeTo(isCorrect ? 1 : 0);
  tw->delay = moveDuration_ / 2;
}

void Planet::stage_removedFromStageHandler(Event* e) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  tween::killTweensOf(this);
  if (glow_) FrameClock::main().removeTweens(glow_.get());
  SuperObject::stage_removedFromStageHandler(e);
}

}  // namespace orv
