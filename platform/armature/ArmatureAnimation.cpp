/*
 * Keeps the clock of the current animation: play() rewinds it and calls onPlay, and advance()
 * moves it and returns whether the caller should pose again.
 */
#include "platform/armature/ArmatureAnimation.h"

#include <SDL.h>

#include <cmath>

#include "platform/core/Log.h"

namespace orv::platform {

bool ArmatureAnimation::play(const std::string& name) {
  const AnimationData* a = data_->animation(name);
  if (!a) {
    logWarning("armature %s: no animation \"%s\"", data_->name.c_str(), name.c_str());
    return false;
  }
  current_ = a;
  lastName_ = name;
  time_ = 0;
  playing_ = true;
  complete_ = false;
  // A one-shot without length is already complete when onPlay runs.
  if (!a->loop && a->duration <= 0) {
    playing_ = false;
    complete_ = true;
  }
  if (onPlay) onPlay();
  return true;
}

bool ArmatureAnimation::advance(double seconds) {
  if (!current_ || !playing_) return false;
  if (!std::isfinite(seconds) || seconds <= 0) return true;
  const double d = current_->duration;
  time_ += seconds;
  if (d <= 0) {
    time_ = 0;
  } else if (current_->loop) {
    // Keeps the overshoot: 1.25 in a loop of 1 goes on at 0.25.
    time_ = std::fmod(time_, d);
  } else if (time_ >= d) {
    time_ = d;
    playing_ = false;
    complete_ = true;
  }
  return true;
}

}  // namespace orv::platform
