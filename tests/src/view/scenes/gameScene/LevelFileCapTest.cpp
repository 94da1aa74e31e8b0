// A level file past the XML cap is refused unread, in one line, and the chapter ends on the
// failure message like a level that cannot be read.
#include "GameSceneFixture.h"
#include "platform/xml/Xml.h"
#include "support/LogCapture.h"
#include "view/scenes/gameScene/LoadFailurePanel.h"

namespace orv::test {
namespace {

using LevelFileCap = GameSceneFixture;

TEST_F(LevelFileCap, ALevelPastTheCapEndsOnTheFailureMessageInOneLine) {
  // Chapter 2's own level, padded with spaces past the cap (sparse: no room on disk).
  std::filesystem::resize_file(mapPath(2), platform::xml::MAX_XML_FILE_BYTES + 1);
  LogCapture log;
  show(record(2));
  ASSERT_GE(framesUntil(GameScene::State::LoadFailed, 100), 0);
  EXPECT_TRUE(scene->loadFailurePanel());
  EXPECT_EQ(log.count("more than the cap"), 1u);
  EXPECT_EQ(log.count("game_level_2.xml"), 1u);
}

}  // namespace
}  // namespace orv::test
