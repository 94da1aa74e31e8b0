// A crash at any store write of a playthrough: every state the store file can be left in (each
// write is atomic, so a crash leaves the file as it was after one of them) is launched again,
// and the store must parse, keep every chapter opened before, show the intro until the first
// launch has chosen its scene, and focus a chapter the menu can start.
#include <set>

#include "GameSceneFixture.h"
#include "view/scenes/gameScene/mediator/GameMediator.h"

namespace orv::test {
namespace {

using Json = platform::LocalStore::Json;

class StoreWrites : public GameSceneFixture {
 public:
  void SetUp() override {
    // From the first launch's reset on, which the fixture's set-up does.
    platform::LocalStore::observeWrites([this](const std::string&, const std::string& text) { texts.push_back(text); });
    GameSceneFixture::SetUp();
  }
  void TearDown() override {
    platform::LocalStore::observeWrites(nullptr);
    GameSceneFixture::TearDown();
  }
  // What a launch on the store `text` (none: no file) makes of it.
  struct Launch {
    bool parses = false;
    bool firstRun = false;
    std::set<unsigned> open;
    int focus = 0;
    bool focusPlayable = false;
  };
  Launch relaunch(const std::string* text) {
    const std::string file = (dir_ / "data" / (std::string(LocalStorage::STORE_NAME) + ".json")).string();
    LocalStorage::close();
    std::filesystem::remove(file);
    if (text) std::ofstream(file, std::ios::binary) << *text;
    LocalStorage::init();
    Launch l;
    platform::LocalStore disk(LocalStorage::STORE_NAME);
    l.parses = disk.opened() == platform::LocalStore::Opened::Read;
    l.firstRun = LocalStorage::firstRun();
    for (unsigned i = 0; i < LocalStorage::LEVEL_COUNT; ++i)
      if (!LocalStorage::isLevelLocked(i)) l.open.insert(i);
    l.focus = LocalStorage::lastPlayedLevel();
    l.focusPlayable = l.focus >= 15 || !LocalStorage::isLevelLocked(static_cast<unsigned>(l.focus));
    return l;
  }

  std::vector<std::string> texts;
};

TEST_F(StoreWrites, ACrashAtAnyWriteOfAPlaythroughLeavesAStoreThatParsesAndKeepsItsProgress) {
  // The first launch's shell: the first scene chosen, then the settings applied as at start-up.
  LocalStorage::setFirstRun(false);
  const std::size_t firstRunCleared = texts.size();
  Globals::getInstance().setSounds(LocalStorage::sounds());
  // The menu's pick of chapter 1, then every chapter completed by its rules.
  LocalStorage::setLastPlayedLevel(0);
  for (unsigned chapter = 1; chapter <= 15; ++chapter) {
    SCOPED_TRACE("chapter " + std::to_string(chapter));
    show(record(chapter));
    startChapter();
    scene->gameMediator()->dispatchEventWith(GameMediator::MAP_COMPLETE);
    scene->removeFromParent(true);
    scene.reset();
  }
  const std::vector<std::string> writes = texts;
  platform::LocalStore::observeWrites(nullptr);
  ASSERT_GE(writes.size(), 18u);

  // Boundary k: the first k writes reached the file.
  std::set<unsigned> before;
  for (std::size_t k = 0; k <= writes.size(); ++k) {
    SCOPED_TRACE("after write " + std::to_string(k) + " of " + std::to_string(writes.size()));
    const Launch l = relaunch(k ? &writes[k - 1] : nullptr);
    EXPECT_TRUE(l.parses);
    // The intro still shows until the first launch cleared the flag; afterwards never again.
    EXPECT_EQ(l.firstRun, k < firstRunCleared);
    EXPECT_TRUE(l.open.count(0));
    for (unsigned c : before) EXPECT_TRUE(l.open.count(c)) << "chapter " << c + 1 << " locked again";
    EXPECT_TRUE(l.focusPlayable) << "the menu focuses locked chapter " << l.focus + 1;
    if (k == writes.size()) {
      EXPECT_EQ(l.open.size(), 15u);
    }
    before = l.open;
  }
}

}  // namespace
}  // namespace orv::test
