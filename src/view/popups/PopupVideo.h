#pragma once
// Plays one movie of the application folder full screen, fitted without cropping, with a skip
// button from its first frame on. The end of the movie, the skip button, a missing or broken
// file and a device without video all close it the same way, once.
#include <memory>
#include <string>

#include "GameFwd.h"
#include "platform/PlatformFwd.h"
#include "platform/display/Button.h"
#include "platform/video/VideoStream.h"
#include "view/popups/PopupAbstract.h"

namespace orv {

class PopupVideo : public PopupAbstract {
 public:
  explicit PopupVideo(std::string file);

  const std::string& file() const { return file_; }
  // Null until the first frame is shown.
  const platform::ImagePtr& videoContainer() const { return videoContainer_; }
  const platform::ButtonPtr& skipButton() const { return skip_btn_; }
  const platform::VideoStreamPtr& stream() const { return stream_; }

 protected:
  void makeLayout() override;
  void removeListeners() override;
  void stage_removedFromStageHandler(Event* e) override;
  // Whether this device can play movies into textures.
  virtual bool isVideoSupported() const;

 private:
  void onStatus(platform::VideoStatus status);
  void showFirstFrame();
  // The end of the movie and the skip button alike; `e` is the button's trigger, if any.
  void skip(Event* e);
  void releaseStream();
  // Places the dim layer, the movie and the skip button for the current screen.
  void fitToScreen();

  std::string file_;
  platform::VideoStreamPtr stream_;
  platform::ImagePtr videoContainer_;
  platform::ButtonPtr skip_btn_;
  platform::ListenerId skipListener_ = 0;
  // The listener goes when the popup leaves the stage or skips.
  std::weak_ptr<platform::Stage> resizeStage_;
  platform::ListenerId resizeListener_ = 0;
  bool skipping_ = false;
};

}  // namespace orv
