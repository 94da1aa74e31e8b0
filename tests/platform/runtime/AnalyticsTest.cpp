// The analytics log stays bounded: the oldest whole records go first, the newest are kept. It is
// written only as a regular file of the data folder (never through a link, never a FIFO), its
// trim reads only the tail, and it keeps its bound when the trim cannot write.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "platform/runtime/Analytics.h"
#include "platform/store/LocalStore.h"
#include "support/CleanRun.h"
#include "support/LogCapture.h"

namespace orv::platform {
namespace {

namespace fs = std::filesystem;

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
  // A log of `bytes` bytes whose last lines are records 0 to 9 (a sparse run of zeros before).
  static void writeLogOf(std::uintmax_t bytes) {
    std::string lines;
    for (int i = 0; i < 10; ++i) lines += "{\"value\":" + std::to_string(i) + "}\n";
    fs::create_directories(fs::path(Analytics::logPath()).parent_path());
    std::ofstream(Analytics::logPath(), std::ios::binary) << "";
    fs::resize_file(Analytics::logPath(), bytes - lines.size());
    std::ofstream(Analytics::logPath(), std::ios::binary | std::ios::app) << lines;
  }
  // Runs `body` in a child process (given at most 10 s); its exit status, or 128 + the signal.
  static int inChild(const std::function<int()>& body) {
    const pid_t child = fork();
    if (child == 0) {
      alarm(10);  // a blocked open ends the child, not the test run
      _exit(body());
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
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

TEST_F(AnalyticsLog, NeverWritesThroughALinkOrIntoAnythingButARegularFile) {
  const fs::path outside = fs::temp_directory_path() / ("orv_analytics_outside_" + std::to_string(::getpid()));
  struct Case {
    const char* what;
    std::function<void()> plant;  // what stands at the log's paths
    bool recorded;                // the record reaches the log
  };
  const std::string log = Analytics::logPath();
  const Case cases[] = {
      {"a link at the log", [&] { fs::create_symlink(outside, log); }, false},
      {"a link at the old temporary name, the log at its bound",
       [&] {
         writeLogOf(Analytics::MAX_LOG_BYTES);
         fs::create_symlink(outside, log + ".tmp");
       },
       true},
      {"a FIFO at the log", [&] { ASSERT_EQ(mkfifo(log.c_str(), 0600), 0); }, false},
      {"a folder at the log", [&] { fs::create_directories(log); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    std::ofstream(outside) << "outside the data folder";
    c.plant();
    // In a child: a FIFO opened for writing without a reader would block it for good.
    const int status = inChild([] {
      test::LogCapture said;
      const bool ok = Analytics("x").trackEvent("c", "a", "newest");
      Analytics("x").trackEvent("c", "a", "again");  // said once per run
      return (ok ? 1 : 0) | (said.lines().size() <= 1 ? 0 : 2);
    });
    EXPECT_EQ(status & ~1, 0) << "status " << status;
    EXPECT_EQ(status & 1, c.recorded ? 1 : 0);
    std::ifstream in(outside);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "outside the data folder");
    if (c.recorded) {
      EXPECT_LE(fs::file_size(log), Analytics::MAX_LOG_BYTES);
      EXPECT_NE(readLog().find("newest"), std::string::npos);
      EXPECT_NE(readLog().find("{\"value\":9}\n"), std::string::npos);  // the newest old lines kept
    }
  }
  fs::remove(outside);
}

TEST_F(AnalyticsLog, AWarningSaidOncePerRunIsSaidAgainInTheNextRun) {
  fs::create_directories(Analytics::logPath());  // a folder at the log
  for (int run = 1; run <= 2; ++run) {
    test::CleanRun::reset();
    test::LogCapture said;
    EXPECT_FALSE(Analytics("x").trackEvent("c", "a"));
    EXPECT_FALSE(Analytics("x").trackEvent("c", "a"));
    EXPECT_EQ(said.lines().size(), 1u) << "run " << run;
  }
}

TEST_F(AnalyticsLog, TheTrimReadsOnlyTheTailOfAHugeLog) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address-space limit below does not hold under the sanitizer's reservations";
#else
  writeLogOf(std::uintmax_t{1} << 30);
  // With 256 MiB of address space to spare, reading the whole gigabyte cannot succeed.
  const int status = inChild([] {
    long pages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (256u << 20);
    const rlimit rl{limit, limit};
    if (pages == 0 || setrlimit(RLIMIT_AS, &rl) != 0) return 3;
    return Analytics("x").trackEvent("c", "a", "newest") ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_LE(fs::file_size(Analytics::logPath()), Analytics::MAX_LOG_BYTES / 2);
  const std::string text = readLog();
  // The zeros and record 0 are one line, cut by the trim: it starts at the next whole line.
  EXPECT_EQ(text.rfind("{\"value\":1}\n", 0), 0u);
  EXPECT_NE(text.find("newest"), std::string::npos);
#endif
}

TEST_F(AnalyticsLog, KeepsItsBoundWhenTheTrimCannotWrite) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs to drop to another user";
  writeLogOf(Analytics::MAX_LOG_BYTES - 100);
  // The folder takes no new files from another user (so no trimmed copy can be made), the log
  // itself can still be appended to.
  fs::permissions(dir_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                            fs::perms::others_exec);
  fs::permissions(Analytics::logPath(),
                  fs::perms::all & ~(fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec));
  const int status = inChild([] {
    if (setgid(65534) != 0 || setuid(65534) != 0) return 3;
    int kept = 0;
    for (int i = 0; i < 20; ++i) kept += Analytics("x").trackEvent("c", "a", std::string(200, 'l'), i);
    return kept;
  });
  EXPECT_EQ(status, 0) << "records written past the bound";
  EXPECT_LE(fs::file_size(Analytics::logPath()), Analytics::MAX_LOG_BYTES);
}

}  // namespace
}  // namespace orv::platform
