#pragma once
// The clock all armatures share: advancing it advances every armature on it. Armatures are held
// weakly. Given a negative time it measures the time since its last advance on the
// application's millisecond clock, so several callers in one frame advance it only once.
#include <memory>
#include <vector>

#include "platform/PlatformFwd.h"
#include "platform/core/Animatable.h"

namespace orv::platform {

class WorldClock : public Animatable {
 public:
  // The shared clock (add it to the frame clock once, or advance it from the game).
  static const WorldClockPtr& clock();

  void add(const ArmaturePtr& armature);
  void remove(const Armature* armature);
  bool contains(const Armature* armature) const;
  std::size_t size() const;
  void clear();

  // seconds >= 0: that time; < 0: the time since the last advance.
  void advanceTime(double seconds) override;

 private:
  struct Entry {
    std::weak_ptr<Armature> weak;
    const Armature* raw;
  };
  std::vector<Entry> entries_;
  double lastMs_ = -1;
};

}  // namespace orv::platform
