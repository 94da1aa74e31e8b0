// Start-up on the generated pack, scene switching order, life cycle and the back key.
#include <algorithm>

#include "Orrinvale.h"
#include "core/LevelsData.h"
#include "platform/clock/FrameClock.h"
#include "platform/runtime/Runtime.h"
#include "support/CleanRun.h"
#include "support/GameFixture.h"
#include "utils/ProgressBar.h"
#include "view/scenes/AbstractScene.h"
#include "view/scenes/MovieScene.h"
#include "view/scenes/menuScene/MenuScene.h"

namespace orv::test {
namespace {

using namespace platform;

// A scene that writes what happens to it into a shared log.
struct LogScene : AbstractScene {
  LogScene(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
  void init(Event* e) override {
    log->push_back(name + " init");
    AbstractScene::init(e);
  }
  void stage_removedFromStageHandler(Event* e) override {
    // What is still running when the clean-up begins.
    log->push_back(name + " cleanup clock=" + std::to_string(FrameClock::main().size()) +
                   " tweens=" + std::to_string(tween::activeCount()));
    AbstractScene::stage_removedFromStageHandler(e);
  }
  void onDeactivate() override { log->push_back(name + " pause"); }
  void onBackKey() override { log->push_back(name + " back"); }
  std::string name;
  std::vector<std::string>* log;
};

class RootFixture : public GameFixture {
 protected:
  // Launches the game and runs frames until setup is done (at most 5 s of frames).
  int launchUntilSetUp() {
    game = std::make_unique<Orrinvale>(*app);
    for (int i = 1; i <= 250; ++i) {
      app->step(0.02, false);
      if (game->root()->isSetUp()) return i;
    }
    return -1;
  }
  void installFactories() {
    auto& f = Root::sceneFactories();
    f.menu = [this] { return make<LogScene>("menu" + std::to_string(++made), &log); };
    f.movie = [this](const std::string& path) { return make<LogScene>("movie " + path, &log); };
    f.game = [this](const LevelData& d) { return make<LogScene>("game " + std::to_string(d.levelNo), &log); };
  }
  std::vector<std::string> log;
  int made = 0;
};

TEST_F(RootFixture, StartPlacesRootSplashAndBarOn480x800) {
  game = std::make_unique<Orrinvale>(*app);
  auto& root = *game->root();
  EXPECT_DOUBLE_EQ(Globals::scaleFactor(), 0.4);
  EXPECT_DOUBLE_EQ(root.x(), 240);
  EXPECT_DOUBLE_EQ(root.y(), 400);
  EXPECT_DOUBLE_EQ(root.scale(), 0.4);
  ASSERT_TRUE(root.clipRect());
  EXPECT_DOUBLE_EQ(root.clipRect()->x, -600);
  EXPECT_DOUBLE_EQ(root.clipRect()->y, -1000);
  EXPECT_DOUBLE_EQ(root.clipRect()->width, 1200);
  EXPECT_DOUBLE_EQ(root.clipRect()->height, 2000);
  ASSERT_TRUE(root.progressBar());
  EXPECT_DOUBLE_EQ(root.progressBar()->x(), -240);
  EXPECT_DOUBLE_EQ(root.progressBar()->y(), 142);
  ASSERT_TRUE(root.splash());
  EXPECT_DOUBLE_EQ(root.splash()->width(), 1200);  // the design area at the factor 2
  EXPECT_DOUBLE_EQ(root.splash()->x(), -600);
  EXPECT_TRUE(app->keepAwake());
}

TEST_F(RootFixture, FirstLaunchShowsTheIntroThenTheSecondGoesToTheMenu) {
  installFactories();
  int frame = launchUntilSetUp();
  ASSERT_GT(frame, 0) << "setup never ran";
  // 0.15 s after the queue completed: at least 8 frames of 20 ms.
  EXPECT_GE(frame, 8);
  auto& root = *game->root();
  EXPECT_FALSE(root.progressBar());
  EXPECT_FALSE(root.splash());
  EXPECT_EQ(log, std::vector<std::string>{"movie assets/movies/intro.mp4 init"});
  EXPECT_FALSE(LocalStorage::firstRun());
  EXPECT_EQ(LevelsData::menuComponentsData_arr().size(), 15u);
  EXPECT_TRUE(SoundController::music().hasSound("music1"));

  game.reset();
  log.clear();
  ASSERT_GT(launchUntilSetUp(), 0);
  EXPECT_EQ(log, std::vector<std::string>{"menu1 init"});
}

TEST_F(RootFixture, WithoutFactoriesTheStartUpShowsTheGamesOwnScenes) {
  ASSERT_GT(launchUntilSetUp(), 0);
  auto movie = std::dynamic_pointer_cast<MovieScene>(Root::activeScene());
  ASSERT_TRUE(movie);
  EXPECT_EQ(movie->path(), Root::INTRO_MOVIE);
  EXPECT_EQ(movie->parent(), game->root()->sceneContainer());
  game->root()->showMenuScene();
  EXPECT_TRUE(std::dynamic_pointer_cast<MenuScene>(Root::activeScene()));
}

TEST_F(RootFixture, NotTheFirstRunTheStartUpEndsOnTheMenu) {
  LocalStorage::init();
  LocalStorage::setFirstRun(false);
  ASSERT_GT(launchUntilSetUp(), 0);
  auto scene = std::dynamic_pointer_cast<MenuScene>(Root::activeScene());
  ASSERT_TRUE(scene);
  EXPECT_EQ(scene->cards().size(), 19u);
  EXPECT_EQ(scene->parent(), game->root()->sceneContainer());
}

// The first run plays the generated intro in a movie screen; its end leads to the menu, and the
// next launch goes straight there.
TEST_F(RootFixture, FirstRunPlaysTheIntroMovieThenShowsTheMenusPlace) {
  ASSERT_GT(launchUntilSetUp(), 0);
  auto movie = std::dynamic_pointer_cast<MovieScene>(Root::activeScene());
  ASSERT_TRUE(movie);
  EXPECT_EQ(movie->path(), Root::INTRO_MOVIE);
  EXPECT_EQ(app->stage().color(), 0u);
  ASSERT_TRUE(movie->popup());
  frames(2);
  EXPECT_TRUE(movie->popup()->skipButton()) << "the generated intro shows its first frame";
  // The back key during the movie does nothing more than being taken.
  app->injectBackKey();
  EXPECT_TRUE(app->lastBackKeyPrevented());
  EXPECT_EQ(Root::activeScene(), movie);
  // The intro lasts 4 s.
  int n = 0;
  while (Root::activeScene() == movie && n < 400) {
    frames(1);
    ++n;
  }
  EXPECT_GT(n, 150);
  EXPECT_LT(n, 260);
  auto after = Root::activeScene();
  ASSERT_TRUE(after);
  EXPECT_FALSE(std::dynamic_pointer_cast<MovieScene>(after));
  EXPECT_TRUE(movie->isDisposed());
  frames(10);
  EXPECT_EQ(Root::activeScene(), after) << "the movie screen asked once";

  game.reset();
  ASSERT_GT(launchUntilSetUp(), 0);
  EXPECT_FALSE(std::dynamic_pointer_cast<MovieScene>(Root::activeScene()));
}

TEST_F(RootFixture, ShowSceneEmptiesClockAndEndsTweensBeforeTheOldSceneCleansUp) {
  installFactories();
  LocalStorage::init();
  LocalStorage::setFirstRun(false);
  ASSERT_GT(launchUntilSetUp(), 0);
  auto& root = *game->root();
  auto menu = Root::activeScene();
  ASSERT_TRUE(menu);
  // The old scene has clock entries and a library tween with a completion.
  auto dummy = make<Quad>(1, 1);
  menu->addChild(dummy);
  FrameClock::main().delayCall([] {}, 10);
  FrameClock::main().tween(dummy, 5)->fadeTo(0);
  bool completed = false;
  tween::MotionOptions opts;
  opts.onComplete = [&] {
    completed = true;
    log.push_back("tween completed");
  };
  tween::to(dummy, 5, {{"alpha", 0.0}}, opts);
  ASSERT_GT(FrameClock::main().size(), 0u);
  log.clear();

  // The pause popup's menu button: "popup click menu" bubbles up to Root.
  dummy->dispatchEventWith(Root::POPUP_CLICK_MENU, true);
  EXPECT_TRUE(completed);
  EXPECT_EQ(log, (std::vector<std::string>{"tween completed", "menu1 cleanup clock=0 tweens=0", "menu2 init"}));
  EXPECT_TRUE(menu->isDisposed());

  // The same scene again only empties the clock and ends the tweens.
  auto shown = Root::activeScene();
  FrameClock::main().delayCall([] {}, 10);
  log.clear();
  root.showScene(shown);
  EXPECT_EQ(FrameClock::main().size(), 0u);
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(shown->isDisposed());

  // What the new scene puts on the clock while it builds itself stays.
  struct Busy : AbstractScene {
    void init(Event* e) override {
      AbstractScene::init(e);
      FrameClock::main().delayCall([] {}, 10, this);
    }
  };
  root.showScene(make<Busy>());
  EXPECT_EQ(FrameClock::main().size(), 1u);
}

TEST_F(RootFixture, LevelClickedSwitchesOnceAndGameOverPlaysTheOutro) {
  installFactories();
  LocalStorage::init();
  LocalStorage::setFirstRun(false);
  ASSERT_GT(launchUntilSetUp(), 0);
  LevelsData::init();
  auto menu = Root::activeScene();
  LevelData pick = LevelsData::getMenuComponentData(4)->clone();
  menu->dispatchEventWith(Root::LEVEL_CLICKED, false, pick);
  auto gameScene = Root::activeScene();
  EXPECT_NE(gameScene, menu);
  menu->dispatchEventWith(Root::LEVEL_CLICKED, false, pick);  // its listeners are gone
  EXPECT_EQ(Root::activeScene(), gameScene);
  gameScene->dispatchEventWith(Root::GAME_OVER, true);
  EXPECT_EQ(log.back(), "movie assets/movies/outro.mp4 init");
  EXPECT_NE(std::find(log.begin(), log.end(), "game 5 init"), log.end());
}

TEST_F(RootFixture, DeactivationActivationAndTheBackKey) {
  installFactories();
  LocalStorage::init();
  LocalStorage::setFirstRun(false);
  ASSERT_GT(launchUntilSetUp(), 0);
  log.clear();
  SoundController::playMusic("music2");
  SoundController::soundsFX().play("sHint");

  app->injectActivation(false);
  EXPECT_EQ(log, std::vector<std::string>{"menu1 pause"});
  EXPECT_FALSE(app->isStarted());
  EXPECT_DOUBLE_EQ(app->frameRate(), 5);
  EXPECT_TRUE(SoundController::music().playingIds().empty());
  EXPECT_TRUE(SoundController::soundsFX().playingIds().empty());

  app->injectActivation(true);
  EXPECT_TRUE(app->isStarted());
  EXPECT_DOUBLE_EQ(app->frameRate(), 50);
  EXPECT_TRUE(SoundController::music().isPlaying("music2"));
  EXPECT_FALSE(SoundController::soundsFX().isPlaying("sHint"));

  log.clear();
  app->injectBackKey();
  EXPECT_TRUE(app->lastBackKeyPrevented());
  EXPECT_EQ(log, std::vector<std::string>{"menu1 back"});
}

TEST_F(RootFixture, BackKeyAndDeactivationBeforeSetupAreHarmless) {
  game = std::make_unique<Orrinvale>(*app);
  app->injectBackKey();
  EXPECT_TRUE(app->lastBackKeyPrevented());
  app->injectActivation(false);
  frames(20);  // stopped: no loading, no setup
  EXPECT_FALSE(game->root()->isSetUp());
  app->injectActivation(true);
  for (int i = 0; i < 100 && !game->root()->isSetUp(); ++i) frames(1);
  EXPECT_TRUE(game->root()->isSetUp());
}

TEST_F(RootFixture, GameDestroyedBetweenTheLastReportAndSetupRunsNoSetup) {
  // The queue has reported 1; setup is 0.15 s away on the process-wide frame clock.
  game = std::make_unique<Orrinvale>(*app);
  for (int i = 0; i < 250; ++i) {
    app->step(0.02, false);
    auto& bar = game->root()->progressBar();
    if (bar && bar->ratio() >= 1) break;
  }
  ASSERT_TRUE(game->root()->progressBar());
  ASSERT_GE(game->root()->progressBar()->ratio(), 1);
  ASSERT_FALSE(game->root()->isSetUp());
  std::weak_ptr<Root> root = game->root();
  game.reset();
  EXPECT_TRUE(root.expired());
  frames(20);  // the pending setup must not run on the freed Root
  EXPECT_EQ(Root::activeScene(), nullptr);
}

// Root's listeners on the application and the stage belong to it: the game gone, none is left
// there, and what the application raises afterwards reaches nothing.
TEST_F(RootFixture, TheGameGoneLeavesNoListenerOnTheApplicationOrTheStage) {
  installFactories();
  LocalStorage::init();
  LocalStorage::setFirstRun(false);
  ASSERT_GT(launchUntilSetUp(), 0);
  EXPECT_TRUE(app->hasEventListener(Event::ACTIVATE));
  EXPECT_TRUE(app->stage().hasEventListener(Event::KEY_DOWN));
  game.reset();
  for (const char* type : {Event::ACTIVATE, Event::DEACTIVATE}) EXPECT_FALSE(app->hasEventListener(type)) << type;
  for (const char* type : {Event::KEY_DOWN, Event::RESIZE}) EXPECT_FALSE(app->stage().hasEventListener(type)) << type;
  log.clear();
  app->injectActivation(false);
  app->injectBackKey();
  EXPECT_TRUE(log.empty());
}

// The fit scale comes from the screen's pixels, so the stage must be measured in pixels too: on
// a dense screen a stage in points would show a quarter of the design area at twice the size.
TEST_F(RootFixture, TheDesignAreaFillsTheScreenAtDensityOneAndTwo) {
  for (double density : {1.0, 2.0}) {
    game.reset();
    CleanRun::reset();
    AppConfig cfg;
    cfg.headless = true;
    cfg.width = 480;
    cfg.height = 800;
    cfg.density = density;
    app = &Application::create(cfg);
    ASSERT_TRUE(app->init());
    ASSERT_GT(launchUntilSetUp(), 0) << density;
    const Stage& st = app->stage();
    EXPECT_DOUBLE_EQ(st.stageWidth(), 480) << density;
    EXPECT_DOUBLE_EQ(st.stageHeight(), 800) << density;
    // Root's clip is the part of the design area the screen shows: in stage units, the stage.
    const auto& root = game->root();
    ASSERT_TRUE(root->clipRect()) << density;
    const Rectangle clip = *root->clipRect();
    EXPECT_NEAR(root->x() + clip.x * root->scale(), 0, 1e-9) << density;
    EXPECT_NEAR(root->y() + clip.y * root->scale(), 0, 1e-9) << density;
    EXPECT_NEAR(clip.width * root->scale(), st.stageWidth(), 1e-9) << density;
    EXPECT_NEAR(clip.height * root->scale(), st.stageHeight(), 1e-9) << density;
  }
}

}  // namespace
}  // namespace orv::test
