// The chapter screen: the road's timeline with and without a movie, chapter completion (the
// store, the next chapter and its movie, game over after the last), the refusal windows of pause
// and the back key, restart, nothing of a cleared chapter running later, the rules closing every
// popup, the free-camera setting, and a level file that cannot be loaded.
#include <algorithm>

#include "GameSceneFixture.h"
#include "engine/mediator/Message.h"
#include "engine/scene/IsoScene.h"
#include "platform/display/QuadBatch.h"
#include "platform/display/TextField.h"
#include "view/popups/PopupDescription.h"
#include "view/popups/PopupHint.h"
#include "view/popups/PopupLoading.h"
#include "view/popups/PopupPause.h"
#include "view/popups/PopupVideo.h"
#include "view/scenes/gameScene/LoadFailurePanel.h"
#include "view/scenes/gameScene/UI.h"
#include "view/scenes/gameScene/mediator/GameMediator.h"

namespace orv::test {
namespace {

using namespace platform;

class GameSceneTest : public GameSceneFixture {
 public:
  // Pause popups that are not the loading popup.
  int pausePopups() const {
    int n = 0;
    if (!scene->popupsContainer()) return 0;
    for (auto& c : scene->popupsContainer()->children())
      n += std::dynamic_pointer_cast<PopupPause>(c) && !std::dynamic_pointer_cast<PopupLoading>(c);
    return n;
  }
  // What the rules do at a crystal pick, sent by the tile the hero stands on.
  void pickCrystal() {
    Message msg;
    msg.set(msgkey::order, "crystal pick crystal");
    scene->gameMediator()->recive("t1_1", msg);
  }
  void tapCentreOf(const DisplayObjectPtr& obj) {
    Rectangle b = obj->getBounds(nullptr);
    tapAt(b.x + b.width / 2, b.y + b.height / 2);
  }
};

TEST_F(GameSceneTest, RoadTimelineWithAndWithoutTheChaptersMovie) {
  for (bool withMovie : {false, true}) {
    SCOPED_TRACE(withMovie ? "with the movie" : "without a movie");
    show(record(1, withMovie));
    EXPECT_EQ(app->stage().color(), 0u);
    if (withMovie) {
      ASSERT_TRUE(scene->moviePopup());
      EXPECT_EQ(scene->moviePopup()->file(), "assets/movies/intro.mp4");
      EXPECT_EQ(scene->moviePopup()->parent().get(), scene.get());
      EXPECT_EQ(scene->state(), GameScene::State::Movie);
      EXPECT_FALSE(scene->popupsContainer());
      frames(20);  // nothing loads while the movie plays
      EXPECT_EQ(scene->state(), GameScene::State::Movie);
      scene->pause();
      EXPECT_FALSE(scene->popupsContainer());
      auto movie = scene->moviePopup();
      movie->close();  // what its skip button and its end do
      EXPECT_FALSE(scene->moviePopup());
      EXPECT_TRUE(movie->isDisposed());
    }
    ASSERT_EQ(scene->state(), GameScene::State::Loading);
    auto loading = scene->loadingPopup();
    ASSERT_TRUE(loading);
    EXPECT_DOUBLE_EQ(loading->bkgn()->alpha(), 1);

    ASSERT_GE(framesUntil(GameScene::State::Starting), 0);
    // Built: the engine is on the scene but hidden, under the popups; the camera is frozen at
    // the zoom 0.5 and the scene's music plays.
    ASSERT_TRUE(scene->engineOnScene());
    auto engine = IsoEngine::instance();
    EXPECT_FALSE(engine->visible());
    EXPECT_EQ(scene->getChildIndex(engine.get()), 0);
    EXPECT_EQ(scene->getChildIndex(scene->popupsContainer().get()), scene->numChildren() - 1);
    EXPECT_EQ(engine->activeScene()->id(), "scene1");
    EXPECT_TRUE(camera()->isFrozen());
    EXPECT_DOUBLE_EQ(camera()->zoom(), 0.5);
    EXPECT_TRUE(SoundController::music().isPlaying("music1"));
    EXPECT_TRUE(scene->gameMediator()->getMate("hero"));
    EXPECT_FALSE(loading->backButton());

    frames(4);  // 0.08 s
    EXPECT_FALSE(loading->backButton());
    frames(2);  // 0.12 s: START shown
    EXPECT_TRUE(loading->backButton());
    frames(48);  // 1.08 s
    EXPECT_FALSE(scene->gameStarted());
    EXPECT_FALSE(engine->visible());
    EXPECT_FALSE(loading->isTouchActive());
    frames(2);  // 1.12 s
    EXPECT_TRUE(scene->gameStarted());
    EXPECT_EQ(scene->state(), GameScene::State::Started);
    EXPECT_TRUE(engine->visible());
    EXPECT_TRUE(loading->isTouchActive());
    frames(80);
    EXPECT_NEAR(loading->bkgn()->alpha(), 0.65, 1e-6);

    // A tap anywhere closes the loading popup and the camera takes touches again.
    tapAt(480, 320);
    EXPECT_FALSE(scene->loadingPopup());
    EXPECT_FALSE(camera()->isFrozen());
    scene->removeFromParent(true);
    scene.reset();
  }
}

TEST_F(GameSceneTest, CompletionStoresTheChapterAndStartsTheNextOneWithItsWorldMovie) {
  struct Case {
    unsigned chapter;
    bool nextHasMovie;
  };
  for (const Case c : {Case{3, true}, Case{4, false}}) {
    SCOPED_TRACE("chapter " + std::to_string(c.chapter));
    show(record(c.chapter));
    startChapter();
    std::weak_ptr<GameMediator> oldRules = scene->gameMediator();
    scene->gameMediator()->dispatchEventWith(GameMediator::MAP_COMPLETE);
    EXPECT_EQ(LocalStorage::lastPlayedLevel(), static_cast<int>(c.chapter));
    EXPECT_FALSE(LocalStorage::isLevelLocked(c.chapter));
    EXPECT_TRUE(LocalStorage::isLevelLocked(c.chapter + 1));
    EXPECT_EQ(scene->levelNo(), c.chapter + 1);
    EXPECT_EQ(scene->levelData().levelNo, c.chapter + 1);
    EXPECT_EQ(scene->state(), GameScene::State::Fading);
    // The black cover on top of the engine's content fades in over 2 s.
    auto engine = IsoEngine::instance();
    auto cover = std::dynamic_pointer_cast<QuadBatch>(engine->getChildAt(engine->numChildren() - 1));
    ASSERT_TRUE(cover);
    EXPECT_DOUBLE_EQ(cover->alpha(), 0);
    frames(50);
    EXPECT_NEAR(cover->alpha(), 0.5, 0.05);
    EXPECT_EQ(scene->roadsStarted(), 1u);
    frames(51);
    // Reloaded: the old chapter is gone, the next one begins.
    EXPECT_EQ(scene->roadsStarted(), 2u);
    EXPECT_TRUE(oldRules.expired());
    EXPECT_FALSE(cover->parent());
    if (c.nextHasMovie) {
      EXPECT_EQ(scene->state(), GameScene::State::Movie);
      ASSERT_TRUE(scene->moviePopup());
      EXPECT_EQ(scene->moviePopup()->file(), "assets/movies/gardenReveal_1.mp4");
    } else {
      EXPECT_EQ(scene->state(), GameScene::State::Loading);
      EXPECT_TRUE(scene->loadingPopup());
      ASSERT_GE(framesUntil(GameScene::State::Started, 200), 0);
      EXPECT_EQ(scene->levelNo(), c.chapter + 1);
    }
    scene->removeFromParent(true);
    scene.reset();
  }
}

TEST_F(GameSceneTest, AfterTheLastChapterGameOverComesWithoutTheFadeAndUnlocksNothing) {
  show(record(15));
  startChapter();
  int gameOver = 0;
  // As Root does: the scene goes inside the handler.
  holder->addEventListener(GameScene::GAME_OVER, [&](Event&) {
    ++gameOver;
    scene->removeFromParent(true);
  });
  pickCrystal();
  ASSERT_TRUE(scene->gameMediator()->isStoped());
  scene->pause();
  EXPECT_EQ(pausePopups(), 0);
  frames(99);  // 1.98 s
  EXPECT_EQ(gameOver, 0);
  frames(3);
  EXPECT_EQ(gameOver, 1);
  EXPECT_EQ(LocalStorage::lastPlayedLevel(), 15);
  for (unsigned i = 1; i < 15; ++i) EXPECT_TRUE(LocalStorage::isLevelLocked(i)) << i;
  EXPECT_EQ(scene->state(), GameScene::State::Idle);  // torn down by its removal
  EXPECT_EQ(scene->roadsStarted(), 1u);
  EXPECT_TRUE(IsoEngine::instance()->scenes().empty());
  frames(150);
  EXPECT_EQ(gameOver, 1);
}

TEST_F(GameSceneTest, PauseAndTheBackKeyWaitForTheirWindows) {
  show(record(2));
  // Loading: no rules yet.
  scene->pause();
  scene->closePopupPause();
  EXPECT_EQ(pausePopups(), 0);
  EXPECT_TRUE(scene->loadingPopup());
  // Starting (the first 1.1 s): the loading popup counts as a pause popup; the back key waits.
  ASSERT_GE(framesUntil(GameScene::State::Starting), 0);
  frames(10);
  scene->pause();
  scene->closePopupPause();
  EXPECT_EQ(pausePopups(), 0);
  EXPECT_TRUE(scene->loadingPopup());
  frames(50);
  ASSERT_TRUE(scene->gameStarted());
  // Started with the loading popup open: pause refused; the back key closes the loading popup.
  scene->pause();
  EXPECT_EQ(pausePopups(), 0);
  scene->closePopupPause();
  EXPECT_FALSE(scene->loadingPopup());
  EXPECT_FALSE(camera()->isFrozen());
  // Started: one pause popup on top, the camera frozen; the back key closes it.
  scene->pause();
  scene->pause();
  EXPECT_EQ(pausePopups(), 1);
  EXPECT_TRUE(camera()->isFrozen());
  auto popup = scene->pausePopup();
  EXPECT_EQ(scene->popupsContainer()->getChildIndex(popup.get()), scene->popupsContainer()->numChildren() - 1);
  EXPECT_EQ(popup->levelData().levelNo, 2u);
  scene->closePopupPause();
  EXPECT_EQ(pausePopups(), 0);
  EXPECT_TRUE(popup->isDisposed());
  EXPECT_FALSE(camera()->isFrozen());
  // CONTINUE closes it the same way.
  scene->pause();
  frames(30);
  tapCentreOf(scene->pausePopup()->backButton());
  EXPECT_EQ(pausePopups(), 0);
  EXPECT_FALSE(camera()->isFrozen());
  // After the crystal pick: refused.
  pickCrystal();
  scene->pause();
  EXPECT_EQ(pausePopups(), 0);
}

TEST_F(GameSceneTest, RestartPlaysTheMovieAgainAndLeavesNothingOfTheOldChapter) {
  show(record(1, true));
  scene->moviePopup()->close();
  startChapter();
  scene->closePopupPause();
  std::weak_ptr<GameMediator> oldRules = scene->gameMediator();
  std::weak_ptr<AbstractSprite> oldPopups = scene->popupsContainer();
  std::weak_ptr<IsoCamera> oldCamera = camera();
  scene->pause();
  frames(30);
  int menus = 0;
  holder->addEventListener(PopupPause::CLICK_MENU, [&](Event&) { ++menus; });
  tapCentreOf(scene->pausePopup()->restartButton());
  frames(1);
  EXPECT_EQ(menus, 0);
  EXPECT_EQ(scene->roadsStarted(), 2u);
  EXPECT_EQ(scene->state(), GameScene::State::Movie);
  ASSERT_TRUE(scene->moviePopup());
  EXPECT_EQ(scene->moviePopup()->file(), "assets/movies/intro.mp4");
  EXPECT_TRUE(oldRules.expired());
  EXPECT_TRUE(oldPopups.expired());
  EXPECT_TRUE(oldCamera.expired() || oldCamera.lock()->isFrozen());
  EXPECT_FALSE(scene->engineOnScene());
  EXPECT_TRUE(IsoEngine::instance()->scenes().empty());
  EXPECT_EQ(SoundController::lastMusicSoundId(), "");
  EXPECT_TRUE(SoundController::music().playingIds().empty());
  // The same chapter runs again after its movie.
  scene->moviePopup()->close();
  startChapter();
  EXPECT_EQ(scene->levelNo(), 1u);
}

TEST_F(GameSceneTest, NothingOfAClearedChapterRunsLater) {
  // The scene leaves the stage at each step of the road; afterwards nothing of it may run:
  // no timers, clock entries, tweens or loads, and the engine holds no level.
  struct Case {
    const char* when;
    std::function<void(GameSceneTest&)> reach;
  };
  const Case cases[] = {
      {"at once", [](GameSceneTest&) {}},
      {"level file read, textures loading", [](GameSceneTest& t) { t.frames(1); }},
      {"built, before the start button", [](GameSceneTest& t) { t.framesUntil(GameScene::State::Starting); }},
      {"before the start",
       [](GameSceneTest& t) {
         t.framesUntil(GameScene::State::Starting);
         t.frames(20);
       }},
      {"fading",
       [](GameSceneTest& t) {
         t.startChapter();
         t.scene->gameMediator()->dispatchEventWith(GameMediator::MAP_COMPLETE);
         t.frames(20);
       }},
      {"rules timer pending",
       [](GameSceneTest& t) {
         t.startChapter();
         t.pickCrystal();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.when);
    show(record(2));
    c.reach(*this);
    std::weak_ptr<GameScene> weak = scene;
    scene->removeFromParent(true);
    scene.reset();
    EXPECT_TRUE(weak.expired());
    frames(200);
    EXPECT_TRUE(IsoEngine::instance()->scenes().empty());
    EXPECT_FALSE(IsoEngine::instance()->parent());
    EXPECT_EQ(FrameClock::main().size(), 0u);
    EXPECT_EQ(tween::activeCount(), 0u);
    EXPECT_EQ(Timers::instance().pendingCount(), 0u);
    EXPECT_FALSE(assets->isLoading());
    EXPECT_TRUE(SoundController::music().playingIds().empty());
  }
}

TEST_F(GameSceneTest, TheRulesCloseEveryPopupWithoutRaisingClose) {
  show(record(2));
  startChapter();
  scene->closePopupPause();
  scene->pause();
  int closed = 0;
  holder->addEventListener(PopupAbstract::CLOSE, [&](Event&) { ++closed; });
  auto popup = scene->pausePopup();
  scene->gameMediator()->dispatchEventWith(GameMediator::CLOSE_POPUPS);
  EXPECT_EQ(scene->popupsContainer()->numChildren(), 0);
  EXPECT_TRUE(popup->isDisposed());
  EXPECT_EQ(closed, 0);
  // The pause popup can open again.
  scene->pause();
  EXPECT_EQ(pausePopups(), 1);
}

// A swap's removal raises no "popup back closed", which is what unfreezes the camera otherwise:
// the camera is unfrozen when the removal took a popup that had frozen it, and left as it is else.
TEST_F(GameSceneTest, TheRulesRemovingAPauseOrHintPopupUnfreezeTheCamera) {
  show(record(2));
  startChapter();
  scene->closePopupPause();
  HintData hint;
  hint.addCopyData(0, 0, 100, 20, "hint");
  struct Case {
    const char* what;
    std::function<void()> open;
    bool frozenBefore, frozenAfter;
  };
  const Case cases[] = {
      {"pause popup", [&] { tapCentreOf(scene->ui()->pauseButton()); }, true, false},
      {"hint popup", [&] { scene->gameMediator()->dispatchEventWith(GameMediator::SHOW_HINT_POPUP, false, hint); },
       true, false},
      {"caption popup over a frozen camera",
       [&] {
         scene->gameMediator()->dispatchEventWith(GameMediator::SHOW_DESCRIPTION_POPUP, false,
                                                  std::vector<DescriptionData>{DescriptionData("c", 0, 5, "01_1")});
         camera()->freeze();
       },
       true, true},
      {"nothing open", [] {}, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    camera()->unfreeze();
    c.open();
    EXPECT_EQ(camera()->isFrozen(), c.frozenBefore);
    scene->gameMediator()->dispatchEventWith(GameMediator::CLOSE_POPUPS);
    EXPECT_EQ(scene->popupsContainer()->numChildren(), 0);
    EXPECT_EQ(camera()->isFrozen(), c.frozenAfter);
  }
}

// The rules stop at the pick; a pause popup the player opened just before it goes when the
// completion begins, so that neither the black fade nor the next chapter comes under it.
TEST_F(GameSceneTest, APauseOpenedBeforeTheCrystalPickGoesWhenTheCompletionBegins) {
  show(record(4));
  startChapter();
  scene->closePopupPause();
  scene->pause();
  ASSERT_EQ(pausePopups(), 1);
  auto popup = scene->pausePopup();
  int closed = 0;
  holder->addEventListener(PopupAbstract::CLOSE, [&](Event&) { ++closed; });
  pickCrystal();
  frames(101);  // the rules report the chapter complete 2000 ms after the pick
  ASSERT_EQ(scene->state(), GameScene::State::Fading);
  EXPECT_EQ(pausePopups(), 0);
  EXPECT_TRUE(popup->isDisposed());
  EXPECT_EQ(closed, 0);
  EXPECT_TRUE(camera()->isFrozen());
  scene->pause();
  EXPECT_EQ(pausePopups(), 0);
  frames(102);
  ASSERT_EQ(scene->roadsStarted(), 2u);
  ASSERT_EQ(scene->popupsContainer()->numChildren(), 1);
  ASSERT_TRUE(scene->loadingPopup());
  EXPECT_EQ(scene->loadingPopup()->levelData().levelNo, 5u);
}

TEST_F(GameSceneTest, TheFreeCameraSettingReachesTheCameraAndOtherListenersStay) {
  int others = 0;
  auto id = Globals::getInstance().addEventListener(Globals::FREE_CAMERA_CHANGE, [&](Event&) { ++others; });
  Globals::getInstance().setFreeCamera(false);
  show(record(2));
  startChapter();
  EXPECT_FALSE(camera()->freeCamera);
  Globals::getInstance().setFreeCamera(true);
  EXPECT_TRUE(camera()->freeCamera);
  Globals::getInstance().setFreeCamera(false);
  EXPECT_FALSE(camera()->freeCamera);
  scene->removeFromParent(true);
  scene.reset();
  Globals::getInstance().setFreeCamera(true);
  EXPECT_EQ(others, 4);
  Globals::getInstance().removeEventListener(Globals::FREE_CAMERA_CHANGE, id);
}

TEST_F(GameSceneTest, ALevelThatCannotBeLoadedEndsOnTheMessageWithMenu) {
  const std::string heroless =
      "<content><assets><textureAtlases><textureAtlas name=\"assets/worlds/desert/{0}x/desertGraphics.xml\"/>"
      "</textureAtlases></assets><scene id=\"scene1\"><layer id=\"bkgn\" rows=\"1\" cols=\"1\" width=\"32\" "
      "height=\"16\"><objects><tile id=\"t\" x=\"0\" y=\"0\" mediatorMate=\"1\"/></objects></layer></scene></content>";
  struct Case {
    const char* what;
    std::function<void(GameSceneTest&)> spoil;
  };
  // A hero off the one-tile board: the tile lookup would clamp him onto "t".
  auto heroAt = [](const char* place) {
    return "<content><assets><textureAtlases><textureAtlas name=\"assets/worlds/desert/{0}x/desertGraphics.xml\"/>"
           "</textureAtlases></assets><scene id=\"scene1\"><layer id=\"bkgn\" rows=\"1\" cols=\"1\" width=\"32\" "
           "height=\"16\"><objects><hero id=\"hero\" " +
           std::string(place) +
           " steps=\"10\" mediatorMate=\"1\"/><tile id=\"t\" x=\"0\" y=\"0\" mediatorMate=\"1\"/></objects>"
           "</layer></scene></content>";
  };
  std::vector<Case> cases = {
      {"missing", [](GameSceneTest& t) { std::filesystem::remove(t.mapPath(2)); }},
      {"corrupt", [](GameSceneTest& t) { t.writeMap(2, "<content><scene id=\"scene1\"><layer"); }},
      {"without a hero", [heroless](GameSceneTest& t) { t.writeMap(2, heroless); }},
      {"scene registry error", [](GameSceneTest& t) { t.writeMap(2, "<content><scene id=\"\"/></content>"); }},
  };
  for (const char* place : {"x=\"1\" y=\"0\"", "x=\"0\" y=\"1\"", "x=\"0\" y=\"-1\"", "x=\"-0.5\" y=\"0\"",
                            "x=\"1e12\" y=\"0\"", "x=\"nan\" y=\"0\""})
    cases.push_back({place, [level = heroAt(place)](GameSceneTest& t) { t.writeMap(2, level); }});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.spoil(*this);
    show(record(2));
    ASSERT_GE(framesUntil(GameScene::State::LoadFailed, 100), 0);
    auto panel = scene->loadFailurePanel();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->parent().get(), scene->popupsContainer().get());
    EXPECT_EQ(panel->message()->text(), LoadFailurePanel::MESSAGE);
    EXPECT_FALSE(scene->loadingPopup()->spinner()->visible());
    EXPECT_FALSE(scene->gameMediator());
    EXPECT_FALSE(scene->engineOnScene());
    EXPECT_TRUE(IsoEngine::instance()->scenes().empty());
    scene->pause();
    scene->closePopupPause();
    EXPECT_EQ(pausePopups(), 0);
    int menus = 0;
    holder->addEventListener(LoadFailurePanel::CLICK_MENU, [&](Event&) { ++menus; });
    frames(30);
    tapCentreOf(panel->menuButton());
    EXPECT_EQ(menus, 1);
    holder->removeEventListeners(LoadFailurePanel::CLICK_MENU);
    scene->removeFromParent(true);
    scene.reset();
  }
}

TEST_F(GameSceneTest, HintPopupsFreezeTheCameraCaptionsDoNotAndBothUnfreezeItWhenTheyClose) {
  show(record(2));
  startChapter();
  scene->closePopupPause();
  ASSERT_FALSE(camera()->isFrozen());
  // The HUD sits between the engine and the popups; its pause button opens the pause popup.
  ASSERT_TRUE(scene->ui());
  EXPECT_EQ(scene->getChildIndex(scene->ui().get()), 1);
  tapCentreOf(scene->ui()->pauseButton());
  ASSERT_EQ(pausePopups(), 1);
  auto pause = scene->pausePopup();

  // Hint and caption popups go under the pause popup; the hint freezes the camera.
  HintData hint;
  hint.addCopyData(0, 0, 100, 20, "hint");
  scene->gameMediator()->dispatchEventWith(GameMediator::SHOW_HINT_POPUP, false, hint);
  auto& popups = *scene->popupsContainer();
  ASSERT_EQ(popups.numChildren(), 2);
  auto hintPopup = std::dynamic_pointer_cast<PopupHint>(popups.getChildAt(0));
  ASSERT_TRUE(hintPopup);
  EXPECT_EQ(popups.getChildAt(1), pause);
  scene->closePopupPause();
  ASSERT_FALSE(camera()->isFrozen());
  scene->gameMediator()->dispatchEventWith(GameMediator::SHOW_HINT_POPUP, false, hint);
  EXPECT_TRUE(camera()->isFrozen());
  hintPopup = std::dynamic_pointer_cast<PopupHint>(popups.getChildAt(0));
  hintPopup->close();
  frames(30);  // its fade-out, then "popup back closed"
  EXPECT_TRUE(hintPopup->isDisposed());
  EXPECT_FALSE(camera()->isFrozen());

  std::vector<DescriptionData> captions{DescriptionData("first", 0, 1, "01_1")};
  scene->gameMediator()->dispatchEventWith(GameMediator::SHOW_DESCRIPTION_POPUP, false, captions);
  auto caption = std::dynamic_pointer_cast<PopupDescription>(popups.getChildAt(0));
  ASSERT_TRUE(caption);
  EXPECT_FALSE(camera()->isFrozen());
  camera()->freeze();
  frames(80);  // 1 s of captions, 0.5 s fade-out
  EXPECT_TRUE(caption->isDisposed());
  EXPECT_FALSE(camera()->isFrozen());
}

}  // namespace
}  // namespace orv::test
