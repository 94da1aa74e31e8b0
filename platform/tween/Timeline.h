#pragma once
// A sequence of tweens at offsets, played as one; it can repeat with a delay between runs.
#include <memory>
#include <optional>
#include <vector>

#include "platform/PlatformFwd.h"
#include "platform/tween/Motion.h"

namespace orv::platform::tween {

struct TimelineOptions {
  double delay = 0;
  int repeat = 0;  // runs after the first; negative: without end
  double repeatDelay = 0;
  std::function<void()> onStart{}, onComplete{};
};

class Timeline : public Playable {
 public:
  explicit Timeline(TimelineOptions options = {});

  // Adds a tween starting at `position` seconds into the timeline (its own delay counts from
  // there); without a position it starts where the timeline ends so far.
  Timeline& to(const Target& target, double duration, const Props& props, MotionOptions options = {},
               std::optional<double> position = {});
  Timeline& from(const Target& target, double duration, const Props& props, MotionOptions options = {},
                 std::optional<double> position = {});
  Timeline& call(std::function<void()> fn, std::optional<double> position = {});

  // One run, in seconds.
  double duration() const;

  void advance(double seconds) override;
  void complete() override;
  // Ends (or completes) its tweens of the target with `key`.
  void killTweensOf(const void* key, bool complete);

 private:
  struct Child {
    double position;
    MotionPtr motion;
  };
  Timeline& add(MotionPtr m, std::optional<double> position);
  void renderChildren(double t);
  void rewindChildren();

  TimelineOptions options_;
  std::vector<Child> children_;
  long long iteration_ = 0;
};

}  // namespace orv::platform::tween
