#pragma once
// A tween of the tweening library (and its relatives): Playable is what advanceAll runs — a
// property tween, a delayed call or a timeline; Motion is a property tween or a delayed call.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/PlatformFwd.h"
#include "platform/clock/DelayedCall.h"
#include "platform/tween/Easing.h"
#include "platform/tween/Playable.h"
#include "platform/tween/Target.h"

namespace orv::platform::tween {

// Property name and value: the end value of `to`, the start value of `from`. "autoAlpha" tweens
// "alpha" and keeps "visible" at alpha > 0.
using Props = std::vector<std::pair<std::string, double>>;

struct MotionOptions {
  std::string ease{kDefaultEase};
  double delay = 0;   // seconds, once before the first run
  int repeat = 0;     // runs after the first; -1 (any negative): without end
  bool yoyo = false;  // every second run backwards
  double repeatDelay = 0;
  // When this tween starts, the same properties of the target's other running tweens stop.
  bool overwrite = true;
  std::function<void()> onStart{}, onUpdate{}, onComplete{};
};

class Motion : public Playable {
 public:
  static constexpr double kForever = std::numeric_limits<double>::infinity();

  // A property tween; `from` true takes the values as start values and the current ones as
  // end values, and shows the start values at once.
  Motion(Target target, double duration, const Props& props, MotionOptions options, bool from);
  // A call after `seconds`, cancelled by killDelayedCallsTo(owner).
  Motion(double seconds, std::function<void()> call, const void* owner);

  const Target& target() const { return target_; }
  const void* owner() const { return owner_; }
  bool hasStarted() const { return started_; }
  // Delay plus every run and repeat delay; kForever when it repeats without end.
  double totalDuration() const;

  void advance(double seconds) override;
  void complete() override;

  // Shows the state `t` seconds after creation (delay included); used by advance and timelines.
  void renderAt(double t);
  // Timelines: back to the start values, to play again.
  void rewind();
  void setInTimeline() { inTimeline_ = true; }

  // Overwriting: stops the properties that `newer` also animates; kills this one when none is
  // left. True when anything stopped.
  bool yieldTo(const Motion& newer);
  bool animates(std::string_view name) const;

 private:
  struct Channel {
    std::string name;
    double start = 0, end = 0;
    bool autoAlpha = false, live = true;
  };
  double runsDuration() const;
  double easedAt(double local, bool atEnd) const;
  void begin();
  void apply(double eased);

  Target target_;
  bool hasTarget_ = false, from_ = false, initialized_ = false, inTimeline_ = false;
  std::vector<Channel> channels_;
  double duration_ = 0;
  MotionOptions options_;
  EaseFn ease_ = nullptr;
  const void* owner_ = nullptr;
};

}  // namespace orv::platform::tween
