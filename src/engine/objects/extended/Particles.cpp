/*
 * Loads a built-in particle archive when the sprite is initialised and plays it into the sprite
 * itself. init finds the archive by the lower-cased name and starts the load; its callback builds
 * the effect, connects the player and sets ready, and from then on advanceTime has an effect.
 * Removal from the stage sets tornDown, which stops both a late callback and a new init from
 * building anything again.
 */
#include "engine/objects/extended/Particles.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <exception>
#include <vector>

#include "consts/EmbededParticlesAssets.h"
#include "platform/particles/ParticleLoader.h"
#include "platform/particles/ParticlePlayer.h"

namespace orv {

using namespace platform;

struct Particles::Impl {
  bool ready = false;
  // Set at tear-down: a load completing afterwards builds nothing.
  bool tornDown = false;
  ParticleLoader loader;
  ParticlePlayerPtr player = std::make_shared<ParticlePlayer>();
  ParticleEffectPtr effect;
};

Particles::Particles(const std::string& name) : name_(name), impl_(std::make_unique<Impl>()) {}

Particles::~Particles() = default;

bool Particles::isReady() const { return impl_->ready; }

void Particles::init(Event* e) {
  AbstractSprite::init(e);
  setTouchable(false);
  // A repeated init neither starts a second load beside a running one nor replaces a finished
  // effect.
  if (impl_->tornDown || impl_->loader.isLoading() || impl_->ready) return;

  std::string id = name_;
  // The unsigned char parameter matters: tolower is undefined for negative char values other than
  // EOF.
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const EmbededParticlesAssets::Archive* ref = EmbededParticlesAssets::getParticlesRef(id);
  // An unknown effect leaves an empty container, without a report.
  if (!ref) return;
  std::vector<std::uint8_t> bytes = ref->instantiate();
  if (bytes.empty()) return;

  // The load may finish after the sprite has gone, so the callback holds no owning pointer.
  std::weak_ptr<Particles> weak = std::static_pointer_cast<Particles>(shared_from_this());
  impl_->loader.load(std::move(bytes), [weak](bool ok) {
    auto self = weak.lock();
    if (!self || self->isDisposed()) return;
    Impl& im = *self->impl_;
    if (im.tornDown || !ok) return;
    im.effect = im.loader.createEffect();
    if (!im.effect) return;
    im.player->setEffect(im.effect);
    im.player->setRenderTarget(std::static_pointer_cast<DisplayObjectContainer>(self->shared_from_this()));
    // Set last, once the effect and the render target are in place, because advanceTime relies on
    // this flag alone.
    im.ready = true;
  });
}

void Particles::advanceTime(double) {
  if (impl_->ready) impl_->player->advance(1);
}

void Particles::stage_removedFromStageHandler(Event* e) {
  Impl& im = *impl_;
  im.tornDown = true;
  // Failures of the particle system here are of no consequence to anyone: skip the rest.
  try {
    if (im.effect) im.effect->destroy();
    im.loader.dispose();  // also drops the archive's bytes
    im.player->advance(0);
    im.player->detach();
  } catch (const std::exception&) {
  }
  // Outside the try block, so the effect is released and the base clean-up runs even when a step
  // above has thrown.
  im.effect.reset();
  im.ready = false;
  AbstractSprite::stage_removedFromStageHandler(e);
}

}  // namespace orv
