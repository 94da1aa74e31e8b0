// Movie playback: a movie made here with the ffmpeg tool is played to its end, frame by frame
// and in one long step; missing, corrupt and cut-off files end as reports, never as a hang.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/video/VideoLibrary.h"
#include "platform/video/VideoStream.h"

using orv::platform::VideoStatus;
using orv::platform::VideoStream;
namespace fs = std::filesystem;

namespace {

class VideoStreamTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = fs::temp_directory_path() / ("orv_video_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // 10 frames at 25 per second, with B-frames (the encoder's default), so the last frames
    // only come out when the decoder is drained.
    const std::string cmd =
        "ffmpeg -loglevel error -y -f lavfi -i testsrc=size=64x48:rate=25 -frames:v 10 "
        "-c:v libx264 -pix_fmt yuv420p " +
        (dir_ / "ten.mp4").string();
    ok_ = std::system(cmd.c_str()) == 0;
    // The same with its index first, so that cutting it off loses frame data, not the index.
    const std::string fast = "ffmpeg -loglevel error -y -i " + (dir_ / "ten.mp4").string() +
                             " -c copy -movflags +faststart " + (dir_ / "fast.mp4").string();
    ok_ = ok_ && std::system(fast.c_str()) == 0;
    std::mt19937 rng(7);
    std::ofstream junk(dir_ / "junk.mp4", std::ios::binary);
    for (int i = 0; i < 20000; ++i) junk.put(char(rng() & 0xff));
    junk.close();
    if (ok_) {
      std::ifstream in(dir_ / "fast.mp4", std::ios::binary);
      std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
      std::ofstream cut(dir_ / "cut.mp4", std::ios::binary);
      cut.write(bytes.data(), std::streamsize(bytes.size() * 2 / 3));
    }
  }
  static void TearDownTestSuite() { fs::remove_all(dir_); }
  static std::string file(const char* n) { return (dir_ / n).string(); }

  // Plays `path` in steps of `step` seconds until it stops (or a bound), recording the reports.
  static std::vector<VideoStatus> playToEnd(VideoStream& v, const std::string& path, double step) {
    std::vector<VideoStatus> seen;
    v.setStatusHandler([&](VideoStatus s) { seen.push_back(s); });
    v.play(path);
    EXPECT_TRUE(seen.empty()) << "reports come from advance, never from play";
    for (int i = 0; i < 1000 && (i == 0 || !v.isStopped()); ++i) v.advance(step);
    v.setStatusHandler({});
    return seen;
  }

  static fs::path dir_;
  static bool ok_;
};
fs::path VideoStreamTest::dir_;
bool VideoStreamTest::ok_ = false;

}  // namespace

TEST_F(VideoStreamTest, IsSupported) { EXPECT_TRUE(VideoStream::isSupported()); }

TEST_F(VideoStreamTest, PlaysEveryFrameAtItsTimeThenStops) {
  ASSERT_TRUE(ok_) << "ffmpeg could not make the test movie";
  VideoStream v;
  std::vector<VideoStatus> seen;
  v.setStatusHandler([&](VideoStatus s) { seen.push_back(s); });
  v.play(file("ten.mp4"));
  std::vector<std::uint64_t> versions;
  std::vector<std::uint8_t> firstPixels;
  int steps = 0;
  while (!v.isStopped() && steps < 1000) {
    v.advance(0.02);
    ++steps;
    if (steps == 1) {
      EXPECT_EQ(seen, (std::vector<VideoStatus>{VideoStatus::PlayStart, VideoStatus::FirstFrame}));
      ASSERT_TRUE(v.textureData());
      firstPixels = v.textureData()->pixels();
    }
    if (steps == 5) {
      EXPECT_EQ(v.framesShown(), 3) << "frames at 0, 0.04, 0.08 by time 0.1";
    }
    if (v.textureData()) versions.push_back(v.textureData()->version());
  }
  EXPECT_EQ(seen, (std::vector<VideoStatus>{VideoStatus::PlayStart, VideoStatus::FirstFrame, VideoStatus::Stopped}));
  EXPECT_EQ(v.framesDecoded(), 10);
  EXPECT_EQ(v.framesShown(), 10);
  // The last frame (at 0.36) stays up for its 0.04 s: the end comes at 0.4.
  EXPECT_NEAR(v.time(), 0.4, 0.021);
  EXPECT_EQ(v.videoWidth(), 64);
  EXPECT_EQ(v.videoHeight(), 48);
  const auto& px = v.textureData()->pixels();
  ASSERT_EQ(px.size(), 64u * 48 * 4);
  EXPECT_EQ(v.texture()->width(), 64);
  bool opaque = true, varied = false;
  for (std::size_t i = 0; i < px.size(); i += 4) {
    opaque &= px[i + 3] == 255;
    varied |= px[i] != px[0] || px[i + 1] != px[1];
  }
  EXPECT_TRUE(opaque);
  EXPECT_TRUE(varied) << "the test pattern has colours";
  EXPECT_NE(px, firstPixels) << "the picture moves on";
  EXPECT_EQ(versions.back() - versions.front(), 9u) << "one upload per shown frame";

  // Nothing more after the end.
  seen.clear();
  v.advance(1);
  EXPECT_TRUE(seen.empty());
}

TEST_F(VideoStreamTest, LongStepShowsOnlyTheLatestDueFrame) {
  ASSERT_TRUE(ok_);
  VideoStream stepwise, jump;
  playToEnd(stepwise, file("ten.mp4"), 0.01);
  const auto seen = playToEnd(jump, file("ten.mp4"), 5);
  EXPECT_EQ(seen, (std::vector<VideoStatus>{VideoStatus::PlayStart, VideoStatus::FirstFrame, VideoStatus::Stopped}));
  EXPECT_EQ(jump.framesDecoded(), 10);
  EXPECT_EQ(jump.framesShown(), 1);
  ASSERT_TRUE(jump.textureData() && stepwise.textureData());
  EXPECT_EQ(jump.textureData()->pixels(), stepwise.textureData()->pixels()) << "the last frame is the one shown";
}

TEST_F(VideoStreamTest, BadFilesEndAsReports) {
  struct Case {
    const char* name;
    std::vector<VideoStatus> expected;
  };
  const Case cases[] = {
      {"missing.mp4", {VideoStatus::StreamNotFound}},
      {"", {VideoStatus::StreamNotFound}},  // the folder itself
      {"junk.mp4", {VideoStatus::Stopped}},
  };
  for (const auto& c : cases) {
    VideoStream v;
    EXPECT_EQ(playToEnd(v, file(c.name), 0.02), c.expected) << c.name;
    EXPECT_TRUE(v.isStopped());
    EXPECT_FALSE(v.textureData());
  }
}

TEST_F(VideoStreamTest, CutOffMovieStillStops) {
  ASSERT_TRUE(ok_);
  VideoStream v;
  const auto seen = playToEnd(v, file("cut.mp4"), 0.02);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), VideoStatus::Stopped);
  EXPECT_TRUE(v.isStopped());
}

TEST_F(VideoStreamTest, HandlerMayCloseOrDestroyTheStream) {
  ASSERT_TRUE(ok_);
  {
    VideoStream v;
    std::vector<VideoStatus> seen;
    v.setStatusHandler([&](VideoStatus s) {
      seen.push_back(s);
      v.close();  // the popup's skip: nothing further is reported
    });
    v.play(file("ten.mp4"));
    for (int i = 0; i < 50; ++i) v.advance(0.02);
    EXPECT_EQ(seen, (std::vector<VideoStatus>{VideoStatus::PlayStart}));
    EXPECT_FALSE(v.isPlaying());
  }
  {
    auto v = std::make_unique<VideoStream>();
    int calls = 0;
    v->setStatusHandler([&](VideoStatus s) {
      ++calls;
      if (s == VideoStatus::FirstFrame) v.reset();
    });
    v->play(file("ten.mp4"));
    VideoStream* raw = v.get();
    raw->advance(0.02);  // PlayStart, then FirstFrame destroys the stream mid-delivery
    EXPECT_FALSE(v);
    EXPECT_EQ(calls, 2);
  }
  {
    VideoStream v;  // playing again restarts from the beginning
    playToEnd(v, file("ten.mp4"), 0.1);
    const auto seen = playToEnd(v, file("ten.mp4"), 0.02);
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(v.framesShown(), 10);
  }
}

// The decoder's libraries are loaded only while some movie is open: two streams share one load,
// and whichever way a movie ends (its end, a close, its player dropped, a broken file) lets go.
TEST_F(VideoStreamTest, LibrariesLoadedOnlyWhileAMovieIsOpen) {
  using orv::platform::VideoLibrary;
  ASSERT_TRUE(ok_);
  ASSERT_TRUE(VideoStream::isSupported());
  EXPECT_FALSE(VideoLibrary::isLoaded()) << "asking whether movies play keeps nothing loaded";
  {
    VideoStream a, b;
    a.play(file("ten.mp4"));
    b.play(file("ten.mp4"));
    EXPECT_FALSE(VideoLibrary::isLoaded()) << "opened by the first advance, between frames";
    a.advance(0.02);
    b.advance(0.02);
    EXPECT_TRUE(VideoLibrary::isLoaded());
    a.close();
    EXPECT_TRUE(VideoLibrary::isLoaded()) << "the other movie still plays";
    while (!b.isStopped()) b.advance(0.02);
    EXPECT_FALSE(VideoLibrary::isLoaded()) << "a movie at its end lets go";
    EXPECT_EQ(b.framesShown(), 10) << "and played whole before";
  }
  {
    auto v = std::make_unique<VideoStream>();
    v->play(file("ten.mp4"));
    v->advance(0.02);
    EXPECT_TRUE(VideoLibrary::isLoaded());
    v.reset();
    EXPECT_FALSE(VideoLibrary::isLoaded());
  }
  VideoStream junk;
  playToEnd(junk, file("junk.mp4"), 0.02);
  EXPECT_FALSE(VideoLibrary::isLoaded());
}

// A preload holds the libraries until a movie takes them over; asking whether movies play
// leaves the preload in place.
TEST_F(VideoStreamTest, PreloadIsTakenOverByTheNextMovie) {
  using orv::platform::VideoLibrary;
  ASSERT_TRUE(ok_);
  VideoStream::preload();
  VideoStream::preload();  // a second call while loading does nothing
  EXPECT_TRUE(VideoLibrary::playsMovies());
  EXPECT_TRUE(VideoLibrary::isLoaded()) << "the preload still holds them";
  {
    VideoStream v;
    const auto seen = playToEnd(v, file("ten.mp4"), 0.02);
    EXPECT_EQ(seen.size(), 3u);
  }
  EXPECT_FALSE(VideoLibrary::isLoaded()) << "the movie took the load over and let it go";
}
