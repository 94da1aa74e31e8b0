#pragma once
// Plays a local MP4 (H.264) file into a texture: decoded on the game thread, one frame shown when
// its presentation time has come on the stream's own clock, which moves only by advance().
// Status reports go to one handler, always from advance() (never from inside play or close), so
// a handler may close or drop the stream. Any decoding error ends playback as "stopped", so a
// broken movie never leaves its player waiting.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/PlatformFwd.h"
#include "platform/core/Animatable.h"
#include "platform/display/Texture.h"

namespace orv::platform {

enum class VideoStatus {
  PlayStart,       // the file opened and playback began
  FirstFrame,      // the first picture is in the texture
  Stopped,         // the end of the file, or a decoding error
  StreamNotFound,  // no readable file at the path
};

class VideoStream : public Animatable {
 public:
  // True when this build can decode H.264 MP4 into textures.
  static bool isSupported();
  // Starts loading the decoder on a worker thread, for a movie that is about to play: its
  // libraries are loaded only while a movie is open, and a first load takes some 30 ms.
  static void preload();

  VideoStream();
  ~VideoStream() override;
  VideoStream(const VideoStream&) = delete;
  VideoStream& operator=(const VideoStream&) = delete;

  void setStatusHandler(std::function<void(VideoStatus)> handler) { handler_ = std::move(handler); }

  // Starts playback of `path` at time 0; the file is opened by the next advance(), which reports
  // the outcome (PlayStart, StreamNotFound, Stopped).
  void play(const std::string& path);
  // Moves the stream's clock on, decodes the frames that are due, shows the latest of them and
  // delivers the status reports.
  void advance(double seconds);
  void advanceTime(double seconds) override { advance(seconds); }
  // Stops and frees the decoder; reports nothing further.
  void close();

  bool isPlaying() const;
  bool isStopped() const;
  // The picture: null until the first frame. Its pixels are RGBA rows top-down, opaque.
  const TextureDataPtr& textureData() const { return texData_; }
  TexturePtr texture() const { return texture_; }
  int videoWidth() const;
  int videoHeight() const;
  // Seconds on the stream's clock since play.
  double time() const;
  // Frames taken from the decoder and frames put into the texture (due frames that a long step
  // jumped over are decoded, not shown).
  int framesDecoded() const;
  int framesShown() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::function<void(VideoStatus)> handler_;
  TextureDataPtr texData_;
  TexturePtr texture_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orv::platform
