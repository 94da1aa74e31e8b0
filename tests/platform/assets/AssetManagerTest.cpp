// The asset manager's queue: folders in name order, atlases and fonts from picture + XML,
// sounds by name, progress that always ends on exactly 1, and lookups by name and prefix.
#include <gtest/gtest.h>

#include <algorithm>

#include "TempDir.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/TextField.h"
#include "support/LogCapture.h"

using namespace orv::platform;
using orv::test::TempDir;

namespace {

std::string atlasXml(const std::string& image, const std::vector<std::string>& names) {
  std::string s = "<TextureAtlas imagePath=\"" + image + "\">";
  int x = 0;
  for (const auto& n : names) {
    s += "<SubTexture name=\"" + n + "\" x=\"" + std::to_string(x) + "\" y=\"0\" width=\"8\" height=\"8\"/>";
    x += 8;
  }
  return s + "</TextureAtlas>";
}

const char* kFontXml = R"(<font><info face="Test" size="32"/><common lineHeight="40" base="30" scaleW="64" scaleH="64"/>
<pages><page id="0" file="tiny.png"/></pages>
<chars count="2"><char id="65" x="0" y="0" width="20" height="30" xoffset="2" yoffset="4" xadvance="22"/>
<char id="32" x="0" y="0" width="0" height="0" xoffset="0" yoffset="0" xadvance="10"/></chars>
<kernings><kerning first="65" second="65" amount="-4"/></kernings></font>)";

// A folder of the kinds the game ships plus three broken files.
struct Pack {
  TempDir dir;
  Pack() {
    dir.writePng("menu/hud.png", 64, 16, 0xFFFF0000);
    dir.writeText("menu/hud.xml", atlasXml("hud.png", {"hud_b", "hud_a", "btn_play"}));
    dir.writePng("menu/sub/tiles.png", 64, 16, 0xFF00FF00);
    dir.writeText("menu/sub/tiles.xml", atlasXml("tiles.png", {"hud_c", "tile_1"}));
    dir.writePng("menu/splash.png", 40, 20, 0xFF0000FF);
    dir.writeText("menu/tiny.fnt", kFontXml);  // comes before its page in name order
    dir.writePng("menu/tiny.png", 64, 64, 0xFFFFFFFF);
    dir.writeText("menu/broken.png", "definitely not a picture");
    dir.writeText("menu/bad.xml", "<TextureAtlas imagePath=\"hud.png\"><SubTexture");
    dir.writeText("menu/click.wav", "RIFF");  // decoding is the audio module's business
    dir.writeText("menu/readme.txt", "ignored");
  }
};

}  // namespace

TEST(AssetManager, QueueWithBrokenFilesStillReachesExactlyOne) {
  Pack pack;
  AssetManager am(2);
  am.enqueue(pack.dir.path("menu"));
  am.enqueue(pack.dir.path("nowhere/missing.png"));
  const int queued = am.numQueuedAssets();
  EXPECT_EQ(queued, 12);

  std::vector<std::pair<std::string, std::string>> sounds;
  am.onSoundLoaded = [&](const std::string& n, const std::string& p) { sounds.emplace_back(n, p); };
  std::vector<double> progress;
  testing::internal::CaptureStderr();
  am.loadQueue([&](double r) { progress.push_back(r); });
  EXPECT_TRUE(am.isLoading());
  int pumps = 0;
  while (am.pump(0)) ++pumps;  // a zero budget still makes one step per call
  std::string err = testing::internal::GetCapturedStderr();

  EXPECT_EQ(pumps, queued - 1);
  ASSERT_EQ(static_cast<int>(progress.size()), queued);
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_LT(progress[i - 1], progress[i]);
  EXPECT_GT(progress.front(), 0);
  EXPECT_EQ(progress.back(), 1.0);
  EXPECT_FALSE(am.isLoading());
  EXPECT_EQ(am.numQueuedAssets(), 0);

  // One line per failure, naming the file.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 3) << err;
  EXPECT_NE(err.find("broken.png"), std::string::npos);
  EXPECT_NE(err.find("bad.xml"), std::string::npos);
  EXPECT_NE(err.find("missing.png"), std::string::npos);

  // The rest loaded.
  EXPECT_EQ(am.getTextureAtlasNames(), (std::vector<std::string>{"hud", "tiles"}));
  auto splash = am.getTexture("splash");
  ASSERT_TRUE(splash);
  EXPECT_DOUBLE_EQ(splash->width(), 20);  // 40 pixels at the factor 2
  EXPECT_DOUBLE_EQ(am.getTexture("hud_a")->width(), 4);
  EXPECT_EQ(am.getTexture("hud_a")->data(), am.getTextureAtlas("hud")->texture()->data());
  // Pictures that became an atlas or a font page are not also single textures.
  EXPECT_FALSE(am.hasTexture("hud"));
  EXPECT_FALSE(am.hasTexture("tiny"));
  EXPECT_EQ(am.getSoundNames(), (std::vector<std::string>{"click"}));
  EXPECT_EQ(am.getSoundPath("click"), pack.dir.path("menu/click.wav"));
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].first, "click");
  EXPECT_EQ(am.getSoundPath("nope"), "");

  auto font = FontRegistry::get("tiny");
  ASSERT_TRUE(font);
  EXPECT_DOUBLE_EQ(font->size(), 16);  // sizes follow the page's scale
  EXPECT_DOUBLE_EQ(font->lineHeight(), 20);
  EXPECT_DOUBLE_EQ(font->baseline(), 15);
  const BitmapChar* a = font->getChar('A');
  ASSERT_TRUE(a && a->texture);
  EXPECT_DOUBLE_EQ(a->texture->width(), 10);
  EXPECT_DOUBLE_EQ(a->xAdvance, 11);
  EXPECT_DOUBLE_EQ(a->xOffset, 1);
  EXPECT_DOUBLE_EQ(a->kernings.at('A'), -2);
  ASSERT_TRUE(font->getChar(' '));
  EXPECT_EQ(font->getChar(' ')->texture, nullptr);
}

TEST(AssetManager, PrefixLookupAcrossAtlasesAndRemoval) {
  Pack pack;
  AssetManager am(2);
  am.enqueue(pack.dir.path("menu"));
  testing::internal::CaptureStderr();
  am.loadQueueSync();
  testing::internal::GetCapturedStderr();

  EXPECT_EQ(am.getTextureNames("hud_"), (std::vector<std::string>{"hud_a", "hud_b", "hud_c"}));
  auto hud = am.getTextures("hud_");
  ASSERT_EQ(hud.size(), 3u);
  EXPECT_EQ(hud[2], am.getTextureAtlas("tiles")->getTexture("hud_c"));
  EXPECT_EQ(am.getTextureNames("").size(), 6u);  // 5 regions + the single picture

  am.removeTextureAtlas("tiles");
  EXPECT_EQ(am.getTextureNames("hud_"), (std::vector<std::string>{"hud_a", "hud_b"}));
  EXPECT_FALSE(am.hasTexture("tile_1"));
  EXPECT_TRUE(am.hasTexture("btn_play"));

  testing::internal::CaptureStderr();
  EXPECT_EQ(am.getTexture("tile_1"), nullptr);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "AssetManager : texture not found - tile_1\n");

  am.purge();
  EXPECT_FALSE(am.hasTexture("btn_play"));
  EXPECT_EQ(FontRegistry::get("tiny"), nullptr);
}

TEST(AssetManager, EmptyQueueReportsOneOnTheNextPump) {
  AssetManager am(2);
  std::vector<double> progress;
  am.loadQueue([&](double r) { progress.push_back(r); });
  EXPECT_TRUE(progress.empty());
  EXPECT_FALSE(am.pump());
  EXPECT_EQ(progress, std::vector<double>{1.0});
  EXPECT_FALSE(am.pump());
  EXPECT_EQ(progress.size(), 1u);
}

TEST(AssetManager, ProgressOfAThirdIsOneAtTheEnd) {
  // 1/3 + 1/3 + 1/3 does not sum to 1 in doubles; the last report must be 1 itself.
  TempDir dir;
  for (auto n : {"a.png", "b.png", "c.png"}) dir.writePng(n, 2, 2, 0xFFFFFFFF);
  AssetManager am(1);
  for (auto n : {"a.png", "b.png", "c.png"}) am.enqueue(dir.path(n));
  std::vector<double> progress;
  am.loadQueueSync([&](double r) { progress.push_back(r); });
  ASSERT_EQ(progress.size(), 3u);
  EXPECT_EQ(progress[2], 1.0);
}

TEST(AssetManager, CallbackMayQueueAnotherRunAndNamesCanBeGiven) {
  TempDir dir;
  dir.writePng("x.png", 4, 4, 0xFFFFFFFF);
  dir.writePng("y.png", 4, 4, 0xFFFFFFFF);
  AssetManager am(1);
  am.enqueueWithName(dir.path("x.png"), "first");
  std::vector<double> second;
  bool chained = false;
  am.loadQueue([&](double r) {
    if (r == 1.0 && !chained) {
      chained = true;
      am.enqueue(dir.path("y.png"));
      am.loadQueue([&](double r2) { second.push_back(r2); });
    }
  });
  while (am.pump()) {
  }
  EXPECT_TRUE(am.hasTexture("first"));
  EXPECT_TRUE(am.hasTexture("y"));
  EXPECT_EQ(second, std::vector<double>{1.0});
}

TEST(AssetManager, AtlasPictureIsLookedForBesideTheListOnly) {
  // The picture name inside a list cannot walk out of the list's folder.
  TempDir dir;
  dir.writePng("outside.png", 8, 8, 0xFFFFFFFF);
  dir.writePng("pack/outside.png", 16, 8, 0xFFFFFFFF);
  dir.writeText("pack/evil.xml", atlasXml("../outside.png", {"e"}));
  AssetManager am(1);
  am.enqueue(dir.path("pack/evil.xml"));
  am.loadQueueSync();
  auto atlas = am.getTextureAtlas("evil");
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->texture()->data()->widthPx(), 16);
}

TEST(AssetManager, AtlasRegionsOnFurtherPicturesOfTheirOwn) {
  // A list whose regions name other pictures of its folder: each region is cut from its own
  // picture, those pictures are not single textures too, and one that is missing (or named with
  // a path out of the folder) leaves its regions drawing nothing, said once.
  TempDir dir;
  dir.writePng("menu/shared.png", 16, 8, 0xFFFF0000);
  dir.writePng("menu/screen.png", 32, 8, 0xFF00FF00);
  dir.writePng("outside.png", 64, 8, 0xFFFFFFFF);
  dir.writeText("menu/ui.xml", R"(<TextureAtlas imagePath="shared.png">
    <SubTexture name="button" x="0" y="0" width="8" height="8"/>
    <SubTexture name="bg" x="8" y="0" width="24" height="8" imagePath="screen.png"/>
    <SubTexture name="card" x="0" y="0" width="8" height="8" imagePath="screen.png"/>
    <SubTexture name="lost" x="0" y="0" width="8" height="8" imagePath="gone.png"/>
    <SubTexture name="escaped" x="0" y="0" width="8" height="8" imagePath="../outside.png"/></TextureAtlas>)");
  AssetManager am(2);
  am.enqueue(dir.path("menu"));
  orv::test::LogCapture log;
  am.loadQueueSync();
  auto atlas = am.getTextureAtlas("ui");
  ASSERT_TRUE(atlas);
  EXPECT_EQ(am.getTexture("button")->data(), atlas->texture()->data());
  auto bg = am.getTexture("bg"), card = am.getTexture("card");
  ASSERT_TRUE(bg && card);
  EXPECT_EQ(bg->data(), card->data());
  EXPECT_EQ(bg->data()->widthPx(), 32);
  EXPECT_DOUBLE_EQ(bg->region().x, 4);  // 8 pixels at the factor 2
  EXPECT_DOUBLE_EQ(bg->width(), 12);
  EXPECT_FALSE(am.hasTexture("screen"));
  EXPECT_FALSE(am.hasTexture("shared"));
  ASSERT_TRUE(am.getTexture("lost"));
  EXPECT_EQ(am.getTexture("lost")->data(), Texture::empty()->data());
  // Only the file name counts: "../outside.png" is the folder's own (absent) outside.png.
  EXPECT_EQ(am.getTexture("escaped")->data(), Texture::empty()->data());
  EXPECT_EQ(log.count("gone.png"), 1u);
}

TEST(AssetManager, SurvivesPurgeInsideACallbackAndFolderLinkLoops) {
  TempDir dir;
  dir.writeText("s/a.wav", "RIFF");
  dir.writeText("s/b.wav", "RIFF");
  std::filesystem::create_directory_symlink(dir.path("s"), dir.path("s/loop"));
  AssetManager am(1);
  am.enqueue(dir.path("s"));  // the link back to the folder is not followed
  EXPECT_EQ(am.numQueuedAssets(), 2);
  am.onSoundLoaded = [&](const std::string&, const std::string&) { am.purge(); };
  std::vector<double> progress;
  am.loadQueue([&](double r) { progress.push_back(r); });
  while (am.pump()) {
  }
  EXPECT_FALSE(am.isLoading());
  EXPECT_TRUE(progress.empty());  // the run was dropped with everything else
}

TEST(AssetManager, AMissingFolderSaysOneLineAndCountsAsDone) {
  TempDir dir;
  dir.writeText("present/readme.txt", "not an asset, no word");
  AssetManager am(2);
  am.enqueue(dir.path("present"));
  am.enqueue(dir.path("menu/2x"));  // a start-up folder that is not there
  std::vector<double> progress;
  orv::test::LogCapture log;
  am.loadQueueSync([&](double r) { progress.push_back(r); });
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_EQ(log.count("folder not found - " + dir.path("menu/2x")), 1u);
  ASSERT_FALSE(progress.empty());
  EXPECT_DOUBLE_EQ(progress.back(), 1.0);
}
