// The video popup's work per movie frame on a 960 × 540 movie made here with the ffmpeg tool:
// decoding and converting one frame into the texture's pixels, the same with the GL upload and
// draw on the headless driver, and the time from opening the file to its first frame, with the
// decoder's libraries loaded by the open and already loaded.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/app/Application.h"
#include "platform/display/Image.h"
#include "platform/display/Stage.h"
#include "platform/video/VideoStream.h"

using namespace orv::platform;
namespace fs = std::filesystem;

namespace {

constexpr double kFrame = 1.0 / 25;

// A 4 s movie of 100 frames with moving detail (so that frames are not trivial to decode).
const std::string& movie() {
  static const std::string path = [] {
    const fs::path p = fs::temp_directory_path() / ("orv_bench_video_" + std::to_string(::getpid()) + ".mp4");
    const std::string cmd =
        "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=960x540:rate=25 -t 4 "
        "-c:v libx264 -pix_fmt yuv420p " +
        p.string();
    return std::system(cmd.c_str()) == 0 ? p.string() : std::string();
  }();
  return path;
}

struct Cleanup {
  ~Cleanup() {
    std::error_code ec;
    if (!movie().empty()) fs::remove(movie(), ec);
  }
} cleanup;

// Plays the movie again from its start when it has ended, outside the timed part.
void restartIfStopped(benchmark::State& state, VideoStream& v) {
  if (!v.isStopped()) return;
  state.PauseTiming();
  v.play(movie());
  v.advance(0);
  state.ResumeTiming();
}

void BM_VideoDecodeAndConvertPerFrame(benchmark::State& state) {
  if (movie().empty()) return state.SkipWithError("ffmpeg could not make the movie");
  VideoStream v;
  v.play(movie());
  v.advance(0);
  for (auto _ : state) {
    restartIfStopped(state, v);
    v.advance(kFrame);
  }
}
BENCHMARK(BM_VideoDecodeAndConvertPerFrame)->Unit(benchmark::kMillisecond);

// What a frame of the game costs while a movie plays: decode, convert, upload and draw it full
// screen (the draw of the stage is part of every frame anyway).
void BM_VideoDecodeConvertUploadPerFrame(benchmark::State& state) {
  if (movie().empty()) return state.SkipWithError("ffmpeg could not make the movie");
  AppConfig cfg;
  cfg.headless = true;
  cfg.width = 960;
  cfg.height = 540;
  Application& app = Application::create(cfg);
  if (!app.init()) {
    state.SkipWithError("no GL on this machine");
    Application::destroy();
    return;
  }
  {
    VideoStream v;
    v.play(movie());
    v.advance(0);
    auto img = make<Image>(v.texture());
    app.stage().addChild(img);
    app.renderNow();  // shaders and the first upload
    for (auto _ : state) {
      restartIfStopped(state, v);
      v.advance(kFrame);
      app.renderNow();
    }
    img->removeFromParent(true);
  }
  Application::destroy();
}
// The software GL driver draws on threads of its own: their time counts too.
BENCHMARK(BM_VideoDecodeConvertUploadPerFrame)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Arg 0: the decoder's libraries are loaded by the open, as for each movie of the game; arg 1:
// another open movie keeps them loaded, so only the file's own work is timed.
void BM_VideoOpenToFirstFrame(benchmark::State& state) {
  if (movie().empty()) return state.SkipWithError("ffmpeg could not make the movie");
  VideoStream keeper;
  if (state.range(0) == 1) keeper.play(movie());
  for (auto _ : state) {
    VideoStream v;
    bool first = false;
    v.setStatusHandler([&](VideoStatus s) { first |= s == VideoStatus::FirstFrame; });
    v.play(movie());
    v.advance(0);
    if (!first) state.SkipWithError("no first frame on the first advance");
    benchmark::DoNotOptimize(v.textureData());
  }
}
BENCHMARK(BM_VideoOpenToFirstFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
