#include "engine/objects/extended/Particles.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <exception>
#include <vector>

#include "consts/EmbededParticlesAssets.h"
#include "platform/core/Log.h"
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
  if (impl_->tornDown || impl_->loader.isLoading() || impl_->ready) return;

  std::string id = name_;
  std::transform(id.begin(), id.end(), id.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  const EmbededParticlesAssets::Archive* ref = EmbededParticlesAssets::getParticlesRef(id);
  // An unknown effect leaves an empty container, without a report.
  if (!ref) return;
  std::vector<std::uint8_t> bytes = ref->instantiate();
  if (bytes.empty()) return;

  auto weak = weakSelf(this);
  impl_->loader.load(std::move(bytes), [weak](bool ok) {
    auto self = weak.lock();
    if (!self || self->isDisposed()) return;
    Impl& im = *self->impl_;
    if (im.tornDown || !ok) return;
    im.effect = im.loader.createEffect();
    if (!im.effect) return;
    im.player->setEffect(im.effect);
    im.player->setRenderTarget(self);
    im.ready = true;
  });
}

void Particles::advanceTime(double) {
  if (impl_->ready) impl_->player->advance(1);
}

void Particles::stage_removedFromStageHandler(Event* e) {
  Impl& im = *impl_;
  im.tornDown = true;
  // The particle system throws nothing of its own here; what can come is a failed allocation or
  // a listener of the display's removal throwing. Either is said, and the tear-down goes on.
  try {
    if (im.effect) im.effect->destroy();
    im.loader.dispose();  // also drops the archive's bytes
    im.player->advance(0);
    im.player->detach();
  } catch (const std::exception& ex) {
    logWarning("Particles : tear-down of %s - %s", name_.c_str(), ex.what());
  }
  im.effect.reset();
  im.ready = false;
  AbstractSprite::stage_removedFromStageHandler(e);
}

}  // namespace orv
