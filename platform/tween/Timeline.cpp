/*
 * Plays a list of motions at fixed offsets against one clock, with an optional delay and repeats.
 * advance works out which run the time falls in, plays out and rewinds each run that has ended,
 * then renders the children at the time left within the current run. The children are not in the
 * library's running set, so they move only through this class. Callbacks may add children or kill
 * the timeline, hence the loops by index and the repeated isActive checks.
 */
#include "platform/tween/Timeline.h"

#include <algorithm>
#include <cmath>

#include "platform/tween/Playable.h"

namespace orv::platform::tween {
namespace {
constexpr double kEps = 1e-9;
// A long frame of a short repeating timeline plays at most this many runs in one advance.
constexpr int kMaxRunsPerAdvance = 10000;
double nonNegative(double v) { return std::isfinite(v) && v > 0 ? v : 0.0; }
}  // namespace

Timeline::Timeline(TimelineOptions options) : Playable(Kind::Timeline), options_(std::move(options)) {
  options_.delay = nonNegative(options_.delay);
  options_.repeatDelay = nonNegative(options_.repeatDelay);
}

Timeline& Timeline::add(MotionPtr m, std::optional<double> position) {
  // Keeps begin() from overwriting other tweens of the same target.
  m->setInTimeline();
  double at = duration();
  if (position) at = nonNegative(*position);
  // After a child that repeats without end there is no finite end to append to, so the new one
  // goes to 0.
  if (!std::isfinite(at)) at = 0;
  children_.push_back({at, std::move(m)});
  return *this;
}

Timeline& Timeline::to(const Target& target, double duration, const Props& props, MotionOptions options,
                       std::optional<double> position) {
  return add(std::make_shared<Motion>(target, duration, props, std::move(options), false), position);
}

Timeline& Timeline::from(const Target& target, double duration, const Props& props, MotionOptions options,
                         std::optional<double> position) {
  return add(std::make_shared<Motion>(target, duration, props, std::move(options), true), position);
}

Timeline& Timeline::call(std::function<void()> fn, std::optional<double> position) {
  return add(std::make_shared<Motion>(0.0, std::move(fn), nullptr), position);
}

// Killed children still count, so killing one does not shorten the run.
double Timeline::duration() const {
  double d = 0;
  for (const auto& c : children_) d = std::max(d, c.position + c.motion->totalDuration());
  return d;
}

void Timeline::renderChildren(double t) {
  // By index: a callback may add children; they join from the next render.
  const std::size_t n = children_.size();
  for (std::size_t i = 0; i < n && isActive(); ++i) {
    if (t + kEps < children_[i].position) continue;
    // A copy of the pointer, because a callback that adds children may reallocate the vector.
    auto m = children_[i].motion;
    m->renderAt(t - children_[i].position);
  }
}

void Timeline::rewindChildren() {
  // Backwards, so that the earliest tween of a property leaves its start value.
  for (auto it = children_.rbegin(); it != children_.rend(); ++it) it->motion->rewind();
}

void Timeline::advance(double seconds) {
  if (!isActive() || !(seconds > 0)) return;
  time_ += seconds;
  if (time_ - options_.delay < -kEps) return;
  const double local = std::max(0.0, time_ - options_.delay);
  if (!started_) {
    started_ = true;
    if (options_.onStart) options_.onStart();
    if (!isActive()) return;
  }
  const double d = duration();
  const double cycle = d + options_.repeatDelay;
  // As in a tween, no repeat delay follows the last run.
  const double total =
      options_.repeat < 0 ? Motion::kForever : d * (options_.repeat + 1.0) + options_.repeatDelay * options_.repeat;
  const bool atEnd = local >= total - kEps;
  long long run = 0;
  if (atEnd) {
    run = std::max(0, options_.repeat);
  } else if (cycle > 0 && std::isfinite(cycle)) {
    run = static_cast<long long>(std::min(std::floor(local / cycle), 1e15));  // no integer overflow
  }
  // With one-second runs and no repeat delay, a jump from 0.9 to 1.2 renders the children at 1,
  // rewinds them, and the code below then renders at 0.2.
  for (int guard = 0; iteration_ < run && guard < kMaxRunsPerAdvance; ++guard) {
    renderChildren(d);  // the run that ends plays out (and completes its tweens) first
    if (!isActive()) return;
    ++iteration_;
    rewindChildren();
  }
  // The guard ran out: the remaining runs are skipped without being played.
  if (iteration_ < run) {
    iteration_ = run;
    rewindChildren();
  }
  // During a repeat delay the time passes d, and the cap holds the children at their end state.
  const double within = atEnd ? d : std::min(d, local - static_cast<double>(iteration_) * cycle);
  renderChildren(within);
  if (!isActive() || !atEnd) return;
  done_ = true;
  if (options_.onComplete) options_.onComplete();
}

void Timeline::complete() {
  if (!isActive()) return;
  if (!started_) {
    started_ = true;
    if (options_.onStart) options_.onStart();
    if (!isActive()) return;
  }
  // Set before the children complete, so a callback that completes this timeline again returns at
  // once.
  done_ = true;
  const std::size_t n = children_.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto m = children_[i].motion;
    m->complete();
  }
  if (options_.onComplete) options_.onComplete();
}

// Delayed calls are skipped, as they have no target to match. When the timeline repeats, a
// completed tween is rewound and plays again, while a killed one stays out.
void Timeline::killTweensOf(const void* key, bool complete) {
  if (!key) return;
  const std::size_t n = children_.size();
  for (std::size_t i = 0; i < n; ++i) {
    auto m = children_[i].motion;
    if (m->kind() != Kind::Tween || m->target().key() != key || !m->isActive()) continue;
    if (complete) {
      m->complete();
    } else {
      m->kill();
    }
  }
}

}  // namespace orv::platform::tween
