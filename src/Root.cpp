#include "Root.h"

#include "GameRun.h"
#include "consts/EmbededParticlesAssets.h"
#include "core/Globals.h"
#include "core/LevelsData.h"
#include "core/LocalStorage.h"
#include "core/SoundController.h"
#include "platform/app/Application.h"
#include "platform/audio/SoundManager.h"
#include "platform/clock/FrameClock.h"
#include "platform/core/Log.h"
#include "platform/events/KeyboardEvent.h"
#include "platform/particles/ParticleRenderer.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweens.h"
#include "platform/video/VideoStream.h"
#include "utils/Layout.h"
#include "utils/ProgressBar.h"
#include "view/scenes/AbstractScene.h"
#include "view/scenes/MovieScene.h"
#include "view/scenes/gameScene/GameScene.h"
#include "view/scenes/menuScene/MenuScene.h"

namespace orv {

using namespace platform;

namespace {
// The run's scene factories and the scene it shows.
struct RunScenes {
  Root::SceneFactories factories;
  std::weak_ptr<AbstractScene> active;
};
RunScenes& runScenes() { return gamePart<RunScenes>(GamePart::Scenes); }
}  // namespace

AbstractScenePtr Root::activeScene() { return runScenes().active.lock(); }

Root::SceneFactories& Root::sceneFactories() { return runScenes().factories; }

namespace {

// For the diagnostic line of a scene change.
const char* sceneKind(const AbstractScene& scene) {
  if (dynamic_cast<const MenuScene*>(&scene)) return "menu";
  if (dynamic_cast<const GameScene*>(&scene)) return "game";
  if (dynamic_cast<const MovieScene*>(&scene)) return "movie";
  return "other";
}

}  // namespace

// An empty factory tests false and falls back to the game's own class. The local name `make` hides
// the function template, hence the qualified platform::make here and in the two methods below.
AbstractScenePtr Root::makeMenuScene() {
  auto& make = sceneFactories().menu;
  return make ? make() : platform::make<MenuScene>();
}

AbstractScenePtr Root::makeGameScene(const LevelData& levelData) {
  auto& make = sceneFactories().game;
  return make ? make(levelData) : platform::make<GameScene>(levelData);
}

AbstractScenePtr Root::makeMovieScene(const std::string& path) {
  auto& make = sceneFactories().movie;
  return make ? make(path) : platform::make<MovieScene>(path);
}

Root::Root() = default;

Root::~Root() { FrameClock::main().removeDelayedCallsOf(this); }

void Root::start(TexturePtr bkgnTexture, AssetManager* assets) {
  setAssets(assets);
  if (Stage* st = stage()) st->setAlpha(0.999);
  fit();

  // A missing splash becomes an empty texture, so splash_ exists either way and the layout below
  // needs no null check.
  splashTexture_ = bkgnTexture ? bkgnTexture : Texture::empty();
  splash_ = make<Image>(splashTexture_);
  splash_->setPosition(-splash_->width() / 2, -splash_->height() / 2);
  addChild(splash_);

  progressBar_ = ProgressBar::create(235 * 2, 7 * 2);
  progressBar_->setPosition(center(0, progressBar_->width() + 10), center(0, -284));
  addChild(progressBar_);

  // Loading runs in steps between frames; the mixer's reports reach the channels each frame. An
  // idle manager is not pumped: that would only read the clock.
  addEventListener(Event::ENTER_FRAME, [](Event&) {
    // Looked up anew each frame, so a manager cleared with setAssets(nullptr) is no longer pumped.
    AssetManager* a = Root::assets();
    if (a && a->isLoading()) a->pump();
    SoundManager::pumpAll();
  });
  // The first run opens on the intro movie: its decoder loads beside the assets.
  if (LocalStorage::firstRun()) VideoStream::preload();
  if (assets) {
    auto weak = weakSelf(this);
    assets->loadQueue([weak](double ratio) {
      if (auto self = weak.lock()) self->onProgress(ratio);
    });
  }
  setUpNativeAppListeners();
}

// Root's origin lies at the screen centre, and the clip rectangle is given in Root's own units,
// before scaling. With a 1600 x 1200 screen and a factor of 2 it is (-400, -300, 800, 600), which
// scaled by 2 covers the screen exactly.
void Root::fit() {
  const double g = Globals::scaleFactor();
  const double W = Globals::screenWidth(), H = Globals::screenHeight();
  setClipRect(Rectangle{-W / g / 2, -H / g / 2, W / g, H / g});
  if (Stage* st = stage())
    setPosition(st->stageWidth() / 2, st->stageHeight() / 2);
  else
    setPosition(W / 2, H / 2);
  setScale(g);
}

// The test is a negated >=, so a NaN ratio counts as unfinished too. Once setupScheduled_ is set,
// further reports only move the bar.
void Root::onProgress(double ratio) {
  if (progressBar_) progressBar_->setRatio(ratio);
  // The queue's last report is 1; a ratio a rounding step short of it still ends the start-up,
  // so the splash can never stay for good.
  if (setupScheduled_ || !(ratio >= 1 - 1e-9)) return;
  setupScheduled_ = true;
  // The clock outlives Root: the call must not reach a Root that is gone meanwhile.
  auto weak = weakSelf(this);
  FrameClock::main().delayCall(
      [weak] {
        // The strong reference lasts to the end of the call, so Root outlives whatever setup()
        // sets off and the bar can still be removed.
        auto self = weak.lock();
        if (!self) return;
        self->setup();
        if (self->progressBar_) {
          self->progressBar_->removeFromParent(true);
          self->progressBar_.reset();
        }
      },
      0.15, this);
}

void Root::setup() {
  LevelsData::init();
  EmbededParticlesAssets::init();
  SoundController::init();
  SoundController::setMuteMusic(LocalStorage::music());
  SoundController::setSoundMute(LocalStorage::sounds());
  ParticleRenderer::init(6, 500);

  addEventListener(POPUP_CLICK_MENU, [this](Event&) { showMenuScene(); });
  addEventListener(GAME_OVER, [this](Event&) { showScene(makeMovieScene(OUTRO_MOVIE)); });

  if (LocalStorage::firstRun()) {
    showScene(makeMovieScene(INTRO_MOVIE));
  } else {
    showMenuScene();
  }
  LocalStorage::setFirstRun(false);

  if (splash_) {
    splash_->removeFromParent(true);
    splash_.reset();
  }
  splashTexture_.reset();
  setUp_ = true;
  if (onSetupDone) onSetupDone();
}

void Root::showMenuScene() {
  AbstractScenePtr menu = makeMenuScene();
  AbstractScene* m = menu.get();  // the listener lives in it
  menu->addEventListener(
      LEVEL_CLICKED,
      [this, m](Event& e) {
        // A second pick from the same menu finds no listener.
        m->removeEventListeners(LEVEL_CLICKED);
        const LevelData* data = e.dataAs<LevelData>();
        if (!data) {
          platform::logWarning("Root : level clicked - no LevelData in the event");
          return;
        }
        showScene(makeGameScene(*data));
      },
      this);
  showScene(menu);
}

void Root::showScene(AbstractScenePtr scene) {
  auto keep = sharedSelf(this);
  // Purging drops Root's own tweens with everything else.
  FrameClock::main().purge();
  tween::killAll(true);
  if (!scene) scene = make<AbstractScene>();
  if (scene == lastActiveScene_) return;
  logInfo("Root : showScene - %s", sceneKind(*scene));
  // Made with the first scene (setup shows one at once).
  if (!sceneContainer_) {
    sceneContainer_ = make<AbstractSprite>();
    addChild(sceneContainer_);
  }
  if (lastActiveScene_) {
    AbstractScenePtr old = std::move(lastActiveScene_);
    sceneContainer_->removeChild(old, true);
  }
  runScenes().active = scene;
  lastActiveScene_ = scene;
  sceneContainer_->addChild(scene);
  Runtime::finishGarbageCollectionIfImminent(0.75);
  Runtime::collectGarbage();
}

void Root::setUpNativeAppListeners() {
  Application* app = Application::instance();
  if (!app) return;
  app->setKeepAwake(true);
  // Owned by Root: they go with it.
  app->addEventListener(
      Event::ACTIVATE, [this](Event&) { activate(); }, this);
  app->addEventListener(
      Event::DEACTIVATE, [this](Event&) { deactivate(); }, this);
  app->stage().addEventListener(
      Event::KEY_DOWN, [this](Event& e) { keyDown(e); }, this);
}

void Root::activate() {
  Application* app = Application::instance();
  if (app && !app->isStarted()) app->start();
  if (app) app->setFrameRate(Application::FRAME_RATE);
  SoundController::resumeAllSounds();
}

void Root::deactivate() {
  // The scene is told first, while the framework still runs and the sounds have not been stopped.
  if (auto scene = activeScene()) scene->onDeactivate();
  if (Application* app = Application::instance()) {
    app->stopFramework();
    app->setFrameRate(Application::BACKGROUND_FRAME_RATE);
  }
  SoundController::stopAllSounds();
}

void Root::keyDown(Event& e) {
  // Keys other than BACK return here with their default action untouched.
  auto* key = dynamic_cast<KeyboardEvent*>(&e);
  if (!key || key->keyCode() != KeyboardEvent::BACK) return;
  // The back key never leaves the game.
  e.preventDefault();
  if (auto scene = activeScene()) scene->onBackKey();
}

}  // namespace orv
