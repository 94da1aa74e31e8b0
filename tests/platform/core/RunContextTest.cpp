// A run's context: its parts end with it, in order, and nothing of one run reaches the next.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/assets/PictureHeader.h"
#include "platform/clock/Timers.h"
#include "platform/core/RunContext.h"
#include "platform/tween/TweenValue.h"
#include "platform/tween/Tweens.h"
#include "platform/video/VideoLibrary.h"

namespace orv::platform {
namespace {

std::vector<std::string> ended;

// Stands in for a part of the game: it ends first and may still reach for the platform's parts.
enum class GameRank : std::size_t { Part };

struct GamePart {
  ~GamePart() {
    ended.push_back(RunContext::current().has(RunPart::Timers) ? "game, timers still there" : "game, timers gone");
    setTimeout([] { ended.push_back("a timer set while the run ended ran"); }, 0);
  }
};

TEST(RunContext, PartsEndInOrderAndWhatAnEndingPartLeavesEndsToo) {
  ended.clear();
  Timers::instance();
  RunContext::current().part<GamePart>(GameRank::Part);
  RunContext::end();
  EXPECT_EQ(ended, (std::vector<std::string>{"game, timers still there"}));
  EXPECT_EQ(Timers::instance().pendingCount(), 0u) << "the timer set while ending went with the run";
  Timers::instance().advanceTo(1);
  EXPECT_EQ(ended.size(), 1u);
}

TEST(RunContext, ANextRunFindsNoTimerNorTweenOfTheLastAndOldIdsCancelNothing) {
  bool completed = false;
  auto v = std::make_shared<tween::TweenValue>(tween::TweenValue{{"x", 0}});
  tween::to(v, 1, {{"x", 1}}, {.onComplete = [&] { completed = true; }});
  const TimerId old = setTimeout([] {}, 10);
  RunContext::end();
  EXPECT_FALSE(completed) << "a run's animations end without their completions";
  EXPECT_FALSE(tween::isTweening(v));
  EXPECT_EQ(Timers::instance().pendingCount(), 0u);

  bool ran = false;
  setTimeout([&] { ran = true; }, 10);
  clearTimeout(old);
  Timers::instance().advanceTo(10);
  EXPECT_TRUE(ran) << "an id of the last run is no id of this one";
}

TEST(RunContext, ASecondRunFindsNeitherTheFirstsPictureLimitNorItsMoviePreloadNorItsLogSettings) {
  setMaxPictureSide(2048);                          // the first run's GL context told a small limit
  VideoLibrary::preload();                          // and a movie was about to open that never did
  const bool loaded = VideoLibrary::playsMovies();  // waits for the preload, which keeps its hold
  ASSERT_EQ(VideoLibrary::isLoaded(), loaded);
  std::vector<std::string> heard;
  setLogSink([&](LogLevel, std::string_view line) { heard.emplace_back(line); });
  setLogLevel(LogLevel::Error);
  RunContext::end();
  EXPECT_EQ(maxPictureSide(), kDefaultMaxPictureSide) << "the next run's context tells its own";
  EXPECT_FALSE(VideoLibrary::isLoaded()) << "the preload's hold went with its run";
  logError("said in the second run");
  EXPECT_TRUE(heard.empty()) << "the first run's sink heard the second";

  // The second run preloads and plays as the first would have.
  VideoLibrary::preload();
  const bool plays = VideoLibrary::playsMovies();  // waits for the preload
  EXPECT_EQ(VideoLibrary::isLoaded(), plays) << "a preload that loaded holds the libraries";
}

}  // namespace
}  // namespace orv::platform
