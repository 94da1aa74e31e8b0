// Screen fit, layout helpers, the store and its settings, the chapter table.
#include <cmath>
#include <fstream>

#include "core/LevelsData.h"
#include "support/ShellFixture.h"
#include "utils/Layout.h"

namespace orv::test {
namespace {

using Json = platform::LocalStore::Json;
using Settings = ShellFixture;

// The scale is the larger of width / 1200 and height / 2400. For 480x800 that is 0.4 against
// 0.333, so the width decides and 1200 by 2000 units are visible. For 300x800 it is 0.25 against
// 0.333, so the height decides and 900 by 2400 are visible. At 1200x2400 both are 1.
TEST(GlobalsFit, FitScaleTakesTheLargerRatioAndTiesTakeWidth) {
  struct Case {
    unsigned w, h;
    double g, visibleW, visibleH;
  } cases[] = {{480, 800, 0.4, 1200, 2000}, {300, 800, 1.0 / 3, 900, 2400}, {1200, 2400, 1, 1200, 2400}};
  for (const Case& c : cases) {
    Globals::init(StageInfo{c.w, c.h, "", "", ""}, 2);
    EXPECT_NEAR(Globals::scaleFactor(), c.g, 1e-12) << c.w << "x" << c.h;
    EXPECT_NEAR(c.w / Globals::scaleFactor(), c.visibleW, 1e-9);
    EXPECT_NEAR(c.h / Globals::scaleFactor(), c.visibleH, 1e-9);
  }
  // An empty screen must not make every layout division infinite.
  Globals::init(StageInfo{0, 0, "", "", ""}, 2);
  // With no size to go by, the scale falls back to 1, so a division by it stays finite.
  EXPECT_EQ(Globals::scaleFactor(), 1);
}

// Here the scale is 0.4, so 1200 by 2000 units are visible, measured from the middle: x runs from
// -600 to 600 and y from -1000 to 1000. Offsets are doubled and move inwards from the edge:
// alignRight(5, 0) is 600 - 10 = 590 and alignBottom(105, 0) is 1000 - 210 = 790.
TEST(GlobalsFit, LayoutHelpersOn480x800) {
  Globals::init(StageInfo{480, 800, "", "", ""}, 2);
  EXPECT_DOUBLE_EQ(alignRight(5, 0), 590);
  EXPECT_DOUBLE_EQ(alignTop(5, 0), -990);
  EXPECT_DOUBLE_EQ(alignLeft(-60, 0), -720);
  EXPECT_DOUBLE_EQ(alignBottom(105, 0), 790);
  // The second argument of center is a size, and half of it is taken off: 0 + 284 / 2 = 142, and 0
  // - 480 / 2 = -240.
  EXPECT_DOUBLE_EQ(center(0, -284), 142);
  EXPECT_DOUBLE_EQ(center(0, 470 + 10), -240);
  // Whole design units for center/left/top; right and bottom keep the fraction.
  EXPECT_DOUBLE_EQ(alignTop(5.7, 0), alignTop(5, 0));
  // The fraction is cut towards zero, so -60.9 counts as -60 and not as -61.
  EXPECT_DOUBLE_EQ(alignLeft(-60.9, 0), alignLeft(-60, 0));
  EXPECT_DOUBLE_EQ(center(3.9, 0), 6);
  EXPECT_NEAR(alignBottom(5.7, 0), -11.4 + 1000, 1e-9);
  // The size given second is taken off as well, so that an item of width 20 ends 11 units inside
  // the right edge.
  EXPECT_NEAR(alignRight(5.5, 20), -11 + 600 - 20, 1e-9);
  // An offset that is not a number counts as 0, leaving only the edge and the second argument.
  EXPECT_DOUBLE_EQ(alignTop(std::nan(""), 3), -1000 + 3);
}

// The density is the text after the first "&DP=", up to the next one or the end, and all of it
// must be a number. That is why a second DP field does no harm, while a different field after the
// density makes the result NaN.
TEST(GlobalsFit, DensityAndPlatformCode) {
  EXPECT_DOUBLE_EQ(Globals::parseDensity("A=t&DP=326"), 326);
  EXPECT_DOUBLE_EQ(Globals::parseDensity("A%3Dt%26DP%3D160"), 160);  // URL escapes decoded first
  EXPECT_DOUBLE_EQ(Globals::parseDensity("&DP=240&DP=120"), 240);
  EXPECT_TRUE(std::isnan(Globals::parseDensity("&DP=240&OS=Linux")));
  EXPECT_TRUE(std::isnan(Globals::parseDensity("no density")));
  EXPECT_EQ(Globals::platformCode("IOS 17"), "ios");
  EXPECT_EQ(Globals::platformCode("AND 14"), "and");
  // An unknown platform is not an error; it gets the code "fb".
  EXPECT_EQ(Globals::platformCode("LNX 1"), "fb");

  Globals::init(StageInfo{480, 800, "&DP=320", "AND 14", "Android"}, 2);
  EXPECT_EQ(Globals::system(), "and");
  EXPECT_FALSE(Globals::isIOS());
  // 25.4 mm is one inch, so the result is the density itself.
  EXPECT_EQ(Globals::mmToPixels(25.4), 320);
  // The width in units of 1/160 inch: 480 * 160 / 320 = 240.
  EXPECT_DOUBLE_EQ(Globals::dpWide(), 240);
  Globals::SystemInfo sys = Globals::getSystem();
  EXPECT_EQ(sys.width, 480u);
  EXPECT_EQ(sys.height, 800u);
  EXPECT_EQ(sys.os, "and");
  EXPECT_EQ(sys.version, 4);
  // Fields after the density: not a number, and nothing derived from it is cast from NaN.
  Globals::init(StageInfo{480, 800, "&DP=320&OS=x", "IOS", "iOS 17"}, 2);
  EXPECT_TRUE(std::isnan(Globals::dpi()));
  EXPECT_EQ(Globals::mmToPixels(10), 0);
  EXPECT_DOUBLE_EQ(Globals::mmWide(), 0);
  EXPECT_TRUE(Globals::isIOS());
  // Globals keeps its values between tests, so the plain 480x800 screen is put back for whatever
  // runs next.
  Globals::init(StageInfo{480, 800, "", "", ""}, 2);
}

// The defaults have everything off except the free camera, and only chapter 0 open. They are
// written to disk during init, not at the first change.
TEST_F(Settings, FirstLaunchResetsTheStoreToItsDefaults) {
  LocalStorage::init();
  EXPECT_FALSE(LocalStorage::sounds());
  EXPECT_FALSE(LocalStorage::music());
  EXPECT_FALSE(LocalStorage::voice());
  EXPECT_FALSE(LocalStorage::particles());
  EXPECT_TRUE(LocalStorage::freeCamera());
  EXPECT_TRUE(LocalStorage::firstRun());
  EXPECT_EQ(LocalStorage::lastPlayedLevel(), 0);
  EXPECT_FALSE(LocalStorage::isLevelLocked(0));
  for (unsigned i = 1; i < 15; ++i) EXPECT_TRUE(LocalStorage::isLevelLocked(i)) << i;
  Json disk = storeOnDisk();
  EXPECT_DOUBLE_EQ(disk["version"].get<double>(), 0.11);
  ASSERT_EQ(disk["level"].size(), 15u);
}

// The custom store differs from the defaults in each value checked here, with all chapters open,
// so each check can tell a kept store from a reset one.
TEST_F(Settings, OtherVersionResetsAndVersion011KeepsWhatItHolds) {
  Json levels = Json::array();
  for (int i = 0; i < 15; ++i) levels.push_back(Json{{"locked", false}});
  Json custom = {{"version", 0.11},   {"sounds", true},  {"freeCamera", false},
                 {"firstRun", false}, {"level", levels}, {"lastPlayedLevel", 7}};
  writeStore(custom);
  LocalStorage::init();
  EXPECT_TRUE(LocalStorage::sounds());
  EXPECT_FALSE(LocalStorage::freeCamera());
  EXPECT_FALSE(LocalStorage::music());  // missing Boolean reads false
  EXPECT_EQ(LocalStorage::lastPlayedLevel(), 7);
  EXPECT_FALSE(LocalStorage::isLevelLocked(14));
  // The whole file is compared: even the fields missing from it, such as music, are only read as
  // false and not added.
  EXPECT_EQ(storeOnDisk(), custom);  // nothing rewritten

  // An older number, a text and a null all lead to a reset. Only the version is changed, so it
  // alone is the cause.
  for (Json version : {Json(0.1), Json("garbage"), Json(nullptr)}) {
    custom["version"] = version;
    // Written again for each version, because the reset before it has replaced the file.
    writeStore(custom);
    LocalStorage::init();
    EXPECT_FALSE(LocalStorage::sounds()) << version;
    EXPECT_TRUE(LocalStorage::freeCamera());
    EXPECT_TRUE(LocalStorage::firstRun());
    EXPECT_EQ(LocalStorage::lastPlayedLevel(), 0);
    EXPECT_TRUE(LocalStorage::isLevelLocked(14));
  }
}

TEST_F(Settings, CorruptStoreFileIsReset) {
  { std::ofstream(storePath()) << "{not json"; }
  // The stream above is a temporary and is closed at the end of its statement, so the broken text
  // is on disk before the store is opened again.
  LocalStorage::close();
  LocalStorage::init();
  EXPECT_TRUE(LocalStorage::firstRun());
  EXPECT_FALSE(LocalStorage::isLevelLocked(0));
}

// The version is current, so the store is kept and only the chapter list is filled up to 15
// records.
TEST_F(Settings, ShortOrMissingChapterListIsMendedToFifteen) {
  // Version 0.11 with 3 records (chapter 2 opened) and with no list at all.
  Json three = Json::array({Json{{"locked", false}}, Json{{"locked", false}}, 5});
  for (Json list : {three, Json(nullptr)}) {
    Json store = {{"version", 0.11}};
    // For the null case the field is left out of the store altogether.
    if (!list.is_null()) store["level"] = list;
    writeStore(store);
    LocalStorage::init();
    EXPECT_EQ(storeOnDisk()["level"].size(), 15u);
    EXPECT_FALSE(LocalStorage::isLevelLocked(0));
    // Chapter 1 stays open when the short list says so, and is locked when there was no list.
    // Chapter 0 is open in both cases.
    EXPECT_EQ(LocalStorage::isLevelLocked(1), list.is_null());
    for (unsigned i = 2; i < 15; ++i) EXPECT_TRUE(LocalStorage::isLevelLocked(i)) << i;
    // An added record has to be a full one that can be unlocked like the rest.
    LocalStorage::unlockLevel(14);
    EXPECT_FALSE(LocalStorage::isLevelLocked(14));
  }
}

TEST_F(Settings, UnlockLevelLimitsAndWriteThrough) {
  LocalStorage::init();
  LocalStorage::unlockLevel(3);
  EXPECT_FALSE(LocalStorage::isLevelLocked(3));
  EXPECT_FALSE(storeOnDisk()["level"][3]["locked"].get<bool>());
  Json before = storeOnDisk();
  // 15 is the first index past the end and 0xFFFFFFFF is what -1 becomes as an unsigned value.
  // Both are ignored, and the file stays as it was.
  LocalStorage::unlockLevel(15);
  LocalStorage::unlockLevel(0xFFFFFFFFu);
  EXPECT_EQ(storeOnDisk(), before);
  EXPECT_TRUE(LocalStorage::isLevelLocked(15));  // no record: nothing to play

  LocalStorage::setLastPlayedLevel(4);
  LocalStorage::setMusic(true);
  // No save call is needed: each setter has already written its value to disk.
  Json disk = storeOnDisk();
  EXPECT_EQ(disk["lastPlayedLevel"], 4);
  EXPECT_EQ(disk["music"], true);
}

// Listeners are told on each call, even if the value stays the same, so a listener must cope with
// hearing the same value twice.
TEST_F(Settings, GlobalsSetterStoresAndRaisesEvenWithoutChange) {
  LocalStorage::init();
  Globals& g = Globals::getInstance();
  std::vector<std::pair<std::string, bool>> seen;
  std::vector<platform::ListenerId> ids;
  for (const char* type : {Globals::SOUNDS_CHANGE, Globals::MUSIC_CHANGE, Globals::VOICE_CHANGE,
                           Globals::FREE_CAMERA_CHANGE, Globals::PARTICLES_CHANGE})
    ids.push_back(g.addEventListener(type, [&seen](platform::Event& e) {
      // The value is stored before the listeners hear of it.
      seen.emplace_back(e.type(), *e.dataAs<bool>());
    }));
  g.setMusic(false);  // its current value
  g.setMusic(true);
  g.setFreeCamera(false);
  g.setParticles(true);
  g.setSounds(true);
  g.setVoice(true);
  // Six calls give six events in the order of the calls, which also shows that no setter raises
  // another one's event.
  EXPECT_EQ(seen, (std::vector<std::pair<std::string, bool>>{{"music changed", false},
                                                             {"music changed", true},
                                                             {"free camera changed", false},
                                                             {"particles changed", true},
                                                             {"sounds changed", true},
                                                             {"voice changed", true}}));
  EXPECT_TRUE(g.music());
  EXPECT_FALSE(g.freeCamera());
  EXPECT_EQ(storeOnDisk()["particles"], true);
  // Same order as in the loop that added the listeners, since types[i] is paired with ids[i]
  // below.
  const char* types[] = {Globals::SOUNDS_CHANGE, Globals::MUSIC_CHANGE, Globals::VOICE_CHANGE,
                         Globals::FREE_CAMERA_CHANGE, Globals::PARTICLES_CHANGE};
  // The listeners hold a reference to the local list, while the Globals instance lives on after
  // this test. Left in place, they would write to a list that no longer exists.
  for (std::size_t i = 0; i < ids.size(); ++i) g.removeEventListener(types[i], ids[i]);
}

TEST(ChapterTable, RecordsLookupsAndReadOnlyTable) {
  LevelsData::init();
  ASSERT_EQ(LevelsData::menuComponentsData_arr().size(), 15u);
  auto first = LevelsData::getMenuComponentData(0);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->name, "Steps");
  EXPECT_EQ(first->moviePath, "assets/movies/intro.mp4");
  EXPECT_EQ(LevelsData::getMenuComponentData(14)->name, "Call");
  // An index past the end gives null instead of failing, so callers have to check the result.
  EXPECT_EQ(LevelsData::getMenuComponentData(15), nullptr);
  EXPECT_EQ(LevelsData::getMenuComponentData(0xFFFFFFFFu), nullptr);
  // The table's own record, not a copy.
  EXPECT_EQ(LevelsData::getMenuComponentData(3), LevelsData::menuComponentsData_arr()[3]);

  // Every chapter; 7 and 8 swap their icons.
  struct Row {
    // The index counts from 0 and levelNo from 1, so index 6 is level 7, which shows icon 08.
    unsigned index;
    const char* name;
    const char* icon;
    const char* frame;
    // Empty for a chapter without a movie; this is not the same as an empty path.
    std::optional<std::string> movie;
  } rows[] = {{0, "Steps", "menuIconL01", "menuLevelFrameDesert", "assets/movies/intro.mp4"},
              {1, "Moon", "menuIconL02", "menuLevelFrameDesert", std::nullopt},
              {2, "Hope", "menuIconL03", "menuLevelFrameDesert", std::nullopt},
              {3, "Bond", "menuIconL04", "menuLevelFrameGarden", "assets/movies/gardenReveal_1.mp4"},
              {4, "Sunset", "menuIconL05", "menuLevelFrameGarden", std::nullopt},
              {5, "Wish", "menuIconL06", "menuLevelFrameGarden", std::nullopt},
              {6, "Cold", "menuIconL08", "menuLevelFrameCold", "assets/movies/coldReveal_1.mp4"},
              {7, "Unity", "menuIconL07", "menuLevelFrameCold", std::nullopt},
              {8, "Worries", "menuIconL09", "menuLevelFrameCold", std::nullopt},
              {9, "Struggle", "menuIconL10", "menuLevelFrameCold", std::nullopt},
              {10, "Fear", "menuIconL11", "menuLevelFrameDark", "assets/movies/darkReveal_1.mp4"},
              {11, "Silence", "menuIconL12", "menuLevelFrameDark", std::nullopt},
              {12, "Light", "menuIconL13", "menuLevelFrameDark", std::nullopt},
              {13, "Maze", "menuIconL14", "menuLevelFrameDark", std::nullopt},
              {14, "Call", "menuIconL15", "menuLevelFrameDark", std::nullopt}};
  for (const Row& r : rows) {
    auto rec = LevelsData::getMenuComponentData(r.index);
    ASSERT_TRUE(rec) << r.index;
    EXPECT_EQ(rec->name, r.name);
    EXPECT_EQ(rec->levelNo, r.index + 1);
    EXPECT_EQ(rec->iconTextureName, r.icon);
    EXPECT_EQ(rec->bkgnTextureName, r.frame);
    EXPECT_EQ(rec->moviePath, r.movie);
    // The table never marks a chapter as locked. What the player has opened is kept in
    // LocalStorage, so the two must not be mixed up.
    EXPECT_FALSE(rec->locked);
  }
  int movies = 0;
  // Each has_value adds 0 or 1. The four movies are at indexes 0, 3, 6 and 10, where a new frame
  // picture begins.
  for (auto& rec : LevelsData::menuComponentsData_arr()) movies += rec->moviePath.has_value();
  EXPECT_EQ(movies, 4);
  EXPECT_NE(LevelsData::getMenuComponentData(2)->description.back(), '.');
  // These descriptions are a single line, while others, such as the one at index 0, hold a blank
  // line between paragraphs.
  for (unsigned i : {7u, 9u, 11u, 12u})
    EXPECT_EQ(LevelsData::getMenuComponentData(i)->description.find('\n'), std::string::npos) << i;
  EXPECT_NE(LevelsData::getMenuComponentData(0)->description.find("ground.\n\nFind"), std::string::npos);

  // A clone changed leaves the table alone.
  LevelData copy = LevelsData::getMenuComponentData(3)->clone();
  copy.moviePath.reset();
  copy.locked = true;
  EXPECT_EQ(LevelsData::getMenuComponentData(3)->moviePath, "assets/movies/gardenReveal_1.mp4");
  EXPECT_FALSE(LevelsData::getMenuComponentData(3)->locked);
  EXPECT_NE(copy.toString().find("levelNo=4"), std::string::npos);
}

}  // namespace
}  // namespace orv::test
