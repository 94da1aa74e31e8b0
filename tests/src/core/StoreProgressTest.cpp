// Progress kept whole: the first-launch reset and a chapter's completion are one write each, a
// last-played chapter left locked by a lost unlock is mended at launch, and a second copy of
// the game on the same store reads it but never writes over the first one's progress.
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

#include "support/LogCapture.h"
#include "support/ShellFixture.h"

namespace orv::test {
namespace {

using Json = platform::LocalStore::Json;
using platform::LocalStore;
using StoreProgress = ShellFixture;

// Every text written to a store while it lives.
struct Writes {
  std::vector<std::string> texts;
  Writes() {
    LocalStore::observeWrites([this](const std::string&, const std::string& text) { texts.push_back(text); });
  }
  ~Writes() { LocalStore::observeWrites(nullptr); }
};

Json levels(unsigned openUpTo) {
  Json list = Json::array();
  for (unsigned i = 0; i < LocalStorage::LEVEL_COUNT; ++i) list.push_back(Json{{"locked", i >= openUpTo}});
  return list;
}

TEST_F(StoreProgress, TheResetAndACompletionAreOneWriteEach) {
  Writes writes;
  LocalStorage::init();
  ASSERT_EQ(writes.texts.size(), 1u);
  const Json reset = Json::parse(writes.texts[0]);
  for (const char* key :
       {"version", "sounds", "music", "voice", "particles", "freeCamera", "firstRun", "level", "lastPlayedLevel"})
    EXPECT_TRUE(reset.contains(key)) << key;
  EXPECT_EQ(reset["firstRun"], true);
  EXPECT_EQ(reset["freeCamera"], true);

  LocalStorage::completeLevel(3);
  ASSERT_EQ(writes.texts.size(), 2u);
  const Json done = Json::parse(writes.texts[1]);
  EXPECT_EQ(done["lastPlayedLevel"], 3);
  EXPECT_EQ(done["level"][3]["locked"], false);
  EXPECT_EQ(done["level"][4]["locked"], true);

  // After the fifteenth chapter: the focus moves past the last card and nothing is unlocked.
  LocalStorage::completeLevel(15);
  ASSERT_EQ(writes.texts.size(), 3u);
  EXPECT_EQ(Json::parse(writes.texts[2])["lastPlayedLevel"], 15);
  EXPECT_EQ(Json::parse(writes.texts[2])["level"], done["level"]);
}

TEST_F(StoreProgress, ALockedLastPlayedChapterOpensWhenItsUnlockWasLostElseTheMenuFallsBack) {
  struct Case {
    const char* what;
    int lastPlayed;
    unsigned openUpTo;  // chapters 1 to this are open
    int focusAfter;
    unsigned openAfter;
  } cases[] = {
      {"chapter 4 completed, its unlock lost", 4, 4, 4, 5},
      {"chapter 1 completed, its unlock lost", 1, 1, 1, 2},
      {"a focus far past the open chapters", 9, 3, 2, 3},
      {"a focus on the open chapter", 2, 3, 2, 3},
      {"after the last chapter", 15, 15, 15, 15},
      {"a negative focus", -4, 1, -4, 1},
      {"every chapter locked (never written by the game)", 3, 0, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    writeStore(
        {{"version", 0.11}, {"firstRun", false}, {"level", levels(c.openUpTo)}, {"lastPlayedLevel", c.lastPlayed}});
    LocalStorage::close();
    LocalStorage::init();
    EXPECT_EQ(LocalStorage::lastPlayedLevel(), c.focusAfter);
    for (unsigned i = 0; i < LocalStorage::LEVEL_COUNT; ++i)
      EXPECT_EQ(LocalStorage::isLevelLocked(i), i >= c.openAfter) << "record " << i;
    // What the menu will focus can be played.
    if (c.focusAfter >= 0 && c.focusAfter < 15 && c.openAfter > 0) {
      EXPECT_FALSE(LocalStorage::isLevelLocked(c.focusAfter));
    }
    EXPECT_EQ(storeOnDisk()["lastPlayedLevel"], c.focusAfter);
    LocalStorage::close();
  }
}

// Two copies of the game on one data folder: A (this process) plays, B (a child process) idles
// in the menu and then taps a card. B must not write its older copy of the store over A's.
TEST_F(StoreProgress, ASecondInstanceOnTheSameFolderReadsTheStoreAndNeverSavesOverTheFirst) {
  LocalStorage::init();
  LocalStorage::setFirstRun(false);
  int toB[2], toA[2];
  ASSERT_EQ(pipe(toB), 0);
  ASSERT_EQ(pipe(toA), 0);
  const pid_t b = fork();
  ASSERT_GE(b, 0);
  if (b == 0) {
    // A fresh process state: the store object inherited from A is not B's.
    LocalStorage::close();
    int code = 0;
    {
      LogCapture log;
      LocalStorage::init();
      if (LocalStorage::firstRun()) code |= 1;  // B reads A's store
      if (log.count("in use by another instance") != 1) code |= 2;
      char go = 0;
      if (write(toA[1], "r", 1) != 1 || read(toB[0], &go, 1) != 1) code |= 4;
      LocalStorage::setLastPlayedLevel(0);  // B taps chapter 1's card
      LocalStorage::setMusic(true);
    }
    LocalStorage::close();
    _exit(code);
  }
  char ready = 0;
  ASSERT_EQ(read(toA[0], &ready, 1), 1);
  LocalStorage::completeLevel(1);  // A completes chapter 1 while B idles
  ASSERT_EQ(write(toB[1], "g", 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(b, &status, 0), b);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: B did not read A's store, 2: B said nothing, 4: pipe";
  for (int fd : {toB[0], toB[1], toA[0], toA[1]}) close(fd);

  // Nothing of A's lost, nothing of B's written.
  const Json disk = storeOnDisk();
  EXPECT_EQ(disk["level"][1]["locked"], false);
  EXPECT_EQ(disk["lastPlayedLevel"], 1);
  EXPECT_EQ(disk["music"], false);
  EXPECT_EQ(disk["firstRun"], false);
  // A saves on; once A is gone, the next launch saves again.
  LocalStorage::unlockLevel(2);
  EXPECT_EQ(storeOnDisk()["level"][2]["locked"], false);
  LocalStorage::close();
  LocalStorage::init();
  LocalStorage::setMusic(true);
  EXPECT_EQ(storeOnDisk()["music"], true);
}

TEST(StoreLock, OnlyTheFirstClaimSavesAndTheLockGoesWithItsStore) {
  const auto dir = std::filesystem::temp_directory_path() / ("orv-lock-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  LocalStore::setDataDir(dir.string());
  {
    LocalStore a("s");
    EXPECT_TRUE(a.claim());
    EXPECT_TRUE(a.claim());  // again: still ours
    LogCapture log;
    LocalStore b("s");
    EXPECT_FALSE(b.claim());
    EXPECT_EQ(log.count("in use by another instance"), 1u);
    EXPECT_FALSE(b.saving());
    EXPECT_TRUE(b.set("k", 2));  // kept in memory, said to be fine: nothing is lost that was saved
    b.reload();
    EXPECT_FALSE(b.saving());  // reading again does not make it save
    EXPECT_TRUE(a.set("k", 1));
    EXPECT_EQ(LocalStore("s").get("k"), 1);
    LocalStore other("t");  // another store of the folder has a lock of its own
    EXPECT_TRUE(other.claim());
  }
  LocalStore c("s");
  EXPECT_TRUE(c.claim());
  EXPECT_TRUE(c.saving());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orv::test
