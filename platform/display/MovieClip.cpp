#include "platform/display/MovieClip.h"

#include <cmath>

namespace orv::platform {

namespace {

double sanitizeFps(double fps) { return (std::isfinite(fps) && fps > 0) ? fps : 1.0; }

// Frame boundaries are reached by summing frame steps; a tiny tolerance keeps 12 steps of
// 1/12 s from landing a hair before the end.
constexpr double kEpsilon = 1e-9;

}  // namespace

MovieClip::MovieClip(std::vector<TexturePtr> textures, double fps)
    : Image(textures.empty() ? Texture::empty() : textures.front()), textures_(std::move(textures)) {
  for (auto& t : textures_)
    if (!t) t = Texture::empty();
  fps_ = sanitizeFps(fps);
  frameDuration_ = 1.0 / fps_;
}

void MovieClip::play() { playing_ = true; }
void MovieClip::pause() { playing_ = false; }

void MovieClip::stop() {
  playing_ = false;
  setCurrentFrame(0);
}

bool MovieClip::isPlaying() const { return playing_ && (loop_ || currentTime_ < totalTime()); }

bool MovieClip::isComplete() const { return !loop_ && !textures_.empty() && currentTime_ >= totalTime(); }

void MovieClip::setCurrentFrame(int frame) {
  if (textures_.empty()) return;
  frame = std::clamp(frame, 0, numFrames() - 1);
  currentFrame_ = frame;
  currentTime_ = frame * frameDuration_;
  setTexture(textures_[static_cast<std::size_t>(frame)]);
}

void MovieClip::setFps(double fps) {
  fps = sanitizeFps(fps);
  double oldDuration = frameDuration_;
  fps_ = fps;
  frameDuration_ = 1.0 / fps;
  // Keep the frame shown and the progress within it.
  double within = currentTime_ - currentFrame_ * oldDuration;
  currentTime_ = currentFrame_ * frameDuration_ + within * (frameDuration_ / oldDuration);
}

double MovieClip::totalTime() const { return static_cast<double>(textures_.size()) * frameDuration_; }

void MovieClip::advanceTime(double seconds) {
  if (!playing_ || textures_.empty() || !(seconds > 0) || !std::isfinite(seconds)) return;
  const int n = numFrames();
  const double total = totalTime();
  const int previous = currentFrame_;
  bool complete = false;

  if (loop_) {
    if (currentTime_ >= total) currentTime_ = 0;
    double t = currentTime_ + seconds;
    if (t + kEpsilon >= total) {
      // One "complete" per advance however many runs it spans.
      complete = true;
      t = std::fmod(t + kEpsilon, total) - kEpsilon;
      if (t < 0) t = 0;
    }
    currentTime_ = t;
  } else {
    if (currentTime_ >= total) return;  // finished: rests on the last frame
    double t = currentTime_ + seconds;
    if (t + kEpsilon >= total) {
      t = total;
      complete = true;
    }
    currentTime_ = t;
  }
  int frame = static_cast<int>(std::floor((currentTime_ + kEpsilon) / frameDuration_));
  currentFrame_ = std::clamp(frame, 0, n - 1);
  if (currentFrame_ != previous) setTexture(textures_[static_cast<std::size_t>(currentFrame_)]);

  if (complete) {
    auto self = weak_from_this().lock();  // a listener may drop the last owner
    dispatchEventWith(Event::COMPLETE);
  }
}

}  // namespace orv::platform
