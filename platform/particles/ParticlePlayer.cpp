/*
 * Keeps one display for the player's whole life, moves it between containers, and hands it the
 * same effect that is stepped here.
 */
#include "platform/particles/ParticlePlayer.h"

namespace orv::platform {

ParticlePlayer::ParticlePlayer() : display_(make<ParticleDisplay>()) {}

ParticlePlayer::~ParticlePlayer() {
  if (display_) display_->removeFromParent();
}

void ParticlePlayer::setEffect(ParticleEffectPtr effect) {
  effect_ = std::move(effect);
  display_->setEffect(effect_);
}

void ParticlePlayer::setRenderTarget(const DisplayObjectContainerPtr& target) {
  auto current = target_.lock();
  // Comparing the target alone is not enough: a display since removed from that container must be
  // added again.
  if (current == target && display_->parentRaw() == target.get()) return;
  display_->removeFromParent();
  target_ = target;
  if (target && !target->isDisposed()) target->addChild(display_);
}

void ParticlePlayer::advance(int steps) {
  if (!effect_) return;
  // Counted before stepping too, so the step in which the last particle dies still redraws and
  // clears it.
  const bool had = effect_->particleCount() > 0;
  for (int i = 0; i < steps; ++i) effect_->step();
  // Particles that moved, came or went are a new picture.
  if (steps > 0 && (had || effect_->particleCount() > 0)) display_->setRequiresRedraw();
}

void ParticlePlayer::detach() {
  setRenderTarget(nullptr);
  setEffect(nullptr);
}

void ParticlePlayer::advanceTime(double) { advance(1); }

}  // namespace orv::platform
