/*
 * Runs a chapter from its optional movie to its end. Control passes along a chain of callbacks:
 * movie closed, level file loaded, textures loaded, map built, start button shown, game started.
 * These links carry the generation_ they were made in, and clear() raises that number, so a late
 * callback of a cleared chapter does nothing. Restarting and moving on both reach reload() through
 * atCleanPoint; it clears the chapter and takes the road again with the current levelData_ and
 * levelNo_. Pause and hint popups freeze the camera, and a closing popup frees it.
 */
#include "view/scenes/gameScene/GameScene.h"

#include "core/GameAssetManager.h"
#include "core/Globals.h"
#include "core/LevelsData.h"
#include "core/LocalStorage.h"
#include "core/SoundController.h"
#include "engine/IsoCamera.h"
#include "engine/IsoEngine.h"
#include "engine/consts/GameObjectsName.h"
#include "engine/consts/LayerName.h"
#include "engine/consts/SceneName.h"
#include "engine/map/IsoMap.h"
#include "engine/map/XMLLoader.h"
#include "engine/objects/primitives/IsoDisplayObject.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/clock/FrameClock.h"
#include "platform/clock/Timers.h"
#include "platform/core/Log.h"
#include "platform/display/Stage.h"
#include "platform/runtime/Runtime.h"
#include "platform/tween/Tweens.h"
#include "view/popups/PopupAbstract.h"
#include "view/popups/PopupDescription.h"
#include "view/popups/PopupHint.h"
#include "view/popups/PopupLoading.h"
#include "view/popups/PopupPause.h"
#include "view/popups/PopupVideo.h"
#include "view/scenes/gameScene/LoadFailurePanel.h"
#include "view/scenes/gameScene/UI.h"
#include "view/scenes/gameScene/mediator/GameMediator.h"

namespace orv {

using namespace platform;

// The number is read from the member because the parameter has been moved from by then; levelData_
// must therefore stay declared before levelNo_.
GameScene::GameScene(LevelData levelData) : levelData_(std::move(levelData)), levelNo_(levelData_.levelNo) {}

GameScene::~GameScene() {
  Timers::instance().clearTimeoutsOf(this);
  FrameClock::main().removeDelayedCallsOf(this);
}

std::string GameScene::levelFileName(std::uint32_t levelNo) {
  return "maps/game_level_" + std::to_string(levelNo) + ".xml";
}

// Runs fn from a zero timeout, after the current event or tween callback has returned, so fn may
// destroy the objects that callback belongs to. The call is dropped if the scene has died or been
// disposed, or if the chapter was cleared in between.
void GameScene::atCleanPoint(std::function<void(GameScene&)> fn) {
  auto weak = weakSelf(this);
  const unsigned generation = generation_;
  setTimeout(
      [weak, generation, fn = std::move(fn)] {
        auto self = weak.lock();
        if (self && !self->isDisposed() && self->generation_ == generation) fn(*self);
      },
      0, this);
}

void GameScene::init(Event* e) {
  AbstractScene::init(e);
  road();
}

// ---- the chapter road ----

void GameScene::road() {
  ++roadsStarted_;
  if (Stage* st = stage()) st->setColor(0);
  if (levelData_.moviePath) {
    state_ = State::Movie;
    // The last chapter's pictures go before the movie's decoder comes in, not after the movie.
    GameAssetManager::instance().clearAsset();
    // The chapter's pictures are decoded while the movie plays.
    GameAssetManager::instance().decodeAhead(levelFileName(levelNo_));
    moviePopup_ = make<PopupVideo>(*levelData_.moviePath);
    const unsigned generation = generation_;
    moviePopup_->addEventListener(
        PopupAbstract::CLOSE,
        [this, generation](Event&) {
          // Heard once: the popup stays on the scene until the chapter is cleared.
          if (generation_ != generation || !moviePopup_) return;
          moviePopup_.reset();
          showLoading();
        },
        this);
    addChild(moviePopup_);
    return;
  }
  showLoading();
}

void GameScene::showLoading() {
  state_ = State::Loading;
  // A container left from before goes with its popups, so the loading popup starts in an empty
  // one.
  if (popupsContainer_) popupsContainer_->removeFromParent(true);
  popupsContainer_ = make<AbstractSprite>();
  addChild(popupsContainer_);
  popupsContainer_->addChild(make<PopupLoading>(levelData_));

  loader_ = make<XMLLoader>();
  const unsigned generation = generation_;
  loader_->addEventListener(
      XMLLoader::COMPLETE, [this, generation](Event&) { levelFileLoaded(generation); }, this);
  loader_->addEventListener(
      XMLLoader::IO_ERROR,
      [this, generation](Event&) {
        if (generation_ == generation) loadFailed("the level file cannot be read or parsed");
      },
      this);
  loader_->load(levelFileName(levelNo_));
}

// The old assets are cleared before the new ones are requested. The request holds the scene only
// weakly, so a scene removed during loading can be freed.
void GameScene::levelFileLoaded(unsigned generation) {
  if (generation != generation_ || !loader_) return;
  GameAssetManager::instance().clearAsset();
  auto weak = weakSelf(this);
  GameAssetManager::instance().loadAssets(loader_->xml(), [weak, generation] {
    if (auto self = weak.lock()) self->levelTexturesLoaded(generation);
  });
}

void GameScene::levelTexturesLoaded(unsigned generation) {
  // The state is tested as well as the generation: loadFailed leaves generation_ unchanged, so
  // only the state tells that this chapter has already failed.
  if (generation != generation_ || !loader_ || state_ != State::Loading) return;
  // Memory is collected here, while the loading popup covers the wait and before the map's objects
  // are created, rather than during play.
  Runtime::finishGarbageCollectionIfImminent(0.75);
  Runtime::collectGarbage();

  gameMediator_ = make<GameMediator>();
  // Wraps a handler so that it runs only for the chapter that registered it. Handlers that need
  // data also ignore an event whose data is of another type.
  auto listen = [&](const char* type, std::function<void(GameScene&, Event&)> fn) {
    gameMediator_->addEventListener(
        type,
        [this, generation, fn](Event& ev) {
          if (generation_ == generation) fn(*this, ev);
        },
        this);
  };
  listen(GameMediator::MAP_COMPLETE, [](GameScene& s, Event&) { s.mapCompleted(); });
  listen(GameMediator::SHOW_HINT_POPUP, [](GameScene& s, Event& ev) {
    if (auto* hint = ev.dataAs<HintData>()) s.showHintPopup(*hint);
  });
  listen(GameMediator::SHOW_DESCRIPTION_POPUP, [](GameScene& s, Event& ev) {
    if (auto* list = ev.dataAs<std::vector<DescriptionData>>()) s.showDescriptionPopup(*list);
  });
  listen(GameMediator::CLOSE_POPUPS, [](GameScene& s, Event&) { s.closePopups(); });

  isoMap_ = std::make_shared<IsoMap>(gameMediator_);
  isoMap_->addEventListener(
      IsoMap::COMPLETE, [this, generation](Event&) { mapBuilt(generation); }, this);
  isoEngine_ = IsoEngine::instance();
  isoEngine_->init();
  // Set before the map is set up, so that loadFailed and clear() also dispose an engine whose
  // setup stopped halfway.
  engineBuilt_ = true;
  // The local reference keeps the XML alive for the whole setup, even if loader_ is reset
  // meanwhile.
  auto keepLoader = loader_;
  if (!isoMap_->setupMapAndMediators(keepLoader->xml(), *isoEngine_) && state_ == State::Loading)
    loadFailed("the level cannot be built");
}

void GameScene::mapBuilt(unsigned generation) {
  if (generation != generation_ || !isoEngine_) return;
  auto engine = isoEngine_;
  // The world stays hidden under the loading popup until startGame shows it.
  engine->setVisible(false);
  addChild(engine);

  auto scene = engine->setActiveScene(std::string(SceneName::SCENE1));
  auto hero = scene ? scene->getObject(std::string(GameObjectsName::HERO)) : nullptr;
  auto bkgn = scene ? scene->getLayerById(std::string(LayerName::OBJECTS)) : nullptr;
  // The tile lookup clamps to the edge, so a hero off the board must be caught first: he would
  // stand on no tile and the chapter could never be won.
  const Point at = hero ? hero->tileIndices() : Point();
  // Indices run from 0 to one less than the size: with 10 columns, x = 9 is on the board, while 10
  // and -1 are off it. A missing layer counts as off the board too.
  const bool onBoard = bkgn && at.x >= 0 && at.y >= 0 && at.x < bkgn->cols() && at.y < bkgn->rows();
  auto tile = hero && onBoard ? bkgn->getTile(static_cast<int>(at.x), static_cast<int>(at.y)) : nullptr;
  engine->setActiveScene(std::string(SceneName::SCENE1));
  if (!scene || !hero || !tile || !engine->camera) {
    loadFailed(
        "the level needs the scene \"scene1\" with the object \"hero\" "
        "on a tile of its layer \"bkgn\"");
    return;
  }

  auto camera = engine->camera;
  camera->setLookAt(hero);
  camera->setIsHandy(false);
  camera->unlock();
  camera->freeCamera = Globals::getInstance().freeCamera();
  const Point offset = camera->offset();
  // The world moves opposite to the hero to bring him into view, and the tile's height is added
  // back doubled. With the hero at (100, 60), an offset of (10, 5) and a tile z of 20, the target
  // is (-110, -25).
  camera->moveTo(-hero->x() - offset.x, -hero->y() - offset.y + tile->isoPt().z * 2);
  camera->zoomInOut(CAMERA_ZOOM, 0);
  // Frozen only after the camera has been placed; it stays so until popupClosed hears a popup
  // close.
  camera->freeze();

  engine->start();

  // The pause popup writes this setting while the chapter is running, so the camera takes the new
  // value at once. The pointers are tested because the setting can outlive the engine.
  Globals::getInstance().addEventListener(
      Globals::FREE_CAMERA_CHANGE,
      [this](Event& ev) {
        const bool* value = ev.dataAs<bool>();
        if (!value || !isoEngine_ || !isoEngine_->camera) return;
        isoEngine_->camera->freeCamera = *value;
      },
      this);

  ui_ = make<UI>();
  addChild(ui_);
  ui_->addEventListener(
      UI::CLICK_PAUSE, [this](Event&) { pause(); }, this);
  auto weak = weakSelf(this);
  // The HUD was added last and would cover the popups, so their container is moved back to the
  // top.
  if (popupsContainer_) setChildIndex(popupsContainer_, numChildren() - 1);

  // The first of two delays: the start button comes after START_BUTTON_DELAY, then the world after
  // a further WORLD_SHOW_DELAY.
  FrameClock::main().delayCall(
      [weak, generation] {
        if (auto self = weak.lock()) self->showStartButton(generation);
      },
      START_BUTTON_DELAY, this);
  state_ = State::Starting;
  SoundController::playMusic(scene->music, true);
}

void GameScene::showStartButton(unsigned generation) {
  if (generation != generation_) return;
  if (auto loading = loadingPopup()) loading->showStartButton();
  // The collision array is brought up to date while the world is still hidden, before play can
  // begin.
  if (isoEngine_) isoEngine_->updateCollisionArray();
  auto weak = weakSelf(this);
  FrameClock::main().delayCall(
      [weak, generation] {
        if (auto self = weak.lock()) self->startGame(generation);
      },
      WORLD_SHOW_DELAY, this);
}

void GameScene::startGame(unsigned generation) {
  if (generation != generation_) return;
  if (isoEngine_) isoEngine_->setVisible(true);
  auto loading = loadingPopup();
  if (loading) loading->changeBkgnAlpha(LOADING_DIM_ALPHA, LOADING_DIM_TIME);
  // Listening starts before touchActive lets the loading popup take taps; otherwise its closing
  // could be missed and the camera would stay frozen.
  addEventListener(
      PopupAbstract::CLOSE, [this](Event&) { popupClosed(); }, this);
  if (loading) loading->touchActive();
  gameStarted_ = true;
  state_ = State::Started;
  platform::logInfo("GameScene : startGame - chapter %u started", levelNo_);
}

// Only the first failure is reported; later calls return until clear() resets the state. The
// popups container is kept, since the failure panel is shown in it.
void GameScene::loadFailed(const std::string& why) {
  if (state_ == State::LoadFailed) return;
  platform::logWarning("GameScene : load - chapter %u not started: %s", levelNo_, why.c_str());
  state_ = State::LoadFailed;
  // A half-built level must not run: the rules, the map and the engine's content go.
  // The rules go with all that listens to them.
  if (gameMediator_) gameMediator_->removeEventListeners();
  if (gameMediator_) gameMediator_->dispose();
  gameMediator_.reset();
  isoMap_.reset();
  if (engineBuilt_ && isoEngine_) {
    isoEngine_->dispose();
    // The engine joins the scene only in mapBuilt, so after an earlier failure it has no place
    // here to be removed from.
    if (isoEngine_->parent().get() == this) removeChild(isoEngine_);
  }
  isoEngine_.reset();
  engineBuilt_ = false;
  if (!popupsContainer_) return;
  // Nothing loads any more: no turning spinner beside the message.
  if (auto loading = loadingPopup(); loading && loading->spinner()) loading->spinner()->setVisible(false);
  loadFailure_ = make<LoadFailurePanel>();
  popupsContainer_->addChild(loadFailure_);
}

// ---- during play ----

void GameScene::popupClosed() {
  if (isoEngine_ && isoEngine_->camera) isoEngine_->camera->unfreeze();
}

// Searches by type, so the result is null once the loading popup has left the container; callers
// must test it.
PopupLoadingPtr GameScene::loadingPopup() const {
  if (!popupsContainer_) return nullptr;
  for (auto& c : popupsContainer_->children())
    if (auto p = std::dynamic_pointer_cast<PopupLoading>(c)) return p;
  return nullptr;
}

PopupPausePtr GameScene::pausePopup() const {
  if (!popupsContainer_) return nullptr;
  for (auto& c : popupsContainer_->children())
    if (auto p = std::dynamic_pointer_cast<PopupPause>(c)) return p;
  return nullptr;
}

bool GameScene::engineOnScene() const { return isoEngine_ && isoEngine_->parent().get() == this; }

void GameScene::pause() {
  // Nothing opens before the rules exist or once they have stopped, so a finished chapter cannot
  // be paused.
  if (!gameMediator_ || gameMediator_->isStoped() || !popupsContainer_) return;
  // The loading popup is a pause popup too.
  if (pausePopup()) return;
  if (isoEngine_ && isoEngine_->camera) isoEngine_->camera->freeze();
  auto popup = make<PopupPause>(levelData_);
  const unsigned generation = generation_;
  // A shared pointer captured here would make the popup own itself through its listener, and it
  // would never be freed.
  PopupPause* raw = popup.get();  // the listener lives in it
  // The id is known only after the listener has been added, yet the listener needs it; the shared
  // box is filled in afterwards and read at the click.
  auto id = std::make_shared<ListenerId>(0);
  *id = popup->addEventListener(
      PopupPause::CLICK_RESTART,
      [this, raw, generation, id](Event&) {
        raw->removeEventListener(PopupPause::CLICK_RESTART, *id);  // a second tap restarts nothing
        if (generation_ == generation) restart();
      },
      this);
  popupsContainer_->addChild(popup);
}

// Before the start this does nothing, so the loading popup cannot be closed early. The loop walks
// a copy of the list, because closing a popup may change the container.
void GameScene::closePopupPause() {
  if (!gameStarted_ || !popupsContainer_) return;
  const auto children = popupsContainer_->children();
  for (auto& c : children)
    if (auto p = std::dynamic_pointer_cast<PopupPause>(c)) p->close();
}

void GameScene::showHintPopup(const HintData& hintData) {
  if (!popupsContainer_) return;
  if (isoEngine_ && isoEngine_->camera) isoEngine_->camera->freeze();
  // Index 0 puts the hint beneath any popup already open, such as a pause.
  popupsContainer_->addChildAt(make<PopupHint>(hintData), 0);
}

// Unlike a hint, a description leaves the camera moving.
void GameScene::showDescriptionPopup(const std::vector<DescriptionData>& descriptions) {
  if (!popupsContainer_) return;
  popupsContainer_->addChildAt(make<PopupDescription>(descriptions), 0);
}

void GameScene::closePopups() {
  if (!popupsContainer_) return;
  // This removal raises no "popup back closed", which is what unfreezes the camera after a pause
  // or hint popup: left alone the camera would stay frozen for good.
  bool froze = false;
  // The popup kinds are noted before the removal, after which the list is empty.
  for (auto& c : popupsContainer_->children())
    froze = froze || std::dynamic_pointer_cast<PopupPause>(c) || std::dynamic_pointer_cast<PopupHint>(c);
  popupsContainer_->removeChildren(0, -1, true);
  // Once the rules have stopped, the camera keeps the state they left it in.
  const bool stopped = gameMediator_ && gameMediator_->isStoped();
  if (froze && !stopped && isoEngine_ && isoEngine_->camera) isoEngine_->camera->unfreeze();
}

void GameScene::removePausePopups() {
  if (!popupsContainer_) return;
  const auto children = popupsContainer_->children();
  for (auto& c : children)
    if (std::dynamic_pointer_cast<PopupPause>(c)) c->removeFromParent(true);
}

void GameScene::mapCompleted() {
  // A pause opened before the crystal's pick would stay up over the fade; taken away without
  // "popup back closed", so the camera stays frozen as the rules left it.
  removePausePopups();
  // Progress is stored before the fade, under the number of the chapter just won, so leaving
  // during the fade does not lose it.
  LocalStorage::completeLevel(levelNo_);
  // The lookup must come before the increment. If it finds nothing, the old data stays.
  if (auto next = LevelsData::getMenuComponentData(levelNo_)) levelData_ = *next;
  ++levelNo_;
  // Chapter numbers are valid up to the size of the list: with 11 chapters, winning 10 gives 11
  // and fades on, while winning 11 gives 12 and ends the game.
  if (levelNo_ <= LevelsData::menuComponentsData_arr().size() && isoEngine_) {
    state_ = State::Fading;
    // The next chapter's pictures are decoded while the screen fades to black.
    GameAssetManager::instance().decodeAhead(levelFileName(levelNo_));
    auto cover = isoEngine_->cover(0);
    cover->setAlpha(0);
    fadeCover_ = cover;
    auto fade = FrameClock::main().tween(cover, FADE_TIME, "easeInOut");
    fade->fadeTo(1);
    auto weak = weakSelf(this);
    fade->onComplete = [weak] {
      // The teardown empties the clock that runs this tween: it waits for a clean point.
      if (auto self = weak.lock())
        self->atCleanPoint([](GameScene& s) {
          // The cover is locked before the reload, which disposes the engine it came from, and is
          // taken off only after the new road has started.
          auto cover = s.fadeCover_.lock();
          s.reload();
          if (cover) cover->removeFromParent(true);
        });
    };
    return;
  }
  state_ = State::GameOver;
  // Raised from the rules' own timer, whose mediator the shell's scene change disposes.
  atCleanPoint([](GameScene& s) { s.dispatchEventWith(GAME_OVER, true); });
}

// The request comes from a click inside the pause popup, which the reload destroys, so it waits
// for a clean point.
void GameScene::restart() {
  atCleanPoint([](GameScene& s) { s.reload(); });
}

void GameScene::reload() {
  auto keep = sharedSelf(this);
  clear();
  road();
}

// ---- teardown ----

void GameScene::clear() {
  auto keep = sharedSelf(this);
  // Raised first, so that callbacks set off by the teardown itself already count as stale.
  // levelNo_ and levelData_ are left alone: they tell the next road which chapter to load.
  ++generation_;
  // Everything this scene listens to belongs to the chapter: the rules, the map, the loader, the
  // HUD, the popups, the setting (only this scene's listener of it), its own popups' closing.
  removeOwnedListeners();

  // This empties the main clock as a whole, not just this scene's calls, so it must not run from
  // inside one of the clock's own callbacks.
  FrameClock::main().purge();
  tween::killAll(true);

  if (engineBuilt_ && isoEngine_) {
    isoEngine_->dispose();
    if (isoEngine_->parent().get() == this) removeChild(isoEngine_);
  }
  isoEngine_.reset();
  engineBuilt_ = false;

  if (gameMediator_) gameMediator_->dispose();
  gameMediator_.reset();
  isoMap_.reset();
  loader_.reset();

  // Each part is tested for null, so a chapter can be cleared at any stage, even during its movie
  // or after a failed load.
  if (ui_) ui_->removeFromParent(true);
  ui_.reset();
  if (popupsContainer_) popupsContainer_->removeFromParent(true);
  popupsContainer_.reset();
  loadFailure_.reset();
  if (moviePopup_) moviePopup_->removeFromParent(true);
  moviePopup_.reset();

  gameStarted_ = false;
  state_ = State::Idle;

  SoundController::stopVoices();
  SoundController::stopMusic(true);
}

void GameScene::stage_removedFromStageHandler(Event* e) {
  // Clearing comes before the base handler, so music, voices and pending callbacks of the chapter
  // end with the scene.
  clear();
  AbstractScene::stage_removedFromStageHandler(e);
}

}  // namespace orv
