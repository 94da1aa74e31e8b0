// A run's context: its parts end with it, in order, and nothing of one run reaches the next.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/clock/Timers.h"
#include "platform/core/RunContext.h"
#include "platform/tween/TweenValue.h"
#include "platform/tween/Tweens.h"

namespace orv::platform {
namespace {

std::vector<std::string> ended;

// Stands in for the game's part: it ends first and may still reach for the platform's parts.
struct GamePart {
  ~GamePart() {
    ended.push_back(RunContext::current().has(RunPart::Timers) ? "game, timers still there" : "game, timers gone");
    setTimeout([] { ended.push_back("a timer set while the run ended ran"); }, 0);
  }
};

TEST(RunContext, PartsEndInOrderAndWhatAnEndingPartLeavesEndsToo) {
  ended.clear();
  Timers::instance();
  RunContext::current().part<GamePart>(RunPart::Game);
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

}  // namespace
}  // namespace orv::platform
