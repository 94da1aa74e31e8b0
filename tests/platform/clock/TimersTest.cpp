// One-shot timers: due order, creation order on ties, owner groups, timers made during a pass.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock/Timers.h"

namespace orv::platform {
namespace {

class TimersTest : public ::testing::Test {
 protected:
  Timers& t = Timers::instance();
  std::vector<std::string> log;
};

TEST_F(TimersTest, RunInDueOrderThenCreationOrder) {
  t.setTimeout([&] { log.push_back("c30"); }, 30);
  t.setTimeout([&] { log.push_back("a10"); }, 10);
  t.setTimeout([&] { log.push_back("b10"); }, 10);
  t.setTimeout([&] { log.push_back("late"); }, 31);
  t.advanceTo(9.9);
  EXPECT_TRUE(log.empty());
  t.advanceTo(30);  // one pass over several due times
  EXPECT_EQ(log, (std::vector<std::string>{"a10", "b10", "c30"}));
  EXPECT_EQ(t.pendingCount(), 1u);
  EXPECT_DOUBLE_EQ(t.now(), 30);
  EXPECT_DOUBLE_EQ(getTimer(), 30);
}

TEST_F(TimersTest, TimersMadeDuringAPassWaitForTheNextEvenAtZeroDelay) {
  // A timer that re-arms itself with 0 ms must not loop within one pass.
  std::function<void()> rearm = [&] {
    log.push_back("tick");
    t.setTimeout(rearm, 0);
  };
  t.setTimeout(rearm, 0);
  t.advanceBy(0);
  EXPECT_EQ(log.size(), 1u);
  t.advanceBy(0);
  EXPECT_EQ(log.size(), 2u);
  t.reset();
}

TEST_F(TimersTest, ClearingByIdAndByOwnerAlsoDuringAPass) {
  int owner = 0, other = 0;
  TimerId keep = t.setTimeout([&] { log.push_back("other"); }, 5, &other);
  t.setTimeout([&] { log.push_back("first"); }, 5, &owner);
  t.setTimeout([&] { log.push_back("second"); }, 50, &owner);  // the id a field would have overwritten
  TimerId victim = 0;
  t.setTimeout(
      [&] {
        t.clearTimeout(victim);
        log.push_back("killer");
      },
      7);
  victim = t.setTimeout([&] { log.push_back("victim"); }, 7);  // due in the same pass, cancelled first
  t.clearTimeoutsOf(&owner);
  EXPECT_TRUE(t.isPending(keep));
  t.advanceTo(100);
  EXPECT_EQ(log, (std::vector<std::string>{"other", "killer"}));
  EXPECT_FALSE(t.isPending(keep));
  t.clearTimeout(keep);  // clearing a spent id is harmless
}

// An owner's timers are found without a scan of all of them: the bookkeeping follows every way a
// timer ends (it runs, it is cleared by id, its owner is cleared from inside a callback) and a
// later timer of the same owner is the only one its clearing takes.
TEST_F(TimersTest, OwnersKeepTrackOfTheirTimersThroughEveryEnd) {
  int a = 0, b = 0;
  t.setTimeout([&] { log.push_back("a ran"); }, 1, &a);
  const TimerId byId = t.setTimeout([&] { log.push_back("a by id"); }, 50, &a);
  t.setTimeout(
      [&] {
        log.push_back("b clears a");
        t.clearTimeoutsOf(&a);
        t.setTimeout([&] { log.push_back("b again"); }, 0, &b);  // its own owner, from its own callback
      },
      2, &b);
  t.setTimeout([&] { log.push_back("a late"); }, 3, &a);
  t.clearTimeout(byId);
  t.advanceTo(10);
  EXPECT_EQ(log, (std::vector<std::string>{"a ran", "b clears a"}));
  t.setTimeout([&] { log.push_back("a new"); }, 5, &a);
  const TimerId other = t.setTimeout([&] { log.push_back("other"); }, 5);
  t.clearTimeoutsOf(&a);
  t.clearTimeoutsOf(&a);  // twice is harmless
  EXPECT_TRUE(t.isPending(other));
  t.advanceTo(20);
  EXPECT_EQ(log, (std::vector<std::string>{"a ran", "b clears a", "b again", "other"}));
  EXPECT_EQ(t.pendingCount(), 0u);
}

TEST_F(TimersTest, BadDelaysRunAtOnceAndTimeNeverGoesBack) {
  t.advanceTo(100);
  t.setTimeout([&] { log.push_back("nan"); }, std::nan(""));
  t.setTimeout([&] { log.push_back("neg"); }, -5);
  t.advanceTo(50);  // earlier: the clock stays at 100 but due timers still run
  EXPECT_DOUBLE_EQ(t.now(), 100);
  EXPECT_EQ(log, (std::vector<std::string>{"nan", "neg"}));
}

TEST_F(TimersTest, IdsStayUniqueAcrossReset) {
  TimerId before = t.setTimeout([] {}, 10);
  t.reset();
  TimerId after = t.setTimeout([&] { log.push_back("new"); }, 10);
  EXPECT_NE(before, after);
  t.clearTimeout(before);  // a stale id from before the reset cancels nothing new
  t.advanceBy(10);
  EXPECT_EQ(log.size(), 1u);
}

}  // namespace
}  // namespace orv::platform
