#include "platform/video/VideoStream.h"

#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <deque>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/runtime/Runtime.h"
#include "platform/video/VideoLibrary.h"

namespace orv::platform {

namespace {

constexpr int kMaxSide = 8192;
constexpr double kEpsilon = 1e-9;

bool isRegularFile(const std::string& path) {
  struct stat st {};
  return !path.empty() && path.find('\0') == std::string::npos && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

struct VideoStream::Impl {
  enum class State { Idle, Playing, Stopped };
  State state = State::Idle;
  std::deque<VideoStatus> reports;
  std::string toOpen;  // the file play() was given, opened by the next advance()

  // Held from open to release: the contexts below live in these libraries.
  std::shared_ptr<const VideoLibrary> lib;
  AVFormatContext* fmt = nullptr;
  AVCodecContext* dec = nullptr;
  SwsContext* sws = nullptr;
  AVPacket* pkt = nullptr;
  AVFrame* pending = nullptr;  // decoded, waiting for its time
  AVFrame* due = nullptr;      // the latest frame whose time has come this step
  int streamIndex = -1;
  double timeBase = 0, frameDuration = 1.0 / 25;

  bool havePending = false, haveDue = false;
  bool flushSent = false, drained = false;
  double clock = 0, pendingPts = 0, lastPts = 0, firstPts = NAN;
  bool anyFrame = false;
  int decoded = 0, shown = 0;
  int width = 0, height = 0;
  bool opaque = false;  // the last converted frame has no alpha

  ~Impl() { release(); }

  void release() {
    havePending = haveDue = false;
    if (!lib) return;
    const VideoLibrary& av = *lib;
    av.sws_freeContext(sws);
    sws = nullptr;
    av.av_frame_free(&pending);
    av.av_frame_free(&due);
    av.av_packet_free(&pkt);
    av.avcodec_free_context(&dec);
    av.avformat_close_input(&fmt);
    lib.reset();
  }

  void fail(const std::string& what) {
    logWarning("video: %s; stopped", what.c_str());
    stop();
  }

  void stop() {
    release();
    state = State::Stopped;
    reports.push_back(VideoStatus::Stopped);
  }

  bool open(const std::string& path) {
    lib = VideoLibrary::acquire();
    if (!lib) return false;
    const VideoLibrary& av = *lib;
    // Only plain local files of the MP4 family: no other protocol or demuxer can be reached
    // through the path.
    AVDictionary* opts = nullptr;
    av.av_dict_set(&opts, "protocol_whitelist", "file", 0);
    av.av_dict_set(&opts, "format_whitelist", "mov,mp4,m4a,3gp,3g2,mj2", 0);
    const std::string url = "file:" + path;
    int r = av.avformat_open_input(&fmt, url.c_str(), nullptr, &opts);
    av.av_dict_free(&opts);
    if (r < 0) return false;
    if (av.avformat_find_stream_info(fmt, nullptr) < 0) return false;
    const AVCodec* codec = nullptr;
    streamIndex = av.av_find_best_stream(fmt, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (streamIndex < 0 || !codec) return false;
    AVStream* st = fmt->streams[streamIndex];
    dec = av.avcodec_alloc_context3(codec);
    if (!dec || av.avcodec_parameters_to_context(dec, st->codecpar) < 0) return false;
    dec->thread_count = 1;  // decode on the calling (game) thread only
    if (av.avcodec_open2(dec, codec, nullptr) < 0) return false;
    if (dec->width <= 0 || dec->height <= 0 || dec->width > kMaxSide || dec->height > kMaxSide) return false;
    timeBase = av_q2d(st->time_base);
    AVRational rate = st->avg_frame_rate.num > 0 && st->avg_frame_rate.den > 0 ? st->avg_frame_rate : st->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) frameDuration = av_q2d(av_inv_q(rate));
    if (!std::isfinite(frameDuration) || frameDuration <= 0 || frameDuration > 10) frameDuration = 1.0 / 25;
    pkt = av.av_packet_alloc();
    pending = av.av_frame_alloc();
    due = av.av_frame_alloc();
    return pkt && pending && due;
  }

  // 1: a frame in `pending`; 0: the decoder is drained; -1: an error.
  int decodeNext() {
    const VideoLibrary& av = *lib;
    for (;;) {
      int r = av.avcodec_receive_frame(dec, pending);
      if (r == 0) return 1;
      if (r == AVERROR_EOF) return 0;
      if (r != AVERROR(EAGAIN) || flushSent) return -1;
      r = av.av_read_frame(fmt, pkt);
      if (r == AVERROR_EOF) {
        // Send the null packet, or the frames held back for reordering never come out.
        if (av.avcodec_send_packet(dec, nullptr) < 0) return -1;
        flushSent = true;
        continue;
      }
      if (r < 0) return -1;
      if (pkt->stream_index != streamIndex) {
        av.av_packet_unref(pkt);
        continue;
      }
      r = av.avcodec_send_packet(dec, pkt);
      av.av_packet_unref(pkt);
      if (r < 0) return -1;
    }
  }

  double ptsOf(const AVFrame* f) {
    double t = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp * timeBase : NAN;
    if (!std::isfinite(t)) return anyFrame ? lastPts + frameDuration : 0;
    if (!std::isfinite(firstPts)) firstPts = t;
    t -= firstPts;
    // Timestamps that go backwards would stall the clock comparison: keep them in order.
    return anyFrame && t < lastPts ? lastPts : t;
  }

  bool convert(std::vector<std::uint8_t>& out) {
    const VideoLibrary& av = *lib;
    const int w = due->width, h = due->height;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide) return false;
    sws = av.sws_getCachedContext(sws, w, h, AVPixelFormat(due->format), w, h, AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr,
                                  nullptr, nullptr);
    if (!sws) return false;
    out.assign(std::size_t(w) * h * 4, 0);
    std::uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
    int dstStride[4] = {w * 4, 0, 0, 0};
    if (av.sws_scale(sws, due->data, due->linesize, 0, h, dst, dstStride) != h) return false;
    width = w;
    height = h;
    // Frames of these kinds carry no alpha: the conversion gives every pixel an alpha of 255.
    const auto f = AVPixelFormat(due->format);
    opaque = f == AV_PIX_FMT_YUV420P || f == AV_PIX_FMT_YUVJ420P || f == AV_PIX_FMT_NV12;
    return true;
  }
};

bool VideoStream::isSupported() {
  // The libraries do not change while the program runs: loaded once to ask, not on every call.
  static const bool supported = VideoLibrary::playsMovies();
  return supported;
}

void VideoStream::preload() { VideoLibrary::preload(); }

VideoStream::VideoStream() : impl_(std::make_unique<Impl>()) {}

VideoStream::~VideoStream() { *alive_ = false; }

void VideoStream::play(const std::string& path) {
  impl_ = std::make_unique<Impl>();
  Impl& s = *impl_;
  if (!isRegularFile(path)) {
    logWarning("video: %s not found", path.c_str());
    s.state = Impl::State::Stopped;
    s.reports.push_back(VideoStatus::StreamNotFound);
    return;
  }
  // Opened on the first advance, between frames: see there.
  s.toOpen = path;
  s.state = Impl::State::Playing;
}

void VideoStream::advance(double seconds) {
  Impl& s = *impl_;
  if (!s.toOpen.empty()) {
    const std::string path = std::exchange(s.toOpen, {});
    // The decoder's libraries (some 20 MiB) come in after the pictures of the scene this movie
    // replaced, which the last frame no longer drew, have left the GPU.
    Runtime::collectGarbage();
    if (s.open(path))
      s.reports.push_back(VideoStatus::PlayStart);
    else
      s.fail("cannot open " + path);
  }
  if (s.state == Impl::State::Playing) {
    if (std::isfinite(seconds) && seconds > 0) s.clock += seconds;
    for (;;) {
      if (!s.havePending) {
        if (s.drained) break;
        const int r = s.decodeNext();
        if (r < 0) {
          s.fail("decoding error");
          break;
        }
        if (r == 0) {
          s.drained = true;
          break;
        }
        s.havePending = true;
        s.pendingPts = s.ptsOf(s.pending);
        s.lastPts = s.pendingPts;
        s.anyFrame = true;
        ++s.decoded;
      }
      if (s.pendingPts > s.clock + kEpsilon) break;
      s.lib->av_frame_unref(s.due);
      s.lib->av_frame_move_ref(s.due, s.pending);
      s.havePending = false;
      s.haveDue = true;
    }
    if (s.state == Impl::State::Playing && s.haveDue) {
      std::vector<std::uint8_t> rgba;
      if (!s.convert(rgba)) {
        s.fail("cannot convert a frame");
      } else {
        if (!texData_) {
          texData_ = std::make_shared<TextureData>(s.width, s.height, std::move(rgba), 1);
          texture_ = Texture::fromData(texData_);
        } else {
          texData_->update(s.width, s.height, std::move(rgba));
        }
        texData_->opaque = s.opaque;
        if (s.shown++ == 0) s.reports.push_back(VideoStatus::FirstFrame);
      }
      if (s.lib) s.lib->av_frame_unref(s.due);
      s.haveDue = false;
    }
    // The last frame stays up for its own duration, then the movie is over.
    const double end = s.anyFrame ? s.lastPts + s.frameDuration : 0;
    if (s.state == Impl::State::Playing && s.drained && !s.havePending && s.clock + kEpsilon >= end) s.stop();
  }
  // Reports last, one at a time: a handler may close or destroy this stream.
  auto alive = alive_;
  while (*alive && !impl_->reports.empty()) {
    const VideoStatus st = impl_->reports.front();
    impl_->reports.pop_front();
    if (auto handler = handler_) handler(st);
  }
}

void VideoStream::close() {
  impl_->toOpen.clear();
  impl_->release();
  impl_->reports.clear();
  impl_->state = Impl::State::Idle;
}

bool VideoStream::isPlaying() const { return impl_->state == Impl::State::Playing; }
bool VideoStream::isStopped() const { return impl_->state == Impl::State::Stopped; }
int VideoStream::videoWidth() const { return impl_->width; }
int VideoStream::videoHeight() const { return impl_->height; }
double VideoStream::time() const { return impl_->clock; }
int VideoStream::framesDecoded() const { return impl_->decoded; }
int VideoStream::framesShown() const { return impl_->shown; }

}  // namespace orv::platform
