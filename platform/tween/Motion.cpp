/*
 * Plays one property tween or delayed call by turning elapsed time into an eased ratio and writing
 * the result to each channel. advance adds up time and passes it to renderAt, which timelines call
 * directly with their own time. The first render past the delay goes through begin, which reads
 * start values, overwrites rivals and fires onStart. Callbacks may kill the motion, so its state
 * is checked again after them.
 */
#include "platform/tween/Motion.h"

#include <algorithm>
#include <cmath>

#include "platform/clock/DelayedCall.h"
#include "platform/tween/Playable.h"
#include "platform/tween/Registry.h"

namespace orv::platform::tween {
namespace {

// Times summed frame by frame drift by a few ulps; this close to an end counts as the end.
constexpr double kEps = 1e-9;

// NaN, infinity and negative values become 0, so durations and delays are finite.
double nonNegative(double v) { return std::isfinite(v) && v > 0 ? v : 0.0; }

// "scale" overlaps both axes, but scaleX and scaleY do not overlap each other. autoAlpha needs no
// case here because its channel is already named "alpha".
bool sameProperty(std::string_view a, std::string_view b) {
  if (a == b) return true;
  auto scalePair = [](std::string_view s, std::string_view axis) {
    return s == "scale" && (axis == "scaleX" || axis == "scaleY");
  };
  auto rotPair = [](std::string_view s, std::string_view t) { return s == "rotation" && t == "rotationDegrees"; };
  return scalePair(a, b) || scalePair(b, a) || rotPair(a, b) || rotPair(b, a);
}

}  // namespace

Motion::Motion(Target target, double duration, const Props& props, MotionOptions options, bool from)
    : Playable(Kind::Tween),
      target_(std::move(target)),
      hasTarget_(true),
      from_(from),
      duration_(nonNegative(duration)),
      options_(std::move(options)),
      ease_(easeByName(options_.ease)) {
  options_.delay = nonNegative(options_.delay);
  options_.repeatDelay = nonNegative(options_.repeatDelay);
  for (const auto& [name, value] : props) {
    Channel c;
    c.autoAlpha = name == "autoAlpha";
    c.name = c.autoAlpha ? "alpha" : name;
    c.end = value;
    // A repeated name replaces the earlier channel, so x = 10 followed by x = 20 leaves one
    // channel ending at 20. "alpha" and "autoAlpha" collide the same way.
    auto same = std::find_if(channels_.begin(), channels_.end(), [&](const Channel& o) { return o.name == c.name; });
    if (same != channels_.end()) {
      *same = c;
    } else {
      channels_.push_back(c);
    }
  }
  if (from_) {
    // The given values are where it starts, shown at once; where it is now is where it ends.
    auto hold = target_.lock();
    if (!hold) {
      killed_ = true;
      return;
    }
    for (auto& c : channels_) {
      c.start = c.end;
      // A property the target cannot read is dropped, since there is no current value to end on.
      if (!target_.get(c.name, c.end)) c.live = false;
    }
    initialized_ = true;
    apply(ease_(0.0));
  }
}

// hasTarget_ stays false, so renderAt does not mistake the empty target for one that is gone.
Motion::Motion(double seconds, std::function<void()> call, const void* owner)
    : Playable(Kind::DelayedCall), owner_(owner) {
  options_.delay = nonNegative(seconds);
  options_.overwrite = false;
  options_.onComplete = std::move(call);
  ease_ = easeByName(kDefaultEase);
  initialized_ = true;
}

// The repeat delay falls only between runs: duration 2, repeat 2 and repeatDelay 0.5 give 2 * 3 +
// 0.5 * 2 = 7 seconds.
double Motion::runsDuration() const {
  if (options_.repeat < 0) return kForever;
  const double r = options_.repeat;
  return duration_ * (r + 1.0) + options_.repeatDelay * r;
}

double Motion::totalDuration() const { return options_.delay + runsDuration(); }

double Motion::easedAt(double local, bool atEnd) const {
  long long run = 0;
  double p = 1.0;
  if (atEnd) {
    run = options_.repeat < 0 ? 0 : options_.repeat;
  } else {
    const double cycle = duration_ + options_.repeatDelay;
    // Capped before the cast: a cycle of a few ulps would give a count beyond any integer.
    run = cycle > 0 ? static_cast<long long>(std::min(std::floor(local / cycle), 1e15)) : 0;
    const double within = local - static_cast<double>(run) * cycle;
    p = duration_ > 0 ? std::clamp(within / duration_, 0.0, 1.0) : 1.0;
  }
  // Applies at the end too: a yoyo tween with repeat 1 finishes on run 1, back at ease_(0).
  const bool backwards = options_.yoyo && (run % 2 == 1);
  return ease_(backwards ? 1.0 - p : p);
}

void Motion::apply(double eased) {
  for (const auto& c : channels_) {
    if (!c.live) continue;
    const double v = c.start + (c.end - c.start) * eased;
    target_.set(c.name, v);
    if (c.autoAlpha) target_.set("visible", v > 0 ? 1.0 : 0.0);
  }
}

void Motion::begin() {
  started_ = true;
  if (!initialized_) {
    initialized_ = true;
    // Start values are read after the delay rather than at creation, so the tween continues from
    // whatever other tweens left.
    for (auto& c : channels_) {
      if (!target_.get(c.name, c.start)) c.live = false;
    }
  }
  if (kind_ == Kind::Tween && !inTimeline_ && options_.overwrite) overwriteFor(*this);
  if (options_.onStart) options_.onStart();
}

void Motion::advance(double seconds) {
  if (!isActive() || !(seconds > 0)) return;
  time_ += seconds;
  renderAt(time_);
}

void Motion::renderAt(double t) {
  if (!isActive()) return;
  std::shared_ptr<void> hold;
  if (hasTarget_) {
    hold = target_.lock();
    if (!hold) {
      killed_ = true;  // the target is gone: stop without a word
      return;
    }
  }
  if (t < options_.delay - kEps) return;
  if (!started_) {
    begin();
    // onStart may have killed or completed this motion.
    if (!isActive()) return;
  }
  const double local = std::max(0.0, t - options_.delay);
  const bool atEnd = local >= runsDuration() - kEps;
  apply(easedAt(local, atEnd));
  if (options_.onUpdate) options_.onUpdate();
  if (!isActive() || !atEnd) return;
  // Set before onComplete, so a complete() called from inside it does nothing.
  done_ = true;
  if (options_.onComplete) options_.onComplete();
}

void Motion::complete() {
  if (!isActive()) return;
  std::shared_ptr<void> hold;
  if (hasTarget_) {
    hold = target_.lock();
    if (!hold) {
      killed_ = true;
      return;
    }
  }
  if (!started_) {
    begin();
    if (!isActive()) return;
  }
  // With atEnd true the local time is ignored, and an endless tween lands on the end of a forward
  // run.
  apply(easedAt(0, true));
  // Done before the callbacks: a callback that kills or completes everything skips this one.
  done_ = true;
  if (options_.onUpdate) options_.onUpdate();
  if (options_.onComplete) options_.onComplete();
}

// initialized_ stays true, so a replay uses the start values recorded the first time. A killed
// motion stays killed, and one that has not started has nothing to undo.
void Motion::rewind() {
  if (killed_ || !started_) return;
  if (auto hold = target_.lock()) {
    for (const auto& c : channels_) {
      if (!c.live) continue;
      target_.set(c.name, c.start);
      if (c.autoAlpha) target_.set("visible", c.start > 0 ? 1.0 : 0.0);
    }
  }
  started_ = false;
  done_ = false;
}

bool Motion::animates(std::string_view name) const {
  return std::any_of(channels_.begin(), channels_.end(),
                     [&](const Channel& c) { return c.live && sameProperty(c.name, name); });
}

bool Motion::yieldTo(const Motion& newer) {
  bool any = false;
  for (auto& c : channels_) {
    if (c.live && newer.animates(c.name)) {
      c.live = false;
      any = true;
    }
  }
  // Checked only if this call stopped something, so a tween without live channels is not killed by
  // an unrelated one.
  if (any && std::none_of(channels_.begin(), channels_.end(), [](const Channel& c) { return c.live; })) kill();
  return any;
}

}  // namespace orv::platform::tween
