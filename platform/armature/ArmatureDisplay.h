#pragma once
// The display object of an armature: one child container per slot, in drawing order.
#include <memory>

#include "platform/display/Sprite.h"

namespace orv::platform {

class Armature;

class ArmatureDisplay : public Sprite {
 public:
  explicit ArmatureDisplay(const std::shared_ptr<Armature>& armature) : armature_(armature) {}
  std::shared_ptr<Armature> armature() const { return armature_.lock(); }

 private:
  std::weak_ptr<Armature> armature_;
};

using ArmatureDisplayPtr = std::shared_ptr<ArmatureDisplay>;

}  // namespace orv::platform
