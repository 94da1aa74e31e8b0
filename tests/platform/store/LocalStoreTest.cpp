// The persistent store: round trips, bad files, bad names, and a writer killed mid-write.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>
#include <vector>

#include "platform/runtime/Analytics.h"
#include "platform/runtime/Runtime.h"
#include "platform/store/LocalStore.h"

using orv::platform::Analytics;
using orv::platform::LocalStore;
using orv::platform::Runtime;
namespace fs = std::filesystem;
using Json = nlohmann::json;

namespace {

// A missing or unreadable file comes back as an empty string, the same as an empty one, so a
// caller that needs the difference has to check for it.
std::string readFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// The stream is a temporary that closes at the end of the statement, so the bytes are in the file
// before the next line runs. The parent folder must already exist, and a failed write is not
// reported here.
void writeFile(const fs::path& p, const std::string& content) {
  std::ofstream(p, std::ios::binary | std::ios::trunc) << content;
}

// Lists the entries whose name starts with `file` + ".bad-", sorted by path, so back() is the last
// in name order. The folder must exist, as directory_iterator throws otherwise.
std::vector<fs::path> backupsOf(const fs::path& dir, const std::string& file) {
  std::vector<fs::path> out;
  for (auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(file + ".bad-", 0) == 0) out.push_back(e.path());
  std::sort(out.begin(), out.end());
  return out;
}

// Kills and reaps a forked child when the test leaves early.
struct Reaper {
  pid_t pid;
  int status = 0;
  bool done = false;
  // Sends `sig`, waits for the child and keeps its wait status. With 0 no signal is sent, and the
  // call waits for the child to exit by itself. `done` makes later calls return the kept status,
  // so a pid that was already reaped, and may since belong to another process, is never signalled.
  int finish(int sig = SIGKILL) {
    if (!done) {
      if (sig) kill(pid, sig);
      waitpid(pid, &status, 0);
      done = true;
    }
    return status;
  }
  ~Reaper() { finish(); }
};

// Gives each test its own folder, named after the process and the test. SetUp points the store at
// the "data" folder inside it but does not create that folder, so a test can plant something there
// first or check that nothing made it.
class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("orv_store_" + std::to_string(::getpid()) + "_" +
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
    // The first store is still open here, so the value can reach this second one only through the
    // file.
    ASSERT_TRUE(s.set("version", 0.11));
    // Written through before anything else happens: a second reader sees it.
    EXPECT_EQ(LocalStore("ORV2015_localDatas").get("version"), Json(0.11));
    Json levels = Json::array();
    // Index 0 is unlocked and 1 to 14 are locked, so checking both ends after the reopening shows
    // that the order and the booleans survived.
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
  // is_regular_file() adds 0 or 1 per entry, so the total of 1 is the store file alone.
  for (auto& e : fs::directory_iterator(dir_ / "data")) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

// A string that is not UTF-8 (a broken sequence, one cut at the end, a stray byte in a key) is
// written with U+FFFD in its place: the write neither throws nor fails, and the rest is kept.
TEST_F(StoreTest, InvalidUtf8IsWrittenReplacedNeverThrown) {
  // The UTF-8 bytes of U+FFFD.
  const std::string replaced = "\xef\xbf\xbd";
  {
    LocalStore s("ORV2015_localDatas");
    ASSERT_TRUE(s.set("kept", 7));
    bool written = false;
    // The literal is split because a hex escape takes as many hex digits as follow: "\xffb" would
    // be read as one escape, not as the byte FF and then the letter b.
    EXPECT_NO_THROW(written = s.set("name",
                                    "a\xff"
                                    "b"));
    EXPECT_TRUE(written);
    // C3 opens a two-byte sequence and the string ends before its second byte.
    EXPECT_NO_THROW(written = s.set("cut", "caf\xc3"));
    EXPECT_TRUE(written);
    // The bad bytes sit in a key and in an array two levels down, so the replacement has to reach
    // keys and nested values, not just top-level strings.
    EXPECT_NO_THROW(written = s.update({{"k\xfe", {{"deep", Json::array({"\x80"})}}}}));
    EXPECT_TRUE(written);
  }
  LocalStore s("ORV2015_localDatas");
  EXPECT_EQ(s.opened(), LocalStore::Opened::Read);
  EXPECT_EQ(s.get("kept"), Json(7));
  EXPECT_EQ(s.get("name"), Json("a" + replaced + "b"));
  EXPECT_EQ(s.get("cut"), Json("caf" + replaced));
  EXPECT_EQ(s.get("k" + replaced), Json({{"deep", Json::array({replaced})}}));
}

TEST_F(StoreTest, FileThatDoesNotHoldAStoreOpensEmpty) {
  // The binary entry needs its explicit length, since a plain literal would end at the leading
  // zero byte. The entries "[1,2,3]", "42" and "null" are valid JSON but not objects, and have to
  // open as an empty object all the same.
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

TEST_F(StoreTest, StoreThatIsNotOursIsMovedAsideNeverOverwritten) {
  const std::string good = R"({"version": 0.11, "level": [{"locked": false}], "lastPlayedLevel": 3})";
  std::string flipped = good;
  // The first colon is the one after "version". Its code 0x3A becomes 0x7A, the letter z, so the
  // key has no separator and the text no longer parses.
  flipped[good.find(':')] ^= 0x40;  // one flipped bit
  struct Case {
    const char* what;
    std::string content;
  };
  // The size case puts MAX_FILE_BYTES letters inside nine more bytes of JSON, so it is just over
  // the limit although it is well formed. The 100,000 brackets would exhaust the stack of a parser
  // that recursed without a depth limit.
  const std::vector<Case> cases = {
      {"empty", ""},
      {"truncated", good.substr(0, good.size() / 2)},
      {"one flipped byte", flipped},
      {"not an object", "[1,2,3]"},
      {"binary", std::string("\0\xff\xfe{", 4)},
      {"deeply nested", "{\"k\":" + std::string(100000, '[') + std::string(100000, ']') + "}"},
      {"nested just too deep",
       std::string(LocalStore::MAX_DEPTH + 1, '[') + std::string(LocalStore::MAX_DEPTH + 1, ']')},
      {"far too large", "{\"k\": \"" + std::string(LocalStore::MAX_FILE_BYTES, 'x') + "\"}"},
  };
  fs::create_directories(dir_ / "data");
  const fs::path file = dir_ / "data" / "s.json";
  for (const auto& c : cases) {
    // Starting from an empty folder in each round makes the single backup expected below belong to
    // this case.
    fs::remove_all(dir_ / "data");
    fs::create_directories(dir_ / "data");
    writeFile(file, c.content);
    LocalStore s("s");
    EXPECT_EQ(s.opened(), LocalStore::Opened::MovedAside) << c.what;
    EXPECT_TRUE(s.data().empty()) << c.what;
    EXPECT_TRUE(s.saving()) << c.what;
    // The original bytes are kept beside the store, and the fresh store is written.
    ASSERT_EQ(backupsOf(dir_ / "data", "s.json").size(), 1u) << c.what;
    EXPECT_EQ(s.movedAsideTo(), backupsOf(dir_ / "data", "s.json")[0].string()) << c.what;
    // The backup has to match byte for byte, including the zero byte of the binary case, which is
    // why both helpers open files in binary mode.
    EXPECT_EQ(readFile(s.movedAsideTo()), c.content) << c.what;
    ASSERT_TRUE(s.set("k", 1)) << c.what;
    LocalStore again("s");
    EXPECT_EQ(again.opened(), LocalStore::Opened::Read) << c.what;
    EXPECT_EQ(again.get("k"), Json(1)) << c.what;
  }
  // Nesting that a store does have is fine.
  writeFile(file, R"({"level": [{"locked": [[[1]]]}]})");
  // This store nests six levels: object, array, object and three more arrays.
  EXPECT_EQ(LocalStore("s").opened(), LocalStore::Opened::Read);
}

TEST_F(StoreTest, OnlyAFewBackupsAreKept) {
  fs::create_directories(dir_ / "data");
  // Each round plants a broken store and opens it, which moves one more file aside: three more
  // than may stay.
  for (int i = 0; i < LocalStore::BACKUPS_KEPT + 3; ++i) {
    writeFile(dir_ / "data" / "s.json", "broken " + std::to_string(i));
    LocalStore s("s");
    ASSERT_EQ(s.opened(), LocalStore::Opened::MovedAside);
  }
  auto kept = backupsOf(dir_ / "data", "s.json");
  ASSERT_EQ(kept.size(), static_cast<std::size_t>(LocalStore::BACKUPS_KEPT));
  // The newest survive.
  EXPECT_EQ(readFile(kept.back()), "broken " + std::to_string(LocalStore::BACKUPS_KEPT + 2));
}

// A path that cannot be read as a file is handled differently from bad content: nothing is moved
// aside, and set() returns true although the change lives in memory alone.
TEST_F(StoreTest, StoreThatCannotBeReadIsLeftAloneAndNothingIsSaved) {
  fs::create_directories(dir_ / "data");
  const fs::path file = dir_ / "data" / "s.json";
  struct Case {
    const char* what;
    std::function<void()> make;
    std::function<bool()> unchanged;
  };
  const std::vector<Case> cases = {
      {"FIFO", [&] { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, [&] { return fs::is_fifo(file); }},
      {"folder", [&] { fs::create_directories(file / "inside"); }, [&] { return fs::is_directory(file / "inside"); }},
  };
  for (const auto& c : cases) {
    // Clears what the previous case planted; mkfifo fails if the name is still taken.
    fs::remove_all(file);
    c.make();
    LocalStore s("s");  // must not block on the FIFO
    EXPECT_EQ(s.opened(), LocalStore::Opened::NotSaving) << c.what;
    EXPECT_FALSE(s.saving()) << c.what;
    EXPECT_TRUE(s.set("k", 1)) << c.what;  // kept in memory
    EXPECT_EQ(s.get("k"), Json(1)) << c.what;
    EXPECT_TRUE(c.unchanged()) << c.what;
    EXPECT_TRUE(backupsOf(dir_ / "data", "s.json").empty()) << c.what;
  }
}

TEST_F(StoreTest, StoreWithoutReadPermissionIsLeftAlone) {
  fs::create_directories(dir_ / "data");
  const fs::path file = dir_ / "data" / "s.json";
  const std::string progress = R"({"version": 0.11, "lastPlayedLevel": 9})";
  writeFile(file, progress);
  ASSERT_EQ(chmod(file.c_str(), 0), 0);
  // Permissions do not stop root: the check runs in a child that is not.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group goes first, because after setuid the process no longer has the right to change it.
    // Exit code 3 keeps a failed drop apart from 1, a store that opened in the wrong state.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    LocalStore s("s");
    if (s.opened() != LocalStore::Opened::NotSaving || s.saving()) _exit(1);
    // Either call would alter the file if the store were saving, so the unchanged text checked
    // below covers both.
    s.set("lastPlayedLevel", 0);
    s.clear();
    // _exit ends the forked copy at once, without running the exit handlers and static destructors
    // it shares with the parent.
    _exit(0);
  }
  Reaper reaper{child};
  // Signal 0 lets the child finish its checks; the default would kill it and lose the exit code.
  const int status = reaper.finish(0);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 3) << "cannot drop privileges";
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // Gives the owner access again, since the parent may not be root and has to read the file.
  chmod(file.c_str(), 0600);
  EXPECT_EQ(readFile(file), progress);
  EXPECT_TRUE(backupsOf(dir_ / "data", "s.json").empty());
}

TEST_F(StoreTest, WritesNeverShareATemporaryFile) {
  fs::create_directories(dir_ / "data");
  // Whatever sits where a temporary file might go does not block writing.
  fs::create_directories(dir_ / "data" / ".s.json.tmp");
  fs::create_directories(dir_ / "data" / ".s.json.tmp-XXXXXX");
  LocalStore first("s");
  ASSERT_TRUE(first.set("k", 1));
  EXPECT_EQ(LocalStore("s").get("k"), Json(1));

  // Two writers on one folder: every state of the file is a whole store.
  Json big = Json::array();
  for (int i = 0; i < 2000; ++i) big.push_back({{"locked", i % 3 == 0}, {"n", i}});
  // The array is stored before the forks, so both children load it and it belongs in whatever
  // either of them writes.
  first.set("level", big);
  std::vector<std::unique_ptr<Reaper>> writers;
  for (int w = 0; w < 2; ++w) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      LocalStore s("s");
      for (int g = 1;; ++g) s.set("writer" + std::to_string(w), g);
    }
    writers.push_back(std::make_unique<Reaper>(Reaper{child}));
  }
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  while (std::chrono::steady_clock::now() < until) {
    // With exceptions off, a half-written file parses to a discarded value, which is not an object
    // and fails the next check.
    const Json seen = Json::parse(readFile(dir_ / "data" / "s.json"), nullptr, false);
    ASSERT_TRUE(seen.is_object());
    ASSERT_EQ(seen["level"], big);
  }
  writers.clear();
  // Killed writers leave temporary files; they are not the store and are cleared once stale.
  for (auto& e : fs::directory_iterator(dir_ / "data")) {
    const std::string n = e.path().filename().string();
    // The regular-file test passes over the folder planted above, whose name has the same prefix.
    // Setting the time back an hour makes the leftovers stale without waiting.
    if (n.rfind(".s.json.tmp-", 0) == 0 && e.is_regular_file())
      fs::last_write_time(e.path(), fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  // Opening the store is what clears the stale files; no change is written before the folder is
  // listed again.
  LocalStore reopened("s");
  EXPECT_EQ(reopened.opened(), LocalStore::Opened::Read);
  for (auto& e : fs::directory_iterator(dir_ / "data"))
    EXPECT_FALSE(e.is_regular_file() && e.path().filename().string().rfind(".s.json.tmp-", 0) == 0) << e.path();
}

TEST_F(StoreTest, FiftyKillsDuringWritesLeaveAValidStoreEachTime) {
  Json big = Json::array();
  for (int i = 0; i < 1000; ++i) big.push_back({{"locked", i % 2 == 0}, {"n", i}});
  {
    LocalStore s("progress");
    s.set("level", big);
    // The child reads this number before its first write, so it has to exist before the first
    // fork.
    s.set("generation", 0);
  }
  const fs::path file = dir_ / "data" / "progress.json";
  long last = 0;
  for (int kill = 0; kill < 50; ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      LocalStore s("progress");
      // Counting on from the stored number is what makes the comparison with `last` meaningful: a
      // child killed before its first write leaves the number equal, and a lower one would mean an
      // older store came back.
      for (long g = s.get("generation").get<long>() + 1;; ++g) s.set("generation", g);
    }
    Reaper reaper{child};
    // The delays step through 5 to 34 ms, for example 5, 12, 19, 26, 33 and then 10, so the kills
    // land at different points of loading and writing.
    std::this_thread::sleep_for(std::chrono::milliseconds(5 + (kill * 7) % 30));
    ASSERT_TRUE(WIFSIGNALED(reaper.finish()));
    LocalStore reopened("progress");
    ASSERT_EQ(reopened.opened(), LocalStore::Opened::Read) << "kill " << kill;
    ASSERT_EQ(reopened.get("level"), big) << "kill " << kill;
    const long g = reopened.get("generation").get<long>();
    EXPECT_GE(g, last) << "kill " << kill;  // progress never goes back
    last = g;
  }
  // Without this the test would also pass if no child had ever completed a write.
  EXPECT_GT(last, 0);
}

TEST_F(StoreTest, InvalidNamesStayInMemoryAndWriteNothingOutside) {
  // Parent steps, separators of both kinds, an empty name and a leading dot are all refused as
  // file names. Such a store has an empty path, and its set() still returns true.
  for (const char* name : {"../escape", "a/b", "", ".hidden", "x\\y"}) {
    LocalStore s(name);
    EXPECT_TRUE(s.set("k", 1));
    EXPECT_EQ(s.get("k"), Json(1));
    EXPECT_TRUE(s.path().empty());
  }
  // This is where "../escape" would land if it were joined to the data folder.
  EXPECT_FALSE(fs::exists(dir_ / "escape.json"));
  EXPECT_FALSE(fs::exists(dir_ / "data"));
}

TEST_F(StoreTest, WriteFailureIsReportedAndKeepsTheValue) {
  fs::create_directories(dir_);
  // With a regular file at that path the data folder cannot be created. Here set() returns false,
  // unlike for a store that is not saving, but the value is still there to read.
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
      // The count restarts at 1 in each round, so the number may fall between rounds; the checks
      // below ask for an integer and an intact level array, not for progress.
      for (int g = 1;; ++g) s.set("generation", g);
    }
    // A failed assertion returns early: the writer must not outlive the test.
    Reaper reaper{child};
    // While the child writes, every read sees a whole store (cheaply: it ends where a store
    // ends); then the kill lands at any point.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(150 + round * 17);
    int reads = 0;
    while (std::chrono::steady_clock::now() < until) {
      const std::string seen = readFile(file);
      // A missing file reads as empty and fails here too, so the store must not vanish for a
      // moment while it is being replaced.
      ASSERT_TRUE(!seen.empty() && seen.back() == '}') << "read " << reads << " of round " << round;
      ++reads;
    }
    // SIGKILL cannot be caught, so the writer gets no chance to finish or tidy up. An exit of its
    // own would fail this check.
    ASSERT_TRUE(WIFSIGNALED(reaper.finish()));

    // The full parse waits until the writer is dead, when the file can no longer change between
    // this read and the reopening below.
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
  // Succeeds for a file that does not exist, and must not create it, as the last check confirms.
  EXPECT_TRUE(Runtime::setExcludedFromBackup(backup, true));
  Runtime::finishGarbageCollectionIfImminent(0.75);
  Runtime::collectGarbage();
  EXPECT_FALSE(Runtime::fileExists(backup));  // resolving never makes the file
}

TEST_F(StoreTest, AnalyticsAppendsOneJsonLinePerRecord) {
  unsetenv("ORV_ANALYTICS_ID");
  EXPECT_EQ(Analytics().propertyId(), Analytics::DEFAULT_PROPERTY_ID);
  // The variable is read when the object is built: `a` keeps this id after the variable is unset,
  // and its records carry it. An id passed to the constructor wins over the variable.
  setenv("ORV_ANALYTICS_ID", "ORV-TEST-7", 1);
  Analytics a;
  EXPECT_EQ(a.propertyId(), "ORV-TEST-7");
  EXPECT_EQ(Analytics("given").propertyId(), "given");
  unsetenv("ORV_ANALYTICS_ID");

  ASSERT_TRUE(a.trackPageview("/Orrinvale"));
  ASSERT_TRUE(a.trackEvent("general", "appRunning"));
  // The line break has to be escaped inside the JSON string. Written raw, it would split the
  // record in two and Json::parse would throw on the first half.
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
  // An event tracked without a value has no such key at all, rather than a zero or a null.
  EXPECT_FALSE(records[1].contains("value"));
  EXPECT_EQ(records[2]["category"], "x\ny");
  EXPECT_EQ(records[2]["label"], "lbl");
  EXPECT_EQ(records[2]["value"], 5);
}
