#include "platform/video/VideoLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/RunContext.h"

namespace orv::platform {

namespace {

// The exact names the headers were written for: a library of another major version has another
// layout of its structures.
constexpr const char* kFormatLibrary = "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);
constexpr const char* kScaleLibrary = "libswscale.so." AV_STRINGIFY(LIBSWSCALE_VERSION_MAJOR);

#if defined(__SANITIZE_ADDRESS__)
// The leak checker walks every thread's records of dynamic thread-local storage at exit, and
// those of an unloaded library point at freed memory: under it the libraries stay mapped (the
// holders are counted all the same).
constexpr int kKeepMapped = RTLD_NODELETE;
#else
constexpr int kKeepMapped = 0;
#endif

// Libraries of the tree whose start-up allocates what their unloading never frees: each load
// would leak it again, so once loaded they stay.
constexpr const char* kKeptLibraries[] = {"libpixman-1.so.0"};

struct LibraryState {
  std::mutex mutex;
  std::weak_ptr<const VideoLibrary> current;
  std::shared_ptr<const VideoLibrary> preloaded;  // held for the next acquire()
  std::thread preloader;

  // A preload still running at exit is waited for: a running thread's object must not die.
  ~LibraryState() {
    if (preloader.joinable()) preloader.join();
  }

  // Waits for a preload begun earlier; its result is in `preloaded` after.
  void finishPreload() {
    std::thread worker;
    {
      std::lock_guard lock(mutex);
      worker = std::move(preloader);
    }
    if (worker.joinable()) worker.join();
  }
};

LibraryState& state() {
  static LibraryState s;
  return s;
}

void* openLibrary(const char* name) {
  void* handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL | kKeepMapped);
  if (!handle) {
    const char* why = ::dlerror();
    logWarning("video: cannot load %s: %s", name, why ? why : "unknown error");
  }
  return handle;
}

// A function of the format library's tree (it pulls in the codec and utility libraries) or of
// the scaler's.
void* findFunction(void* format, void* scale, const char* name) {
  void* f = ::dlsym(format, name);
  return f ? f : ::dlsym(scale, name);
}

}  // namespace

std::shared_ptr<const VideoLibrary> VideoLibrary::currentOrLoad(std::unique_lock<std::mutex>&) {
  LibraryState& s = state();
  if (auto lib = s.current.lock()) return lib;
  std::shared_ptr<VideoLibrary> lib(new VideoLibrary);
  if (!lib->load()) return nullptr;
  s.current = lib;
  return lib;
}

std::shared_ptr<const VideoLibrary> VideoLibrary::acquire() {
  LibraryState& s = state();
  s.finishPreload();
  std::unique_lock lock(s.mutex);
  auto lib = currentOrLoad(lock);
  s.preloaded.reset();  // the caller holds the load now
  return lib;
}

void VideoLibrary::preload() {
  // The library state is shared with the preloader's thread and stays; the run's end lets go.
  struct EndPreload {
    ~EndPreload() { VideoLibrary::reset(); }
  };
  RunContext::current().part<EndPreload>(RunPart::MoviePreload);
  LibraryState& s = state();
  std::lock_guard lock(s.mutex);
  if (s.preloader.joinable() || !s.current.expired()) return;
  s.preloader = std::thread([] {
    LibraryState& st = state();
    std::unique_lock lk(st.mutex);
    st.preloaded = currentOrLoad(lk);
  });
}

bool VideoLibrary::playsMovies() {
  LibraryState& s = state();
  s.finishPreload();
  std::unique_lock lock(s.mutex);
  const auto lib = currentOrLoad(lock);
  return lib && lib->avcodec_find_decoder(AV_CODEC_ID_H264) != nullptr && lib->av_find_input_format("mp4") != nullptr;
}

bool VideoLibrary::isLoaded() {
  LibraryState& s = state();
  std::lock_guard lock(s.mutex);
  return !s.current.expired();
}

void VideoLibrary::reset() {
  LibraryState& s = state();
  s.finishPreload();
  std::shared_ptr<const VideoLibrary> unheld;
  {
    std::lock_guard lock(s.mutex);
    unheld = std::move(s.preloaded);
  }
  // Unloaded (if it was the last hold) outside the lock.
}

bool VideoLibrary::load() {
  format_ = openLibrary(kFormatLibrary);
  scale_ = openLibrary(kScaleLibrary);
  if (!format_ || !scale_) return false;
  for (const char* name : kKeptLibraries) {
    // Only if the tree brought it in: RTLD_NOLOAD never loads anything.
    if (void* kept = ::dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE)) ::dlclose(kept);
  }
  bool complete = true;
#define ORV_VIDEO_RESOLVE(name)                                                     \
  name = reinterpret_cast<decltype(&::name)>(findFunction(format_, scale_, #name)); \
  if (!name) {                                                                      \
    logWarning("video: %s has no %s", kFormatLibrary, #name);                       \
    complete = false;                                                               \
  }
  ORV_VIDEO_FUNCTIONS(ORV_VIDEO_RESOLVE)
#undef ORV_VIDEO_RESOLVE
  // Our own diagnostic line says what failed; the library's would repeat it per packet. A fresh
  // load starts at the library's default, so this is set on each one.
  if (complete) av_log_set_level(AV_LOG_FATAL);
  return complete;
}

VideoLibrary::~VideoLibrary() {
  if (scale_) ::dlclose(scale_);
  if (format_) ::dlclose(format_);
}

}  // namespace orv::platform
