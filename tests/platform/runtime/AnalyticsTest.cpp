// The analytics log stays bounded: the oldest whole records go first, the newest are kept.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/runtime/Analytics.h"
#include "platform/store/LocalStore.h"

namespace orv::platform {
namespace {

namespace fs = std::filesystem;

// Each test starts with an empty data folder. The process id in its name keeps two runs at the
// same time apart.
class AnalyticsLog : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orv_analytics_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    LocalStore::setDataDir(dir_.string());
  }
  void TearDown() override { fs::remove_all(dir_); }
  static std::string readLog() {
    std::ifstream in(Analytics::logPath(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path dir_;
};

TEST_F(AnalyticsLog, StaysWithinTheBoundAndKeepsTheNewestWholeRecords) {
  Analytics a("bound");
  const std::string label(200, 'l');
  const int records = 3000;  // about three times the bound
  std::uintmax_t largest = 0;
  for (int i = 0; i < records; ++i) {
    ASSERT_TRUE(a.trackEvent("c", "a", label, i));
    // Measured after each record, because a log that overshoots and is then trimmed would look
    // fine at the end.
    largest = std::max(largest, fs::file_size(Analytics::logPath()));
  }
  EXPECT_LE(largest, Analytics::MAX_LOG_BYTES);

  const std::string text = readLog();
  // Trimming must not throw away too much either: about half the bound has to remain, with 400
  // bytes of slack.
  EXPECT_GE(text.size(), Analytics::MAX_LOG_BYTES / 2 - 400);
  std::istringstream lines(text);
  // -1 means no record read yet. The first surviving value is unknown, so it is taken as found and
  // starts the run: after 2100 the next must be 2101.
  std::int64_t expected = -1;
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    const auto j = nlohmann::json::parse(line, nullptr, false);
    ASSERT_TRUE(j.is_object()) << "line " << count << " is not a whole record";
    const std::int64_t v = j["value"].get<std::int64_t>();
    if (expected >= 0) {
      EXPECT_EQ(v, expected) << "records in order, none missing";
    }
    expected = v + 1;
  }
  // The last value sent is 2999, so the run ends at 3000.
  EXPECT_EQ(expected, records);  // the last record is the newest
  EXPECT_FALSE(fs::exists(Analytics::logPath() + ".tmp"));
}

}  // namespace
}  // namespace orv::platform
