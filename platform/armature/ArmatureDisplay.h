#pragma once
// The display object of an armature: one child container per slot, in drawing order.
#include <memory>

#include "platform/PlatformFwd.h"
#include "platform/display/Sprite.h"

namespace orv::platform {

class ArmatureDisplay : public Sprite {
 public:
  explicit ArmatureDisplay(const ArmaturePtr& armature) : armature_(armature) {}
  ArmaturePtr armature() const { return armature_.lock(); }

 private:
  std::weak_ptr<Armature> armature_;
};

}  // namespace orv::platform
