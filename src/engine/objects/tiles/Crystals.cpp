/*
 * Splits incoming messages by sender: those of a bell may start a timer that ends in the
 * shattering, the others go to the two-state base. The timer calls shatter, which sends the
 * listeners the new cell mask and then has destroy play the sound and the effects. The pictures
 * are optional and have to be added beforehand, as destroy skips those that are missing.
 */
#include "engine/objects/tiles/Crystals.h"

#include "core/SoundController.h"
#include "engine/objects/superObjects/bellAndMasterSound/Bell.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "platform/tween/Tweens.h"
#include "view/misc/MovieClipExtended.h"

namespace orv {

using namespace platform;

Crystals::Crystals(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer,
                   const MaskDirection& maskBitsVisible, const MaskDirection& maskBitsUnvisible, std::uint32_t delay,
                   const std::string& type, bool autoUpdate_)
    : TileTwoStates(id, tileIndices, offsetY, layer, false, false, maskBitsVisible, maskBitsUnvisible,
                    static_cast<double>(delay), type, autoUpdate_, true) {}

Crystals::~Crystals() = default;

bool Crystals::isBell(const IsoDisplayObject& sender) {
  // The small bell is a bell too.
  return dynamic_cast<const Bell*>(&sender) != nullptr;
}

void Crystals::addExplosion(const std::string& prefix, Point offset, unsigned fps) {
  explosion_ = addMovieClipFromPrefix("", prefix, offset, fps, "left", "top", 1, false, false);
  explosion_->setAlpha(0);
  addChild(explosion_);
  explosion_->stop();
  // A shared pointer captured by the listener would make the clip own itself, and it would not be
  // freed.
  MovieClipExtended* raw = explosion_.get();  // the listener lives in it
  explosion_->addEventListener(Event::COMPLETE, [raw](Event&) { raw->setVisible(false); });
}

void Crystals::addBase(const std::string& textureName, Point offset) {
  base_img_ = addImageAsContent(textureName, offset, "left", "top", 1, false);
  addChild(base_img_);
}

void Crystals::addGlow(const std::string& textureName, Point offset) {
  glow_img_ = addImageAsContent(textureName, offset, "left", "top", 1, false);
  glow_img_->setAlpha(0);
  addChild(glow_img_);
}

void Crystals::recive(Message& msg) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  auto sender = msg.getObject(msgkey::sender);
  if (!sender || !isBell(*sender)) {
    TileTwoStates::recive(msg);
    return;
  }
  // A bell's message without the checked flag counts as false and is dropped; it does not reach
  // the base class either.
  if (!msg.getBool(msgkey::checked).value_or(false)) return;
  // Each ring shatters again; an earlier ring still waiting is left to run.
  std::weak_ptr<IsoDisplayObject> weak = keep;
  delaySetTimeout_ = setTimeout(
      [weak] {
        auto self = std::static_pointer_cast<Crystals>(weak.lock());
        if (self && !self->isDisposed()) self->shatter();
      },
      delay_ * 1000, this);
}

void Crystals::shatter() {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  // Cleared before the mask goes out, because Tile::sendMask puts this flag in the message as its
  // state.
  isVisible_ = false;
  sendMask(*maskBitsBlocked_);
  if (!isDisposed()) destroy();
}

void Crystals::destroy() {
  SoundController::soundsFX().play("sBreakCrystal");
  if (explosion_) {
    explosion_->setCurrentFrame(0);
    explosion_->play();
    explosion_->setAlpha(1);
  }
  if (glow_img_) {
    auto timeline = tween::timeline();
    // Alpha climbs evenly to 1 in 0.75 s, stays there for 0.1 s and is cut to 0 at 0.85 s.
    timeline->to(glow_img_, GLOW_RISE, {{"alpha", 1}}, {.ease = "Linear.easeNone"});
    timeline->to(glow_img_, 0, {{"alpha", 0}}, {}, GLOW_OFF_AT);
  }
  // A tween of no length works as a timed switch: the base vanishes at 0.75 s, just as the glow is
  // full.
  if (base_img_) tween::to(base_img_, 0, {{"alpha", 0}}, {.delay = GLOW_RISE});
}

void Crystals::stage_removedFromStageHandler(Event* e) {
  auto keep = sharedSelf<IsoDisplayObject>(this);
  if (explosion_) FrameClock::main().remove(explosion_.get());
  if (glow_img_) tween::killTweensOf(glow_img_);
  if (base_img_) tween::killTweensOf(base_img_);
  TileTwoStates::stage_removedFromStageHandler(e);
}

}  // namespace orv
