#pragma once
// The animation state of one armature: which animation plays, its time, loop and completion.
#include <functional>
#include <string>

#include "platform/armature/ArmatureData.h"

namespace orv::platform {

class ArmatureAnimation {
 public:
  explicit ArmatureAnimation(const ArmatureData& data) : data_(&data) {}

  // Starts the named animation from its beginning. A name the armature does not have is ignored
  // (diagnostic) and false returned; what played before plays on.
  bool play(const std::string& name);
  void stop() { playing_ = false; }
  bool hasAnimation(const std::string& name) const { return data_->animation(name) != nullptr; }
  // The name of the last animation started (empty before the first).
  const std::string& lastAnimationName() const { return lastName_; }
  const AnimationData* current() const { return current_; }
  bool isPlaying() const { return playing_; }
  bool isComplete() const { return complete_; }
  double currentTime() const { return time_; }

  // Moves the time on; false when nothing plays.
  bool advance(double seconds);

  // Set by the armature: re-poses it when an animation starts.
  std::function<void()> onPlay;

 private:
  const ArmatureData* data_;
  const AnimationData* current_ = nullptr;
  std::string lastName_;
  double time_ = 0;
  bool playing_ = false, complete_ = false;
};

}  // namespace orv::platform
