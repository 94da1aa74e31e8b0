#include "view/popups/PopupVideo.h"

#include <algorithm>

#include "core/Globals.h"
#include "platform/clock/FrameClock.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Runtime.h"
#include "utils/Layout.h"

namespace orv {

using namespace platform;

PopupVideo::PopupVideo(std::string file) : file_(std::move(file)) {}

bool PopupVideo::isVideoSupported() const { return VideoStream::isSupported(); }

void PopupVideo::makeLayout() {
  PopupAbstract::makeLayout();
  // Transparent, yet it takes every touch: taps on the movie do nothing.
  bkgn_->setAlpha(0);
  auto weak = weakSelf<AbstractSprite>(this);
  // A resized window moves the screen's edges: the skip button follows its corner, and the movie
  // and the dim layer are fitted again (the shell has the new screen metrics by then).
  if (Stage* st = stage()) {
    resizeListener_ = st->addEventListener(
        Event::RESIZE, [this](Event&) { fitToScreen(); }, this);
    resizeStage_ = weakSelf(st);
  }
  if (!isVideoSupported()) {
    // A frame later, so that an opener that listens after adding the popup still hears it.
    platform::logWarning("PopupVideo : no video support - %s skipped", file_.c_str());
    FrameClock::main().delayCall(
        [weak] {
          if (auto p = std::static_pointer_cast<PopupVideo>(weak.lock())) p->skip(nullptr);
        },
        0, this);
    return;
  }
  stream_ = std::make_shared<VideoStream>();
  stream_->setStatusHandler([weak](VideoStatus s) {
    if (auto p = std::static_pointer_cast<PopupVideo>(weak.lock())) p->onStatus(s);
  });
  // The frame clock drives the stream: its reports and frames come between frames, on this thread.
  FrameClock::main().add(stream_);
  stream_->play(Runtime::resolve(Runtime::applicationDirectory(), file_));
}

void PopupVideo::onStatus(VideoStatus status) {
  switch (status) {
    case VideoStatus::FirstFrame:
      showFirstFrame();
      break;
    // The end of the file and every error (a corrupt file, no first frame) close it like a skip,
    // so the opener always goes on.
    case VideoStatus::Stopped:
    case VideoStatus::StreamNotFound:
      skip(nullptr);
      break;
    case VideoStatus::PlayStart:
      break;
  }
}

void PopupVideo::showFirstFrame() {
  if (!stream_ || videoContainer_ || isDisposed()) return;
  TexturePtr tex = stream_->texture();
  if (!tex || !(tex->width() > 0) || !(tex->height() > 0)) {
    skip(nullptr);
    return;
  }
  videoContainer_ = make<Image>(tex);
  videoContainer_->setPivotX(videoContainer_->width() / 2);
  videoContainer_->setPivotY(videoContainer_->height() / 2);
  videoContainer_->setPosition(0, 0);
  videoContainer_->setTouchable(false);
  addChildAt(videoContainer_, 0);

  skip_btn_ = addButton("menuIconSkip", alignRight(10, 0), alignTop(5, 0), "right", "top");
  skipListener_ = skip_btn_->addEventListener(
      Event::TRIGGERED, [this](Event& e) { skip(&e); }, this);
  addChild(skip_btn_);
  fitToScreen();
}

void PopupVideo::fitToScreen() {
  const Stage* st = stage();
  const double g = Globals::scaleFactor() > 0 ? Globals::scaleFactor() : 1;
  if (bkgn_) {
    const double w = Globals::screenWidth() / g, h = Globals::screenHeight() / g;
    bkgn_->setQuadSize(w, h);
    bkgn_->setPosition(-w / 2, -h / 2);
  }
  if (videoContainer_ && videoContainer_->texture()) {
    const double sw = st ? st->stageWidth() : Globals::screenWidth();
    const double sh = st ? st->stageHeight() : Globals::screenHeight();
    const double tw = videoContainer_->texture()->width(), th = videoContainer_->texture()->height();
    // Fills the screen in one direction and keeps the movie's proportions; bars show the stage.
    videoContainer_->setScale(std::min(sw / tw, sh / th) / g);
  }
  if (skip_btn_) skip_btn_->setPosition(alignRight(10, 0), alignTop(5, 0));
}

void PopupVideo::skip(Event* e) {
  if (skipping_ || isDisposed()) return;
  skipping_ = true;
  auto keep = sharedSelf(this);
  if (e) e->stopPropagation();
  removeListeners();
  releaseStream();
  if (videoContainer_) {
    videoContainer_->removeFromParent(true);
    videoContainer_.reset();
  }
  close();
}

void PopupVideo::releaseStream() {
  FrameClock::main().removeDelayedCallsOf(this);
  if (!stream_) return;
  // The status handler goes first: closing the stream reports nothing further.
  stream_->setStatusHandler({});
  stream_->close();
  FrameClock::main().remove(stream_.get());
  stream_.reset();
}

void PopupVideo::removeListeners() {
  if (skip_btn_ && skipListener_) skip_btn_->removeEventListener(Event::TRIGGERED, skipListener_);
  skipListener_ = 0;
  if (auto st = resizeStage_.lock(); st && resizeListener_) st->removeEventListener(Event::RESIZE, resizeListener_);
  resizeListener_ = 0;
  resizeStage_.reset();
  PopupAbstract::removeListeners();
}

void PopupVideo::stage_removedFromStageHandler(Event* e) {
  // Removed by its opener: the movie stops with it.
  releaseStream();
  PopupAbstract::stage_removedFromStageHandler(e);
}

}  // namespace orv
