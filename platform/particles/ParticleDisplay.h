#pragma once
// The display object that draws one particle effect: one quad per live particle, batched
// against the archive's atlas picture, one batch per emitter blend mode.
#include <memory>

#include "platform/PlatformFwd.h"
#include "platform/display/DisplayObject.h"
#include "platform/particles/ParticleEffect.h"

namespace orv::platform {

class ParticleDisplay : public DisplayObject {
 public:
  ParticleDisplay() { setTouchable(false); }
  void setEffect(ParticleEffectPtr effect) {
    effect_ = std::move(effect);
    setRequiresRedraw();
  }
  const ParticleEffectPtr& effect() const { return effect_; }

  Rectangle getBounds(const DisplayObject* target) const override;
  void render(Painter& painter) override;
  // Quads handed to the painter by the last render.
  std::size_t lastQuadCount() const { return lastQuads_; }

 private:
  ParticleEffectPtr effect_;
  std::size_t lastQuads_ = 0;
};

}  // namespace orv::platform
