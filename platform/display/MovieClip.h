#pragma once
// A frame animation: textures shown in order at a frame rate; "complete" when a run that does
// not loop passes the end of its last frame (then it rests on that frame). It is an animatable
// of the frame clock.
#include <vector>

#include "platform/PlatformFwd.h"
#include "platform/core/Animatable.h"
#include "platform/display/Quad.h"

namespace orv::platform {

class MovieClip : public Image, public Animatable {
 public:
  // fps 0 (or not finite) is taken as 1 frame per second; an empty list shows an empty texture.
  MovieClip(std::vector<TexturePtr> textures, double fps = 12);

  void play();
  void pause();
  // Pauses and goes back to frame 0.
  void stop();
  bool isPlaying() const;
  bool isComplete() const;

  int currentFrame() const { return currentFrame_; }
  void setCurrentFrame(int frame);
  int numFrames() const { return static_cast<int>(textures_.size()); }
  double fps() const { return fps_; }
  void setFps(double fps);
  bool loop() const { return loop_; }
  void setLoop(bool v) { loop_ = v; }
  double totalTime() const;
  double currentTime() const { return currentTime_; }

  void advanceTime(double seconds) override;

 private:
  std::vector<TexturePtr> textures_;
  double fps_ = 12, frameDuration_ = 1.0 / 12;
  double currentTime_ = 0;
  int currentFrame_ = 0;
  bool loop_ = true, playing_ = true;
};

}  // namespace orv::platform
