// What the popups draw on the offscreen screen: the dim layer's colour, opaque or see-through,
// white text where the columns stand, the caption strip along the bottom. With ORV_SHOT_DIR set
// each picture is also written there as a PNG, to be looked at.
#include <cstdlib>

#include "src/view/ViewFixture.h"
#include "view/popups/PopupDescription.h"
#include "view/popups/PopupHint.h"
#include "view/popups/PopupLoading.h"
#include "view/popups/PopupPause.h"
#include "view/popups/PopupSettings.h"

namespace orv::test {
namespace {

using namespace platform;

constexpr std::uint32_t kStage = 0x4A7A3A;

class Pictures : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    app->stage().setColor(kStage);
  }
  // Draws the screen, keeps its pixels and writes them when asked.
  void shot(const std::string& name) {
    app->renderNow();
    pixels = app->readPixels(w, h);
    if (const char* dir = std::getenv("ORV_SHOT_DIR")) app->saveScreenshot(std::string(dir) + "/" + name + ".png");
  }
  std::uint32_t at(int x, int y) const {
    const std::size_t i = (std::size_t(y) * w + x) * 4;
    return (std::uint32_t(pixels[i]) << 16) | (std::uint32_t(pixels[i + 1]) << 8) | pixels[i + 2];
  }
  // The colour `top` drawn at `alpha` over `under`.
  static std::uint32_t blend(std::uint32_t top, std::uint32_t under, double alpha) {
    std::uint32_t out = 0;
    for (int s = 16; s >= 0; s -= 8) {
      const double c = ((top >> s) & 0xFF) * alpha + ((under >> s) & 0xFF) * (1 - alpha);
      out |= std::uint32_t(c + 0.5) << s;
    }
    return out;
  }
  static bool near(std::uint32_t a, std::uint32_t b, int tol = 3) {
    for (int s = 16; s >= 0; s -= 8)
      if (std::abs(int((a >> s) & 0xFF) - int((b >> s) & 0xFF)) > tol) return false;
    return true;
  }
  // Light pixels (small white text is anti-aliased) in a stage rectangle.
  int whiteIn(const Rectangle& r) const {
    int n = 0;
    for (int y = std::max(0, int(r.y)); y < std::min(h, int(r.bottom())); ++y)
      for (int x = std::max(0, int(r.x)); x < std::min(w, int(r.right())); ++x)
        if (near(at(x, y), 0xFFFFFF, 100)) ++n;
    return n;
  }
  // A new application with a screen of this size, the holder on its stage.
  void reopen(int width, int height) {
    if (app->screenWidth() == width && app->screenHeight() == height) return;
    holder->removeFromParent();
    platform::Application::destroy();
    platform::AppConfig cfg;
    cfg.headless = true;
    cfg.width = width;
    cfg.height = height;
    app = &platform::Application::create(cfg);
    ASSERT_TRUE(app->init());
    app->stage().setColor(kStage);
    Globals::init(StageInfo{unsigned(width), unsigned(height), "", "", ""}, 2);
    placeHolder();
    app->stage().addChild(holder);
  }
  std::vector<std::uint8_t> pixels;
  int w = 0, h = 0;
};

TEST_F(Pictures, SettingsPopupDimsTheScreenAndShowsItsRowsAndCredits) {
  auto p = make<PopupSettings>();
  holder->addChild(p);
  frames(2);
  shot("settings_480x800");
  EXPECT_TRUE(near(at(5, h - 5), blend(0x1A1C20, kStage, 0.65))) << std::hex << at(5, h - 5);
  EXPECT_GT(whiteIn(p->leftSide()->getBounds(nullptr)), 200) << "the credits are drawn";
  for (const char* t : {"MUSIC:", "OFF", "BACK", "ORRINVALE"}) {
    auto tf = findText(p, t);
    if (std::string(t) == "OFF") {
      std::vector<TextFieldPtr> all;
      collect<TextField>(p, all);
      for (auto& f : all)
        if (f->text() == "ON" && f->parent()->visible()) tf = f;
    }
    ASSERT_TRUE(tf) << t;
    EXPECT_GT(whiteIn(tf->getBounds(nullptr)), 5) << t << " is drawn";
  }
}

// The credits as a reader sees them: every name drawn on the line of its role. The lines are the
// bands of rows with ink in each column; the company takes the lines beside "Producer" and the
// two empty role lines, the people follow from "Team leader" on.
TEST_F(Pictures, EachNameOfTheCreditsStandsOnItsRolesLine) {
  for (auto [width, height] : {std::pair{480, 800}, std::pair{960, 640}}) {
    reopen(width, height);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    SCOPED_TRACE(size);
    auto p = make<PopupSettings>();
    holder->addChild(p);
    frames(2);
    shot("settings_credits_" + size);
    std::vector<TextFieldPtr> fields;
    collect<TextField>(p->leftSide(), fields);
    TextFieldPtr roles, names;
    for (auto& f : fields) {
      if (f->text().rfind("Producer", 0) == 0) roles = f;
      if (f->text().find("Tomasz") != std::string::npos) names = f;
    }
    ASSERT_TRUE(roles && names);
    // The boxes reach below the closing divider: the rows above it.
    std::vector<ImagePtr> images;
    collect<Image>(p->leftSide(), images);
    ASSERT_EQ(images.size(), 2u);
    const int divider = int(std::max(images[0]->getBounds(nullptr).y, images[1]->getBounds(nullptr).y));
    // Tops of the inked bands of rows inside a field's box.
    auto bandTops = [&](const TextFieldPtr& f) {
      const Rectangle b = f->getBounds(nullptr);
      std::vector<int> tops;
      bool inBand = false;
      for (int y = std::max(0, int(b.y)); y < std::min(divider, int(b.bottom())); ++y) {
        bool ink = false;
        for (int x = std::max(0, int(b.x)); x < std::min(w, int(b.right())) && !ink; ++x)
          ink = near(at(x, y), 0xFFFFFF, 100);
        if (ink && !inBand) tops.push_back(y);
        inBand = ink;
      }
      return tops;
    };
    const std::vector<int> roleTops = bandTops(roles), nameTops = bandTops(names);
    // Nine roles on lines 1 and 4 to 11; the names column fills all eleven lines.
    ASSERT_EQ(roleTops.size(), 9u);
    ASSERT_EQ(nameTops.size(), 11u);
    const double lineHeight = (roleTops[8] - roleTops[1]) / 7.0;
    EXPECT_NEAR(nameTops[0], roleTops[0], lineHeight / 3) << "the company beside \"Producer\"";
    for (std::size_t i = 1; i < roleTops.size(); ++i)
      EXPECT_NEAR(nameTops[i + 2], roleTops[i], lineHeight / 3) << "role line " << i + 3;
    p->removeFromParent(true);
  }
}

TEST_F(Pictures, PauseAndLoadingPopupsOfChapterNine) {
  for (auto [width, height] : {std::pair{480, 800}, std::pair{960, 640}}) {
    reopen(width, height);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    auto pause = make<PopupPause>(chapter(9));
    holder->addChild(pause);
    frames(2);
    shot("pause_ch09_" + size);
    auto title = findText(pause, "CHAPTER 09");
    ASSERT_TRUE(title);
    EXPECT_GT(whiteIn(title->getBounds(nullptr)), 5);
    EXPECT_GT(whiteIn(findText(pause, "CONTINUE")->getBounds(nullptr)), 5);
    pause->close();

    auto loading = make<PopupLoading>(chapter(9));
    holder->addChild(loading);
    frames(5);
    shot("loading_spinner_" + size);
    EXPECT_TRUE(near(at(3, 3), 0x1A1C20)) << "opaque while loading";
    loading->showStartButton();
    frames(25);  // the spinner half gone, START not in yet
    shot("loading_start_early_" + size);
    frames(125);  // 3 s: icon and START in
    loading->changeBkgnAlpha(0.65, 0);
    frames(2);
    shot("loading_start_" + size);
    EXPECT_GT(whiteIn(findText(loading, "START")->getBounds(nullptr)), 5);
    EXPECT_TRUE(near(at(3, 3), blend(0x1A1C20, kStage, 0.65)));
    loading->close();
  }
}

TEST_F(Pictures, HintPopupWithPicturesAndTextAndTheCaptionStrip) {
  HintData hint;
  hint.addImageData(-180, -350, "menuIconL04");
  hint.addImageData(180, -350, "menuIconL05");
  hint.addCopyData(-250, -100, 250, 120,
                   "Step on the switch to raise the bridge,\\nthen walk across before it sinks again.");
  std::string longCopy = "A long hint:";
  for (int i = 0; i < 40; ++i) longCopy += " the lamp lights the way";
  hint.addCopyData(-250, 60, 250, 80, longCopy);
  auto p = make<PopupHint>(hint);
  holder->addChild(p);
  frames(60);
  shot("hint_480x800");
  EXPECT_TRUE(near(at(5, h - 5), blend(0x1A1C20, kStage, 0.5)));
  EXPECT_GT(whiteIn(findText(p, AbstractSprite::addReturnToText(hint.copy_arr[0].copy))->getBounds(nullptr)), 20);
  p->close();
  frames(30);

  auto c = make<PopupDescription>(std::vector<DescriptionData>{
      {"Tap a tile and the hero walks there.\nFind the crystal to open the next chapter.", 0, 6, "01_1"}});
  holder->addChild(c);
  frames(60);
  shot("caption_480x800");
  EXPECT_TRUE(near(at(w / 2, 10), kStage)) << "the screen above the strip is untouched";
  const Rectangle f = c->copyField()->getBounds(nullptr);
  EXPECT_GT(whiteIn(f), 5);
}

// At the smallest text size on a small screen (8 pixels high) every thin letter still shows.
TEST_F(Pictures, ThinLettersShowAtTheSmallestSize) {
  auto tf = make<TextField>(600, 40, "l l l l l l l l", "menuFontRegular", 20);
  tf->setHAlign(HAlign::Left);
  holder->addChild(tf);
  tf->setPosition(-300, 0);
  shot("thin_letters_480x800");
  const Rectangle b = tf->getBounds(nullptr);
  int columns = 0;
  bool inLetter = false;
  for (int x = int(b.x); x < int(b.right()); ++x) {
    bool lit = false;
    for (int y = int(b.y); y < int(b.bottom()); ++y) lit |= near(at(x, y), 0xFFFFFF, 140);
    if (lit && !inLetter) ++columns;
    inLetter = lit;
  }
  EXPECT_EQ(columns, 8);
}

}  // namespace
}  // namespace orv::test
