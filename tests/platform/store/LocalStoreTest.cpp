// The persistent store: round trips, bad files, bad names, and a writer killed mid-write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <nlohmann/json.hpp>

#include "platform/runtime/Analytics.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/LocalStore.h"

using orv::platform::Analytics;
using orv::platform::LocalStore;
using orv::platform::Runtime;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("orv_store_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    LocalStore::setDataDir((dir_ / "data").string());
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

}  // namespace

TEST_F(StoreTest, ValuesSurviveReopeningAndEveryChangeIsWrittenAtOnce) {
  {
    LocalStore s("ORV2015_localDatas");
    EXPECT_TRUE(s.data().empty());
    EXPECT_TRUE(s.get("version").is_null());
    ASSERT_TRUE(s.set("version", 0.11));
    // Written through before anything else happens: a second reader sees it.
    EXPECT_EQ(LocalStore("ORV2015_localDatas").get("version"), Json(0.11));
    Json levels = Json::array();
    for (int i = 0; i < 15; ++i) levels.push_back({{"locked", i != 0}});
    s.set("level", levels);
    s.set("sounds", false);
    s.set("lastPlayedLevel", -3);
    s.set("name", "caf\xc3\xa9");
    s.set("gone", 1);
    s.remove("gone");
  }
  LocalStore s("ORV2015_localDatas");
  EXPECT_EQ(s.path(), (dir_ / "data" / "ORV2015_localDatas.json").string());
  EXPECT_DOUBLE_EQ(s.get("version").get<double>(), 0.11);
  ASSERT_EQ(s.get("level").size(), 15u);
  EXPECT_FALSE(s.get("level")[0]["locked"].get<bool>());
  EXPECT_TRUE(s.get("level")[14]["locked"].get<bool>());
  EXPECT_EQ(s.get("sounds"), Json(false));
  EXPECT_EQ(s.get("lastPlayedLevel"), Json(-3));
  EXPECT_EQ(s.get("name"), Json("caf\xc3\xa9"));
  EXPECT_FALSE(s.has("gone"));
  // No temporary files are left behind.
  int files = 0;
  for (auto& e : fs::directory_iterator(dir_ / "data")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(StoreTest, FileThatDoesNotHoldAStoreOpensEmpty) {
  const std::string bad[] = {"", "{\"version\": 0.1", "[1,2,3]", "42", std::string("\0\xff\xfe", 3), "null"};
  fs::create_directories(dir_ / "data");
  for (const auto& content : bad) {
    std::ofstream(dir_ / "data" / "s.json", std::ios::binary) << content;
    LocalStore s("s");
    EXPECT_TRUE(s.data().is_object());
    EXPECT_TRUE(s.data().empty());
    // And it is usable: the next change replaces the broken file.
    ASSERT_TRUE(s.set("k", 1));
    EXPECT_EQ(LocalStore("s").get("k"), Json(1));
  }
}

TEST_F(StoreTest, InvalidNamesStayInMemoryAndWriteNothingOutside) {
  for (const char* name : {"../escape", "a/b", "", ".hidden", "x\\y"}) {
    LocalStore s(name);
    EXPECT_TRUE(s.set("k", 1));
    EXPECT_EQ(s.get("k"), Json(1));
    EXPECT_TRUE(s.path().empty());
  }
  EXPECT_FALSE(fs::exists(dir_ / "escape.json"));
  EXPECT_FALSE(fs::exists(dir_ / "data"));
}

TEST_F(StoreTest, WriteFailureIsReportedAndKeepsTheValue) {
  fs::create_directories(dir_);
  std::ofstream(dir_ / "data") << "a file where the folder should be";
  LocalStore s("s");
  EXPECT_FALSE(s.set("k", 2));
  EXPECT_EQ(s.get("k"), Json(2));
}

TEST_F(StoreTest, WriterKilledMidWriteLeavesOldOrNewContent) {
  // A big store makes each write take a while, so the kill lands inside writes.
  Json big = Json::array();
  for (int i = 0; i < 3000; ++i) big.push_back({{"locked", i % 2 == 0}, {"n", i}});
  {
    LocalStore s("progress");
    s.set("generation", 0);
    s.set("level", big);
  }
  const fs::path file = dir_ / "data" / "progress.json";
  for (int round = 0; round < 5; ++round) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      LocalStore s("progress");
      for (int g = 1;; ++g) s.set("generation", g);
    }
    // A failed assertion returns early: the writer must not outlive the test.
    struct Reaper {
      pid_t pid;
      int status = 0;
      bool done = false;
      int finish() {
        if (!done) {
          kill(pid, SIGKILL);
          waitpid(pid, &status, 0);
          done = true;
        }
        return status;
      }
      ~Reaper() { finish(); }
    } reaper{child};
    // While the child writes, every read sees a whole store (cheaply: it ends where a store
    // ends); then the kill lands at any point.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150 + round * 17);
    int reads = 0;
    while (std::chrono::steady_clock::now() < until) {
      const std::string seen = readFile(file);
      ASSERT_TRUE(!seen.empty() && seen.back() == '}') << "read " << reads << " of round " << round;
      ++reads;
    }
    ASSERT_TRUE(WIFSIGNALED(reaper.finish()));

    const Json parsed = Json::parse(readFile(file), nullptr, false);
    ASSERT_TRUE(parsed.is_object()) << "round " << round;
    EXPECT_TRUE(parsed["generation"].is_number_integer());
    EXPECT_EQ(parsed["level"], big);
    LocalStore reopened("progress");
    EXPECT_EQ(reopened.get("generation"), parsed["generation"]);
  }
}

TEST_F(StoreTest, RuntimeFoldersAndNoOps) {
  EXPECT_EQ(Runtime::storageDirectory(), (dir_ / "data").string());
  EXPECT_EQ(Runtime::documentsDirectory(), (dir_ / "data" / "Documents").string());
  Runtime::setApplicationDirectory("/some/app");
  EXPECT_EQ(Runtime::applicationDirectory(), "/some/app");
  const std::string backup = Runtime::resolve(Runtime::documentsDirectory(), "ORV2015_backup.dat");
  EXPECT_FALSE(Runtime::fileExists(backup));
  EXPECT_TRUE(Runtime::setExcludedFromBackup(backup, true));
  Runtime::finishGarbageCollectionIfImminent(0.75);
  Runtime::collectGarbage();
  EXPECT_FALSE(Runtime::fileExists(backup));  // resolving never makes the file
}

TEST_F(StoreTest, AnalyticsAppendsOneJsonLinePerRecord) {
  unsetenv("ORV_ANALYTICS_ID");
  EXPECT_EQ(Analytics().propertyId(), Analytics::DEFAULT_PROPERTY_ID);
  setenv("ORV_ANALYTICS_ID", "ORV-TEST-7", 1);
  Analytics a;
  EXPECT_EQ(a.propertyId(), "ORV-TEST-7");
  EXPECT_EQ(Analytics("given").propertyId(), "given");
  unsetenv("ORV_ANALYTICS_ID");

  ASSERT_TRUE(a.trackPageview("/Orrinvale"));
  ASSERT_TRUE(a.trackEvent("general", "appRunning"));
  ASSERT_TRUE(a.trackEvent("x\ny", "act", "lbl", 5));
  std::istringstream lines(readFile(Analytics::logPath()));
  std::vector<Json> records;
  for (std::string line; std::getline(lines, line);) records.push_back(Json::parse(line));
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0]["type"], "pageview");
  EXPECT_EQ(records[0]["path"], "/Orrinvale");
  EXPECT_EQ(records[0]["property"], "ORV-TEST-7");
  EXPECT_EQ(records[1]["category"], "general");
  EXPECT_EQ(records[1]["action"], "appRunning");
  EXPECT_FALSE(records[1].contains("value"));
  EXPECT_EQ(records[2]["category"], "x\ny");
  EXPECT_EQ(records[2]["label"], "lbl");
  EXPECT_EQ(records[2]["value"], 5);
}
