#include "platform/app/ProcessState.h"

#include "platform/app/Application.h"
#include "platform/armature/WorldClock.h"
#include "platform/assets/PictureDecoder.h"
#include "platform/assets/PictureHeader.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "platform/core/Log.h"
#include "platform/display/Texture.h"
#include "platform/particles/ParticleRenderer.h"
#include "platform/runtime/Analytics.h"
#include "platform/tween/Tweens.h"
#include "platform/video/VideoLibrary.h"

namespace orv::platform {

void resetProcessState() {
  // Animations first, without their completions: a completion may still reach for the stage.
  tween::killAll(false);
  tween::advanceAll(0);  // lets go of what was killed
  FrameClock::main().purge();
  WorldClock::clock()->clear();
  Timers::instance().reset();
  Application::destroy();
  ParticleRenderer::reset();
  PictureDecoder::instance().reset();         // joins the picture decoder's worker
  TextureData::takeUploadsAhead();            // pictures that were to go to the GPU ahead: forgotten
  setMaxPictureSide(kDefaultMaxPictureSide);  // the next run's GL context tells its own
  VideoLibrary::reset();                      // joins a movie-library preload
  Analytics::reset();
  // The clearing above may have run destructors that logged; the sink goes last.
  setLogSink({});
  setLogLevel(LogLevel::Info);
}

}  // namespace orv::platform
