/*
 * Counts phases and pairs animation i with glow i purely by the order in which they were added. An
 * accepted message plays the animation of the current phase, whose COMPLETE event fades in the
 * matching glow, and then advances the counter. The number of glows at set-up decides how many
 * phases there are, so the glows must be added before init. The last phase sets done_ and starts
 * the completion inherited from the base.
 */
#include "engine/objects/superObjects/Sun.h"

#include "core/SoundController.h"
#include "platform/clock/FrameClock.h"
#include "platform/tween/Tweens.h"
#include "view/misc/MovieClipExtended.h"

namespace orv {

using namespace platform;

Sun::Sun(const std::string& id, Point tileIndices, int offsetY, const IsoLayerPtr& layer, double delay,
         const std::string& type, bool autoUpdate_)
    : SuperObject(id, tileIndices, offsetY, layer, delay, type, autoUpdate_) {}

// The loop argument is ignored. The qualified call bypasses the SuperObject override, so its table
// of animations by id is not involved.
MovieClipExtendedPtr Sun::addBodyContent(const std::string& state, const std::string& prefix, Point offset,
                                         unsigned fps, bool) {
  auto mc = AbstractSprite::addMovieClipFromPrefix(state, prefix, offset, fps, "left", "top", 1, false, false);
  mc->stop();
  const std::size_t index = anims_.size();
  anims_.push_back(mc);
  // The glow of the phase this animation belongs to, not of the phase reached meanwhile.
  mc->addEventListener(
      Event::COMPLETE, [this, index](Event&) { showGlow(index); }, this);
  return mc;
}

ImagePtr Sun::addGlow(const std::string& textureName, Point offset, const std::string& hAlign,
                      const std::string& vAlign, double scale) {
  glows_.push_back(addImage(textureName, offset.x, offset.y, hAlign, vAlign, scale));
  return glows_.back();
}

void Sun::init(Event* e) {
  SuperObject::init(e);
  numPhases_ = static_cast<std::uint32_t>(glows_.size());
  content_ = make<Sprite>();
  bodyContainer_ = make<Sprite>();
  glowContainer_ = make<Sprite>();
  content_->addChild(bodyContainer_);
  content_->addChild(glowContainer_);
  addChild(content_);
  if (!anims_.empty() && anims_[0]) {
    bodyContainer_->addChild(anims_[0]);
    anims_[0]->stop();
  }
}

void Sun::recive(Message& msg) {
  auto keep = sharedSelf(this);
  SuperObject::recive(msg);
  if (msg.isString(msgkey::order, REMOVE_LISTENER)) return;
  // A missing `checked` counts as not true. Before init, or without glows, numPhases_ is 0 and
  // messages are ignored here.
  if (done_ || msg.getBool(msgkey::checked) != std::optional<bool>(true) || phase_ >= numPhases_) return;
  const std::uint32_t p = phase_;
  auto mc = p < anims_.size() ? anims_[p] : nullptr;
  if (mc) {
    // Phase 0 needs no swap, since init has already placed its animation.
    if (p > 0) {
      bodyContainer_->addChild(mc);
      if (p - 1 < anims_.size() && anims_[p - 1]) anims_[p - 1]->setVisible(false);
    }
    mc->setCurrentFrame(0);
    mc->play();
    FrameClock::main().add(mc);
  }
  ++phase_;
  // With four phases the messages leave 3, 2, 1 and 0: the first two play sMoonCondition2, the
  // third sMoonCondition3 and the last sMoonCondition4.
  const std::uint32_t left = numPhases_ - phase_;
  if (left >= 2)
    SoundController::soundsFX().play("sMoonCondition2");
  else if (left == 1)
    SoundController::soundsFX().play("sMoonCondition3");
  // A phase without an animation shows its glow at once.
  if (!mc) showGlow(p);
  if (phase_ >= numPhases_) {
    SoundController::soundsFX().play("sMoonCondition4");
    done_ = true;
    startCompletion();
  }
}

// Reached from an animation's COMPLETE or directly from recive; a phase without a glow, or a call
// before init has made the container, does nothing.
void Sun::showGlow(std::size_t phaseIndex) {
  if (phaseIndex >= glows_.size() || !glows_[phaseIndex] || !glowContainer_) return;
  const auto& g = glows_[phaseIndex];
  g->setAlpha(0);
  glowContainer_->addChild(g);
  tween::to(g, 0.5, {{"alpha", 1}}, {.ease = "Linear.easeNone"});
}

void Sun::killAllTweens() {
  for (auto& g : glows_)
    if (g) tween::killTweensOf(g);
}

// Stops the glow fades and takes the animations off the clock, including earlier ones that were
// merely hidden.
void Sun::beforeCompletionClears() {
  killAllTweens();
  for (auto& mc : anims_)
    if (mc) FrameClock::main().remove(mc.get());
}

void Sun::stage_removedFromStageHandler(Event* e) {
  auto keep = sharedSelf(this);
  killAllTweens();
  SuperObject::stage_removedFromStageHandler(e);
}

}  // namespace orv
