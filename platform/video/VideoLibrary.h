#pragma once
// The movie decoder's libraries, loaded when a movie opens and let go when the last open movie
// closes. Linked into the program they are mapped from launch to exit, and they and the ninety
// libraries they pull in keep about 20 MiB resident that nothing but a playing movie needs.
extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

#include <memory>
#include <mutex>

namespace orv::platform {

// Every library function the player calls, resolved at load. Inline helpers of the headers
// (av_q2d, av_inv_q) need no entry.
#define ORV_VIDEO_FUNCTIONS(X)     \
  X(av_log_set_level)              \
  X(av_dict_set)                   \
  X(av_dict_free)                  \
  X(av_find_input_format)          \
  X(avformat_open_input)           \
  X(avformat_find_stream_info)     \
  X(avformat_close_input)          \
  X(av_find_best_stream)           \
  X(av_read_frame)                 \
  X(avcodec_find_decoder)          \
  X(avcodec_alloc_context3)        \
  X(avcodec_parameters_to_context) \
  X(avcodec_open2)                 \
  X(avcodec_free_context)          \
  X(avcodec_send_packet)           \
  X(avcodec_receive_frame)         \
  X(av_packet_alloc)               \
  X(av_packet_free)                \
  X(av_packet_unref)               \
  X(av_frame_alloc)                \
  X(av_frame_free)                 \
  X(av_frame_unref)                \
  X(av_frame_move_ref)             \
  X(sws_getCachedContext)          \
  X(sws_scale)                     \
  X(sws_freeContext)

class VideoLibrary {
 public:
  // The libraries, loaded if no holder has them yet; null (said in the log) when they cannot be
  // loaded or lack a function. They are unloaded when the last holder lets go.
  // A load that preload() began is waited for and taken over.
  static std::shared_ptr<const VideoLibrary> acquire();
  // Starts loading the libraries on a worker thread for a movie that is about to be opened; its
  // acquire() takes the load over. Does nothing while they are loaded or loading.
  static void preload();
  // True when the libraries load and can play H.264 in MP4. Asks the loaded (or preloaded)
  // libraries without taking a preload over; else loads them to ask and lets them go.
  static bool playsMovies();
  // True while some holder, or a preload not yet taken over, keeps the libraries loaded.
  static bool isLoaded();
  // Waits for a preload and lets go of a load no acquire() took over, so that the next run starts
  // with nothing loaded (a movie still open keeps its own hold). A run that preloads does this
  // when it ends.
  static void reset();

  ~VideoLibrary();
  VideoLibrary(const VideoLibrary&) = delete;
  VideoLibrary& operator=(const VideoLibrary&) = delete;

#define ORV_VIDEO_POINTER(name) decltype(&::name) name = nullptr;
  ORV_VIDEO_FUNCTIONS(ORV_VIDEO_POINTER)
#undef ORV_VIDEO_POINTER

 private:
  VideoLibrary() = default;
  bool load();
  // Under the state's lock: the libraries loaded by a holder, or a new load.
  static std::shared_ptr<const VideoLibrary> currentOrLoad(std::unique_lock<std::mutex>& lock);

  void* format_ = nullptr;  // libavformat, with libavcodec and libavutil under it
  void* scale_ = nullptr;   // libswscale
};

}  // namespace orv::platform
