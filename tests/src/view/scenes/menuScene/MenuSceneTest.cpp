// The chapter menu: the strip's order and focus from the stored chapter, the entry delays,
// swipes and their clamping, locked cards, the look of cards out of focus, picks of chapter and
// movie cards, the settings popup and the back key.
#include <cmath>

#include "platform/display/ColorMatrixFilter.h"
#include "platform/store/LocalStore.h"
#include "platform/tween/Tweens.h"
#include "src/view/ViewFixture.h"
#include "utils/Layout.h"
#include "view/popups/PopupSettings.h"
#include "view/scenes/menuScene/MenuComponent.h"
#include "view/scenes/menuScene/MenuScene.h"
#include "view/scenes/menuScene/MenuVideoComponent.h"

namespace orv::test {
namespace {

using namespace platform;

class MenuSceneTest : public ViewFixture {
 protected:
  void TearDown() override {
    if (menu) menu->removeFromParent(true);
    menu.reset();
    ViewFixture::TearDown();
  }
  // A menu on a store whose focus is `stored` and whose unlocked chapters are 1 to `unlockedUpTo`.
  void openMenu(int stored, unsigned unlockedUpTo = 1) {
    LocalStorage::setLastPlayedLevel(stored);
    for (unsigned i = 1; i < unlockedUpTo; ++i) LocalStorage::unlockLevel(i);
    menu = make<MenuScene>();
    menu->addEventListener(MenuScene::LEVEL_CLICK, [this](Event& e) {
      if (auto* d = e.dataAs<LevelData>()) picked.push_back(*d);
    });
    holder->addChild(menu);
  }
  MenuComponentPtr centred() const { return menu->cards().at(-menu->scrollingPos()); }
  // A horizontal drag of `dx` stage pixels in one move report, on the middle of the screen.
  void drag(double dx) {
    app->injectTouch(1, TouchPhase::Began, 240, 400);
    frames(1);
    app->injectTouch(1, TouchPhase::Moved, 240 + dx, 400);
    frames(1);
    app->injectTouch(1, TouchPhase::Ended, 240 + dx, 400);
    frames(1);
  }
  static bool saturated(const MenuComponent& c, double s) {
    if (!c.colorFilter()) return false;
    ColorMatrixFilter expected;
    expected.adjustSaturation(s);
    return c.colorFilter()->matrix() == expected.matrix();
  }

  MenuScenePtr menu;
  std::vector<LevelData> picked;
};

TEST_F(MenuSceneTest, StripOrderAndFocusFromTheStoredChapter) {
  struct Case {
    int stored, centred;
  };
  // Chapter index i's card; past the last chapter (15, stored after the end) the last card.
  for (const Case c : {Case{0, 1}, Case{3, 5}, Case{6, 9}, Case{10, 14}, Case{14, 18}, Case{15, 18}}) {
    SCOPED_TRACE("stored " + std::to_string(c.stored));
    openMenu(c.stored);
    const auto& cards = menu->cards();
    ASSERT_EQ(cards.size(), 19u);
    EXPECT_EQ(menu->menuCmpsLenght(), -19);
    // M1 1 2 3 M4 4 5 6 M7 7 8 9 10 M11 11 12 13 14 15
    const unsigned chapterAt[19] = {1, 1, 2, 3, 4, 4, 5, 6, 7, 7, 8, 9, 10, 11, 11, 12, 13, 14, 15};
    for (int k = 0; k < 19; ++k) {
      const bool movie = k == 0 || k == 4 || k == 8 || k == 13;
      EXPECT_EQ(cards[k]->menuCmpData().levelNo, chapterAt[k]) << k;
      EXPECT_EQ(std::dynamic_pointer_cast<MenuVideoComponent>(cards[k]) != nullptr, movie) << k;
      EXPECT_EQ(cards[k]->menuCmpData().moviePath.has_value(), movie) << k;
      EXPECT_DOUBLE_EQ(cards[k]->x(), 300.0 * k);
    }
    EXPECT_EQ(menu->scrollingPos(), -c.centred);
    EXPECT_DOUBLE_EQ(menu->scrollCont()->x(), -300.0 * c.centred);
    EXPECT_DOUBLE_EQ(menu->contentCont()->scale(), 1.25);
    frames(40);
    for (int k = 0; k < 19; ++k) {
      const bool focus = k == c.centred;
      EXPECT_NEAR(cards[k]->scale(), focus ? 1 : 0.75, 1e-9) << k;
      EXPECT_TRUE(saturated(*cards[k], focus ? 0 : -0.5)) << k;
    }
    // The table itself is untouched by the menu's copies.
    EXPECT_EQ(LevelsData::getMenuComponentData(3)->moviePath,
              std::optional<std::string>("assets/movies/gardenReveal_1.mp4"));
    menu->removeFromParent(true);
    menu.reset();
  }
}

TEST_F(MenuSceneTest, CardsComeInWithDelaysByDistanceFromTheFocus) {
  openMenu(3);
  auto moved = [&] {
    std::vector<int> out;
    for (int k = 0; k < 19; ++k)
      if (menu->cards()[k]->y() < 600) out.push_back(k);
    return out;
  };
  frames(5);  // 0.1 s: the delay 0 cards only
  EXPECT_EQ(moved(), (std::vector<int>{4, 5}));
  frames(10);  // 0.3 s
  EXPECT_EQ(moved(), (std::vector<int>{3, 4, 5, 6}));
  frames(10);  // 0.5 s
  EXPECT_EQ(moved(), (std::vector<int>{2, 3, 4, 5, 6, 7}));
  frames(45);  // 1.4 s
  EXPECT_EQ(moved().size(), 6u);
  frames(10);  // 1.6 s: the rest have begun
  EXPECT_EQ(moved().size(), 19u);
  frames(40);
  for (auto& c : menu->cards()) EXPECT_DOUBLE_EQ(c->y(), 0);
  // The texts of the cards out of focus are faded out; the centred card's are shown.
  EXPECT_DOUBLE_EQ(centred()->copyContainer()->alpha(), 1);
  EXPECT_DOUBLE_EQ(menu->cards()[6]->copyContainer()->alpha(), 0);
  EXPECT_DOUBLE_EQ(centred()->icon()->y(), -70);
  EXPECT_DOUBLE_EQ(menu->cards()[6]->icon()->y(), -20);
}

TEST_F(MenuSceneTest, SwipesTurnOneCardOverTwentyUnitsAndClampAtTheEnds) {
  openMenu(0);
  frames(100);
  ASSERT_EQ(menu->scrollingPos(), -1);
  // The holder scales by 0.4: 8 stage pixels are 20 root units, not more than 20.
  drag(-8);
  frames(30);
  EXPECT_EQ(menu->scrollingPos(), -1);
  drag(-9);
  EXPECT_TRUE(menu->isScrolling());
  // A second swipe while the strip moves is ignored.
  drag(-30);
  frames(30);
  EXPECT_FALSE(menu->isScrolling());
  EXPECT_EQ(menu->scrollingPos(), -2);
  EXPECT_DOUBLE_EQ(menu->scrollCont()->x(), -600);
  drag(30);
  frames(30);
  drag(30);
  frames(30);
  EXPECT_EQ(menu->scrollingPos(), 0);
  // At the left end: nothing changes and no tween starts.
  drag(30);
  EXPECT_FALSE(menu->isScrolling());
  EXPECT_EQ(menu->scrollingPos(), 0);

  menu->removeFromParent(true);
  openMenu(15);
  frames(100);
  ASSERT_EQ(menu->scrollingPos(), -18);
  drag(-30);
  EXPECT_FALSE(menu->isScrolling());
  EXPECT_EQ(menu->scrollingPos(), -18);
}

TEST_F(MenuSceneTest, LockedCardsShowTheLockedFrameAndCannotBePicked) {
  openMenu(3);  // chapter 4 focused, only chapter 1 unlocked
  frames(100);
  auto card = centred();
  ASSERT_EQ(card->menuCmpData().levelNo, 4u);
  EXPECT_TRUE(card->menuCmpData().locked);
  EXPECT_EQ(card->frame()->texture(), assets->getTexture("menuLevelFrameGardenLocked"));
  EXPECT_EQ(menu->cards()[4]->frame()->texture(), assets->getTexture("menuMovieFrameGardenLocked"));
  EXPECT_EQ(menu->cards()[0]->frame()->texture(), assets->getTexture("menuMovieFrameDesert"));
  EXPECT_EQ(menu->cards()[1]->frame()->texture(), assets->getTexture("menuLevelFrameDesert"));
  EXPECT_DOUBLE_EQ(card->scale(), 1);  // in focus like any other
  EXPECT_FALSE(card->isListeningToTouches());
  tapAt(240, 400);
  frames(100);
  EXPECT_TRUE(picked.empty());
  EXPECT_EQ(LocalStorage::lastPlayedLevel(), 3);
}

TEST_F(MenuSceneTest, PickingStoresTheChapterAndRaisesItsRecordOneAndAHalfSecondsLater) {
  struct Case {
    int swipes;  // to the right, from chapter 4's card
    bool movie;
  };
  for (const Case c : {Case{0, false}, Case{1, true}}) {
    SCOPED_TRACE(c.movie ? "movie card M4" : "chapter card 4");
    picked.clear();
    openMenu(3, 4);
    frames(100);
    for (int i = 0; i < c.swipes; ++i) {
      drag(30);
      frames(30);
    }
    auto card = centred();
    ASSERT_TRUE(card->isListeningToTouches());
    LocalStorage::setLastPlayedLevel(0);
    tapAt(240, 400);
    frames(1);
    EXPECT_EQ(LocalStorage::lastPlayedLevel(), 3);
    EXPECT_FALSE(card->isActive());
    frames(73);  // 1.48 s
    EXPECT_TRUE(picked.empty());
    frames(2);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].levelNo, 4u);
    EXPECT_EQ(picked[0].moviePath.has_value(), c.movie);
    if (c.movie) {
      EXPECT_EQ(*picked[0].moviePath, "assets/movies/gardenReveal_1.mp4");
    }
    // Every card has faded out; the neighbours moved 400 outwards.
    for (auto& k : menu->cards()) EXPECT_DOUBLE_EQ(k->alpha(), 0);
    const int centre = -menu->scrollingPos();
    EXPECT_DOUBLE_EQ(menu->cards()[centre + 1]->x(), 300.0 * (centre + 1) + 400);
    EXPECT_DOUBLE_EQ(menu->cards()[centre - 2]->x(), 300.0 * (centre - 2) - 400);
    EXPECT_DOUBLE_EQ(menu->cards()[centre + 3]->x(), 300.0 * (centre + 3));
    menu->removeFromParent(true);
    menu.reset();
  }
}

// A launch on a store whose last played chapter was left locked (a completion's unlock lost):
// the menu opens on a card that a tap starts, never on one that does nothing.
TEST_F(MenuSceneTest, ALaunchOnALockedLastPlayedChapterOpensOnACardThatATapStarts) {
  struct Case {
    const char* what;
    int stored;
    unsigned unlockedUpTo;
    unsigned startedChapter;
  } cases[] = {
      {"chapter 3 completed, chapter 4's unlock lost: chapter 4", 3, 3, 4},
      {"a focus far past the open chapters: the last open one", 9, 3, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    picked.clear();
    LocalStorage::close();
    {
      LocalStore store(LocalStorage::STORE_NAME);
      LocalStore::Json list = LocalStore::Json::array();
      for (unsigned i = 0; i < 15; ++i) list.push_back({{"locked", i >= c.unlockedUpTo}});
      store.update({{"level", list}, {"lastPlayedLevel", c.stored}});
    }
    LocalStorage::init();  // the next launch
    openMenu(LocalStorage::lastPlayedLevel());
    frames(100);
    ASSERT_EQ(centred()->menuCmpData().levelNo, c.startedChapter);
    EXPECT_FALSE(centred()->menuCmpData().locked);
    tapAt(240, 400);
    frames(100);
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].levelNo, c.startedChapter);
    menu->removeFromParent(true);
    menu.reset();
  }
}

TEST_F(MenuSceneTest, AMenuLeftBeforeThePickEventRaisesNothing) {
  openMenu(0);
  frames(100);
  tapAt(240, 400);
  frames(10);
  ASSERT_TRUE(picked.empty());
  auto weakStage = app->stagePtr();
  menu->removeFromParent(true);
  frames(100);
  EXPECT_TRUE(picked.empty());
  EXPECT_FALSE(app->stage().hasEventListener(Event::TOUCH));
}

TEST_F(MenuSceneTest, SettingsPopupOpensOnceStopsSwipesAndTheBackKeyClosesIt) {
  openMenu(0);
  frames(100);
  EXPECT_NEAR(menu->settingsButton()->x(), alignRight(5, 0), 1e-6);
  tapOn(menu->settingsButton());
  frames(2);
  auto popup = menu->settingPopup();
  ASSERT_TRUE(popup);
  EXPECT_EQ(popup->parent().get(), menu.get());
  EXPECT_FALSE(menu->isSwipeListening());
  drag(-30);
  EXPECT_EQ(menu->scrollingPos(), -1);
  // The button opens no second popup (it is under the popup's dim layer, so call it directly).
  menu->settingsButton()->dispatchEventWith(Event::TRIGGERED);
  EXPECT_EQ(menu->settingPopup(), popup);
  int popups = 0;
  for (auto& c : menu->children()) popups += std::dynamic_pointer_cast<PopupSettings>(c) != nullptr;
  EXPECT_EQ(popups, 1);

  menu->closePopupSettings();
  EXPECT_FALSE(menu->settingPopup());
  EXPECT_TRUE(popup->isDisposed());
  EXPECT_TRUE(menu->isSwipeListening());
  drag(-30);
  EXPECT_EQ(menu->scrollingPos(), -2);
  // With no popup open the back key changes nothing.
  frames(30);
  menu->closePopupSettings();
  EXPECT_TRUE(menu->isSwipeListening());
  EXPECT_EQ(menu->scrollingPos(), -2);

  // The popup's own BACK: the menu forgets it and swipes again.
  menu->settingsButton()->dispatchEventWith(Event::TRIGGERED);
  popup = menu->settingPopup();
  ASSERT_TRUE(popup);
  frames(30);
  tapOn(popup->backButton());
  frames(2);
  EXPECT_FALSE(menu->settingPopup());
  EXPECT_TRUE(popup->isDisposed());
  EXPECT_TRUE(menu->isSwipeListening());
}

}  // namespace
}  // namespace orv::test
