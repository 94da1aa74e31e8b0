#pragma once
// Plays one effect instance into one display container: the player puts a ParticleDisplay into
// the container and advances the effect by whole fixed steps (1/50 s each), whatever the frame
// time. On the frame clock it advances one step per frame.
#include <memory>

#include "platform/PlatformFwd.h"
#include "platform/core/Animatable.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/particles/ParticleDisplay.h"
#include "platform/particles/ParticleEffect.h"

namespace orv::platform {

class ParticlePlayer : public Animatable {
 public:
  ParticlePlayer();
  ~ParticlePlayer() override;

  void setEffect(ParticleEffectPtr effect);
  const ParticleEffectPtr& effect() const { return effect_; }
  // The container to draw into (held weakly); nullptr detaches from the current one.
  void setRenderTarget(const DisplayObjectContainerPtr& target);
  const ParticleDisplayPtr& display() const { return display_; }

  // Advances by `steps` fixed steps (0 does nothing).
  void advance(int steps = 1);
  // Detaches the effect and the render target.
  void detach();

  // Ignores the time: one fixed step per call.
  void advanceTime(double seconds) override;

 private:
  ParticleEffectPtr effect_;
  std::weak_ptr<DisplayObjectContainer> target_;
  ParticleDisplayPtr display_;
};

}  // namespace orv::platform
