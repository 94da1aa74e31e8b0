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
