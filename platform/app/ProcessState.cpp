#include "platform/app/ProcessState.h"

#include "platform/assets/PictureHeader.h"
#include "platform/core/Log.h"
#include "platform/core/RunContext.h"
#include "platform/display/Texture.h"
#include "platform/runtime/Analytics.h"
#include "platform/video/VideoLibrary.h"

namespace orv::platform {

void resetProcessState() {
  // The run's parts (tweens, clocks, timers, application, particle set-up, picture decoder)
  // end with it, in the order RunContext.h gives.
  RunContext::end();
  TextureData::takeUploadsAhead();            // pictures that were to go to the GPU ahead: forgotten
  setMaxPictureSide(kDefaultMaxPictureSide);  // the next run's GL context tells its own
  VideoLibrary::reset();                      // joins a movie-library preload
  Analytics::reset();
  // The clearing above may have run destructors that logged; the sink goes last.
  setLogSink({});
  setLogLevel(LogLevel::Info);
}

}  // namespace orv::platform
