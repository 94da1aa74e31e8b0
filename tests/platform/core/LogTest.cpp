/*
 * Checks the logger through a capture that records the level and text of each line while it is in
 * scope. The cases cover the level threshold, formatting, very long lines, nested captures, the
 * plain route to standard error and, where asserts are built in, the stop on a broken invariant.
 * The log level outlives a single case, so the fixture returns it to Info.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "support/LogCapture.h"

namespace orv::platform {
namespace {

using test::LogCapture;

class LogTest : public ::testing::Test {
 protected:
  // Done in the destructor so that it also runs when a failed ASSERT leaves the test body early.
  ~LogTest() override { setLogLevel(LogLevel::Info); }
};

TEST_F(LogTest, FormatsLinesAndDropsThoseBelowTheLevel) {
  LogCapture capture;
  logDebug("hidden %d", 1);
  logInfo("info %s %d", "a", 2);
  logWarning("warning %.1f", 0.5);
  logError("%s", "");
  ASSERT_EQ(capture.lines().size(), 3u);
  EXPECT_EQ(capture.lines()[0].level, LogLevel::Info);
  EXPECT_EQ(capture.lines()[0].text, "info a 2");
  EXPECT_EQ(capture.lines()[1].text, "warning 0.5");
  EXPECT_EQ(capture.lines()[2].level, LogLevel::Error);
  EXPECT_EQ(capture.lines()[2].text, "");

  setLogLevel(LogLevel::Error);
  capture.clear();
  logWarning("quiet");
  logError("loud");
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].text, "loud");

  setLogLevel(LogLevel::Debug);
  logDebug("now shown");
  EXPECT_EQ(capture.count("now shown"), 1u);
}

TEST_F(LogTest, LongLinesAreNotCut) {
  LogCapture capture;
  const std::string longText(5000, 'x');
  // The bar comes after the 5000 letters, so a fixed buffer that cut the line would lose it.
  logWarning("%s|", longText.c_str());
  ASSERT_EQ(capture.lines().size(), 1u);
  EXPECT_EQ(capture.lines()[0].text, longText + "|");
}

TEST_F(LogTest, NestedCapturesRestoreTheOuterOne) {
  LogCapture outer;
  {
    LogCapture inner;
    logWarning("inner");
    EXPECT_EQ(inner.count("inner"), 1u);
  }
  logWarning("outer");
  EXPECT_EQ(outer.count("inner"), 0u);
  EXPECT_EQ(outer.count("outer"), 1u);
}

TEST_F(LogTest, WithoutASinkLinesGoToStandardError) {
  testing::internal::CaptureStderr();
  // No capture is alive here, and the logger itself adds the newline.
  logWarning("to the stream %d", 7);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "to the stream 7\n");
}

#ifdef ORV_ENABLE_ASSERTS
TEST_F(LogTest, BrokenInvariantStopsWithItsCondition) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const int size = 0;
  EXPECT_DEATH(ORV_ASSERT(size > 0), "assertion failed: size > 0");
}
#endif

}  // namespace
}  // namespace orv::platform
