// The level's texture list: which atlases a level names, where they may come from, loading them
// once and clearing all but the menu's.
#include <algorithm>
#include <filesystem>

#include "Root.h"
#include "core/GameAssetManager.h"
#include "platform/assets/AssetManager.h"
#include "platform/runtime/Runtime.h"
#include "platform/xml/Xml.h"
#include "support/CleanRun.h"
#include "support/ContentFixture.h"

namespace contenttest {

using platform::Texture;

// Each test gets its own asset manager, registered with Root, and the application folder of the
// test pack, so atlas names in a level resolve to real files.
class GameAssetManagerTest : public ContentFixture {
 protected:
  void SetUp() override {
    ContentFixture::SetUp();
    assets = std::make_unique<platform::AssetManager>(2);
    Root::setAssets(assets.get());
    platform::Runtime::setApplicationDirectory(ORV_TEST_APP_DIR);
  }
  void TearDown() override {
    // The run refers to the asset manager this fixture owns: end it before the manager goes.
    orv::test::CleanRun::reset();
    assets.reset();
  }
  // Turns level text into a document. A parse error is recorded but does not end the test, since
  // this function returns a value.
  pugi::xml_document doc(const std::string& text) {
    pugi::xml_document d;
    std::string err;
    EXPECT_TRUE(platform::xml::parse(d, text, err)) << err;
    return d;
  }
  // Pumps the manager like the application does, up to `n` times.
  void pump(int n = 50) {
    // Pumping stops at the first call that reports no more work, so the default of 50 is an upper
    // limit, not a fixed count.
    for (int i = 0; i < n && assets->pump(1e9); ++i) {
    }
  }
  std::unique_ptr<platform::AssetManager> assets;
};

// Only entries directly inside a textureAtlases element count, wherever that element stands. This
// text gives three names: the two cold files and the one in the second list.
static const char* kLevel = R"(<?xml version="1.0"?>
<level>
  <content>
    <assets>
      <textureAtlases>
        <textureAtlas name="assets/worlds/cold/{0}x/coldGraphics.xml"/>
        <!-- <textureAtlas name="assets/worlds/dark/{0}x/darkGraphics.xml"/> -->
        <!--
        <textureAtlas name="assets/worlds/dark/{0}x/darkGraphics.png"/>
        -->
        <textureAtlas name="assets/worlds/cold/{0}x/coldGraphics.png"/>
        <group><textureAtlas name="nested/not/a/direct/child.png"/></group>
      </textureAtlases>
    </assets>
  </content>
  <textureAtlas name="stray/outside/a/list.png"/>
  <more><textureAtlases><textureAtlas name="assets/second/{0}x/list.png"/></textureAtlases></more>
</level>)";

TEST_F(GameAssetManagerTest, AtlasListSkipsCommentsAndNonDirectChildren) {
  auto d = doc(kLevel);
  // The names come back in document order with {0} still in them; filling in the scale is a
  // separate step, shown below.
  EXPECT_EQ(GameAssetManager::atlasNames(d),
            (std::vector<std::string>{"assets/worlds/cold/{0}x/coldGraphics.xml",
                                      "assets/worlds/cold/{0}x/coldGraphics.png", "assets/second/{0}x/list.png"}));
  EXPECT_EQ(GameAssetManager::withScaleFactor("a/{0}x/b{0}.png", 2), "a/2x/b2.png");
}

TEST_F(GameAssetManagerTest, LoadsTheListedAtlasOnceAndCallsBackOnce) {
  auto d = doc(kLevel);
  int calls = 0;
  GameAssetManager::instance().loadAssets(d, [&] { ++calls; });
  // The missing third file is skipped: the two files of the cold folder are queued.
  EXPECT_EQ(assets->numQueuedAssets(), 2);
  // Nothing is reported while the files are only queued, so the count goes from 0 to 1 during the
  // pumping.
  EXPECT_EQ(calls, 0);
  pump();
  EXPECT_EQ(calls, 1);
  // The xml and png files together make one atlas, named after the file without folder or ending.
  EXPECT_EQ(assets->getTextureAtlasNames(), (std::vector<std::string>{"coldGraphics"}));
  EXPECT_TRUE(assets->hasTexture("tile_cold_1"));
  // Pumping an idle manager must not call back again.
  pump();
  EXPECT_EQ(calls, 1);
}

TEST_F(GameAssetManagerTest, NamesLeavingTheApplicationFolderAreRefusedAndAnEmptyListStillCallsBack) {
  // The check fails only for a name that is both accepted and an existing regular file. A folder
  // such as "assets/worlds" may therefore pass isConfinedPath, as long as it is not loaded as a
  // file.
  for (const char* bad : {"/etc/passwd", "../outside.png", "assets/../../outside.png", "assets\\worlds\\x.png", "..",
                          "", "assets/worlds"}) {
    EXPECT_FALSE(GameAssetManager::isConfinedPath(bad) &&
                 std::filesystem::is_regular_file(std::filesystem::path(ORV_TEST_APP_DIR) / bad))
        << bad;
  }
  // The string holds 14 characters including the zero byte; the explicit length keeps the part
  // after it.
  EXPECT_FALSE(GameAssetManager::isConfinedPath(std::string("assets/a\0b.png", 14)));
  EXPECT_TRUE(GameAssetManager::isConfinedPath("assets/worlds/cold/2x/coldGraphics.png"));
  EXPECT_TRUE(GameAssetManager::isConfinedPath("assets/..hidden/x..png"));

  // The raw string keeps the backslashes as they are. The last entry has no name attribute at all.
  auto d = doc(R"(<level><textureAtlases>
      <textureAtlas name="/etc/passwd"/>
      <textureAtlas name="../../../../../../etc/hostname"/>
      <textureAtlas name="assets\worlds\cold\2x\coldGraphics.png"/>
      <textureAtlas name="assets/worlds"/>
      <textureAtlas/>
    </textureAtlases></level>)");
  int calls = 0;
  GameAssetManager::instance().loadAssets(d, [&] { ++calls; });
  EXPECT_EQ(assets->numQueuedAssets(), 0);
  pump();
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(assets->getTextureAtlasNames().empty());

  auto empty = doc("<level><content><assets/></content></level>");
  // Here there is no list at all. The counter carries on from the first load, so one more call
  // makes 2.
  GameAssetManager::instance().loadAssets(empty, [&] { ++calls; });
  pump();
  EXPECT_EQ(calls, 2);
}

TEST_F(GameAssetManagerTest, ClearAssetKeepsOnlyTheMenuAtlasAndEverythingElse) {
  auto d = doc(kLevel);
  GameAssetManager::instance().loadAssets(d, [] {});
  // The menu folder is added to the same queue as the level's files, so both atlases are loaded
  // when the clearing starts.
  assets->enqueue(std::string(ORV_TEST_APP_DIR) + "/assets/menu/2x");
  assets->loadQueueSync();
  pump();
  auto before = assets->getTextureAtlasNames();
  // These two checks make the later result meaningful: the cold atlas was really there and really
  // went.
  ASSERT_NE(std::find(before.begin(), before.end(), "menu"), before.end());
  ASSERT_NE(std::find(before.begin(), before.end(), "coldGraphics"), before.end());
  assets->addTexture("single", Texture::fromColor(2, 2, 0xFFFFFFFF));
  GameAssetManager::instance().clearAsset();
  EXPECT_EQ(assets->getTextureAtlasNames(), (std::vector<std::string>{"menu"}));
  EXPECT_TRUE(assets->hasTexture("single"));
  EXPECT_TRUE(assets->hasTexture("grid"));
  // A texture that came with a cleared atlas is gone with it.
  EXPECT_FALSE(assets->hasTexture("tile_cold_1"));
}

}  // namespace contenttest
