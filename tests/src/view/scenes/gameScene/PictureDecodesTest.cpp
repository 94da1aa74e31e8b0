// Each picture of a chapter is decoded once per load: the decode that checks the file at load
// gives the rows that its upload and first draw use, and a collection while the chapter plays
// reads nothing again. The screen draws every frame, as the real program does. (A menu picture
// that the load's own collection let go of is read again when the screen draws it again.)
#include <cstdint>
#include <string>

#include "GameSceneFixture.h"
#include "platform/assets/PngRows.h"
#include "platform/xml/Xml.h"

namespace orv::test {
namespace {

using namespace platform;

class PictureDecodesTest : public GameSceneFixture {
 public:
  void drawnFrames(int n) {
    for (int i = 0; i < n; ++i) app->step(0.02, true);
  }
  // The decodes of the chapter's pictures (its atlases' pages: every atlas but the menu's), each
  // counted once; -1 when one of them is not a PNG picture.
  int chapterDecodes() const {
    int n = 0;
    for (const auto& name : assets->getTextureAtlasNames()) {
      if (name == "menu") continue;
      auto atlas = assets->getTextureAtlas(name);
      auto* rows = atlas && atlas->texture() && atlas->texture()->data()
                       ? dynamic_cast<PngRows*>(atlas->texture()->data()->pixelSource())
                       : nullptr;
      if (!rows) return -1;
      n += rows->timesDecoded();
    }
    return n;
  }
  // The PNG files a level lists.
  int picturesListed(int level) {
    auto text = xml::readFile(mapPath(level).string());
    pugi::xml_document doc;
    std::string error;
    if (!text || !xml::parse(doc, *text, error)) return -1;
    int n = 0;
    for (const auto& name : GameAssetManager::atlasNames(doc))
      n += name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0;
    return n;
  }
};

TEST_F(PictureDecodesTest, EachPictureOfAChapterLoadIsDecodedOnce) {
  const int listed = picturesListed(1);
  ASSERT_GE(listed, 1);
  drawnFrames(2);  // the menu's pictures loaded with the fixture go to the GPU
  for (int load = 1; load <= 2; ++load) {
    SCOPED_TRACE("load " + std::to_string(load));
    const std::uint64_t before = PngRows::decodes();
    show(record(1));
    for (int i = 0; i < 300 && scene->state() != GameScene::State::Started; ++i) drawnFrames(1);
    ASSERT_EQ(scene->state(), GameScene::State::Started);
    drawnFrames(5);  // the world shown
    EXPECT_GE(PngRows::decodes() - before, static_cast<std::uint64_t>(listed));
    EXPECT_EQ(chapterDecodes(), listed);
    // A collection between frames lets go only of what the last frame did not draw.
    const std::uint64_t shown = PngRows::decodes();
    Runtime::collectGarbage();
    drawnFrames(5);
    EXPECT_EQ(PngRows::decodes(), shown) << "read again after a collection";
    EXPECT_EQ(chapterDecodes(), listed);
    // Straight into the next load, as the pause popup's RESTART does.
    scene->removeFromParent(true);
    scene.reset();
  }
}

// Decoded ahead (while a fade or a movie shows), the pictures are the ones the load takes: still
// one decode each.
TEST_F(PictureDecodesTest, PicturesDecodedAheadAreTheOnesTheLoadTakes) {
  const int listed = picturesListed(1);
  ASSERT_GE(listed, 1);
  drawnFrames(2);
  const std::uint64_t before = PngRows::decodes();
  GameAssetManager::instance().decodeAhead(GameScene::levelFileName(1));
  drawnFrames(10);
  show(record(1));
  for (int i = 0; i < 300 && scene->state() != GameScene::State::Started; ++i) drawnFrames(1);
  ASSERT_EQ(scene->state(), GameScene::State::Started);
  drawnFrames(5);
  EXPECT_EQ(chapterDecodes(), listed);
  EXPECT_EQ(PngRows::decodes() - before, static_cast<std::uint64_t>(listed));
  // A file outside the application folder, or one that is not there, starts nothing.
  GameAssetManager::instance().decodeAhead("../game_level_1.xml");
  GameAssetManager::instance().decodeAhead("maps/none.xml");
  drawnFrames(2);
  EXPECT_EQ(PngRows::decodes() - before, static_cast<std::uint64_t>(listed));
}

}  // namespace
}  // namespace orv::test
