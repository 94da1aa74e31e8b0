#include "view/scenes/gameScene/mediator/GameMediator.h"

#include <algorithm>
#include <cmath>

#include "core/Globals.h"
#include "core/SoundController.h"
#include "engine/IsoCamera.h"
#include "engine/IsoEngine.h"
#include "engine/consts/GameObjectType.h"
#include "engine/consts/GameObjectsName.h"
#include "engine/consts/LayerName.h"
#include "engine/consts/SceneName.h"
#include "engine/objects/primitives/IsoDisplayObject.h"
#include "engine/objects/superObjects/Meteor.h"
#include "engine/objects/superObjects/Trigger.h"
#include "engine/objects/switches/SwitchHint.h"
#include "engine/objects/tiles/Tile.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/objects/walkable/WalkableObject.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"
#include "platform/clock/Timers.h"
#include "platform/core/Numbers.h"
#include "platform/core/WeakRefs.h"

namespace orv {

using namespace platform;

namespace {

// The centre cell of tile indices on the doubled grid.
Point centreCell(const Point& tileIndices) {
  // Tile (3, 4) has its centre at cell (6, 8). The conversion to a whole number comes before the
  // doubling, so the result is an even cell even for fractional indices.
  return {static_cast<double>(num::toInt32(tileIndices.x)) * 2, static_cast<double>(num::toInt32(tileIndices.y)) * 2};
}

// Erases the given object and, in the same pass, the entries whose object no longer exists, so
// dead references are purged at each removal.
template <class List>
void eraseObject(List& list, const IsoDisplayObject* o) {
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const auto& w) {
                              auto p = w.lock();
                              return !p || p.get() == o;
                            }),
             list.end());
}

}  // namespace

GameMediator::GameMediator() {
  const auto& engine = IsoEngine::instance();
  isoEngine_ = engine;
  // The engine keeps its path list across chapters; a path left from the last one would walk
  // this chapter's hero on its first standing report.
  engine->pathArr().clear();
  // The engine outlives every mediator: the listener goes with this one.
  engine->addEventListener(
      IsoEngine::PATH_FOUND, [this](Event&) { pathFoundHandler(); }, this);
}

GameMediator::~GameMediator() { Timers::instance().clearTimeoutsOf(this); }

// Orders whose sender kind is not built yet are listed with no handler; each lands as one line
// with its sender class.
const std::map<std::string_view, GameMediator::Handler, std::less<>>& GameMediator::orderTable() {
  // Built on the first call and shared by all mediators. The keys are views that do not own their
  // text, so a new entry needs a constant that outlives the table.
  static const std::map<std::string_view, Handler, std::less<>> table{
      {"flash screen", &GameMediator::flashScreen},
      {Tile::CHANGE_ARRAY_COLLISION, &GameMediator::changeArrayCollision},
      {Hero::CLEAR_PATH, &GameMediator::clearPathOrder},
      {Tile::MAKE_PATH, &GameMediator::makePathOrder},
      {"energy loader - fill energy", &GameMediator::fillEnergy},
      {"energy loader - unfill energy", &GameMediator::unfillEnergy},
      {"platfromManualTypeB - CHANGE_HERO_STATE", &GameMediator::changeHeroState},
      {IsoCamera::MOVE_AND_BACK, &GameMediator::cameraMoveToPointAndBack},
      {IsoCamera::MOVE_TO_POINT, &GameMediator::cameraMoveToPoint},
      {Trigger::SHOW_MARKERS, &GameMediator::triggerShowMarkers},
      {Trigger::SHOW_DESCRIPTIONS, &GameMediator::triggerShowDescriptions},
      {"trigger - hide markers", &GameMediator::hideMarkers},
      {SwitchHint::SHOW_HINT, &GameMediator::showHintOrder},
      {Meteor::CHECK_POSSIBILITY_TO_FALL_DOWN, &GameMediator::meteorCheckFall},
      {"teleport - swap scene", &GameMediator::swapScene},
      {"platfrom changed state", &GameMediator::platformChangedState},
      {WalkableObject::CHANGE_STATE, &GameMediator::walkableChangedState},
      {"crystal pick crystal", &GameMediator::pickCrystal},
      {IsoDisplayObject::REMOVE_LISTENER, &GameMediator::removeListenerOrder},
  };
  return table;
}

void GameMediator::recive(const std::string& id, Message& msg) {
  if (isStoped_) return;
  // A handler may lead to the last outside reference being released; this one keeps the mediator
  // alive until the call returns.
  auto keep = sharedSelf(this);
  auto sender = getMate(id);
  // A dropped mate that still sends is not heard.
  if (!sender) return;
  // The cast gives null when no mate has that name or when it is not a Hero, and the handlers then
  // work without a hero.
  hero_ = std::dynamic_pointer_cast<Hero>(getMate(std::string(GameObjectsName::HERO)));
  auto hero = this->hero();

  // A message may carry a hero animation with or without an order. It is skipped while the hero
  // walks, so it cannot replace the animation of a step under way.
  if (auto heroState = msg.getString(msgkey::heroState);
      heroState && !heroState->empty() && hero && hero->state() != WalkableObject::WALKING)
    hero->gotoAndPlay(*heroState);

  auto order = msg.getString(msgkey::order);
  if (!order) return;
  const auto& table = orderTable();
  auto it = table.find(*order);
  // An order that is not in the table, or is listed with a null handler, is ignored silently.
  if (it == table.end() || !it->second) return;
  // The order refers to id and msg without copying them, so it is valid only during this call. A
  // handler that sets a timer must copy what it needs later.
  Order o{id, msg, sender};
  (this->*(it->second))(o);
}

// ---- mates ---------------------------------------------------------------------------------

void GameMediator::addMate(const IsoDisplayObjectPtr& mate) {
  if (!mate) return;
  // Traps and opponents are kept twice: by id in the dict and in order of arrival in the list. A
  // second mate with the same id replaces the first in the dict, while the list holds both.
  if (mate->type() == GameObjectType::TRAP) {
    traps_dict_[mate->id()] = mate;
    traps_arr_.push_back(mate);
  } else if (mate->type() == GameObjectType::OPPONENT) {
    opponents_dict_[mate->id()] = mate;
    opponents_arr_.push_back(mate);
  }
  Mediator::addMate(mate);
}

void GameMediator::removeMate(const IsoDisplayObject* mate) {
  if (!mate) return;
  auto dropFrom = [&](auto& dict, auto& list) {
    auto it = dict.find(mate->id());
    // The id may meanwhile belong to a newer mate, so the entry goes only if it still points at
    // this very object.
    if (it != dict.end() && it->second.lock().get() == mate) dict.erase(it);
    eraseObject(list, mate);
  };
  // Both groups are tried whatever the mate's type is; a group that does not hold it loses nothing
  // but dead entries.
  dropFrom(traps_dict_, traps_arr_);
  dropFrom(opponents_dict_, opponents_arr_);
  Mediator::removeMate(mate);
}

// These four add no sorting of their own: addMate goes by the object's type, so an object given to
// addTrap whose type is not TRAP does not join the traps.
void GameMediator::addTrap(const IsoDisplayObjectPtr& mate) { addMate(mate); }
void GameMediator::removeTrap(const IsoDisplayObject* mate) { removeMate(mate); }
void GameMediator::addOpponent(const IsoDisplayObjectPtr& mate) { addMate(mate); }
void GameMediator::removeOpponent(const IsoDisplayObject* mate) { removeMate(mate); }

void GameMediator::addListenerToTraps(const IsoDisplayObjectPtr& object) {
  // The loop runs over a separate list of strong references, so it is not disturbed if addListener
  // leads to a change in traps_arr_.
  for (auto& t : lockAll(traps_arr_)) t->addListener(object);
}

void GameMediator::addListenerToOpponents(const IsoDisplayObjectPtr& object) {
  for (auto& t : lockAll(opponents_arr_)) t->addListener(object);
}

std::vector<IsoDisplayObjectPtr> GameMediator::traps_arr() const { return lockAll(traps_arr_); }
std::vector<IsoDisplayObjectPtr> GameMediator::opponents_arr() const { return lockAll(opponents_arr_); }
std::vector<TilePtr> GameMediator::markers() const { return lockAll(markers_arr_); }

void GameMediator::dispose() {
  removeOwnedListeners();
  // Every timer of the rules (both steps of a swap, the end of a crystal pick, a deferred
  // removal), not only the ids kept.
  Timers::instance().clearTimeoutsOf(this);
  traps_dict_.clear();
  traps_arr_.clear();
  opponents_dict_.clear();
  opponents_arr_.clear();
  markers_arr_.clear();
  hero_.reset();
  makePathDestTile_.reset();
  Mediator::dispose();
}

// ---- helpers -------------------------------------------------------------------------------

IsoScenePtr GameMediator::activeScene() const {
  auto engine = isoEngine_.lock();
  return engine ? engine->activeScene() : nullptr;
}

IsoLayerPtr GameMediator::activeLayer() const {
  auto scene = activeScene();
  return scene ? scene->getLayerById(std::string(LayerName::OBJECTS)) : nullptr;
}

// Makes no call to the hero: a step under way is left to end, and the next standing report finds
// the list empty, so autoControllerHandler takes no further step.
void GameMediator::clearPath() {
  auto engine = isoEngine_.lock();
  if (!engine) return;
  // Without a "bkgn" layer there are no dots to hide, but the path still goes.
  auto layer = activeLayer();
  engine->clearPathAndHideDots(layer ? layer->tilesArr() : std::vector<IsoDisplayObjectPtr>{});
}

void GameMediator::overwriteCells(IsoScene& scene, Point tileIndices, const MaskDirection& mask) {
  // Negative or NaN indices must not wrap into some other cell; the grid itself skips a centre
  // outside it.
  if (!std::isfinite(tileIndices.x) || !std::isfinite(tileIndices.y)) return;
  const std::int32_t x = num::toInt32(tileIndices.x);
  const std::int32_t y = num::toInt32(tileIndices.y);
  // The sign is tested while the value is still signed; cast to a 32-bit unsigned, -1 would become
  // 4294967295.
  if (x < 0 || y < 0) return;
  scene.overwriteCollisionArrayByMaskDirections(static_cast<unsigned>(x), static_cast<unsigned>(y), mask);
}

// Both ends are given as centre cells: from tile (1, 2) to tile (4, 2) the engine is asked for (2,
// 4) to (8, 4). Nothing is returned; callers look at pathArr, and the PATH_FOUND event leads to
// pathFoundHandler.
void GameMediator::requestPathTo(const Tile& destination) {
  auto engine = isoEngine_.lock();
  auto hero = this->hero();
  if (!engine || !hero) return;
  engine->makePath(centreCell(hero->tileIndices()), centreCell(destination.tileIndices()));
}

void GameMediator::stopHeroForTutorial() {
  // The path goes before the hero is stopped: if stopping leads to a standing report, steps left
  // in the list would set the hero walking again.
  clearPath();
  auto engine = isoEngine_.lock();
  if (auto scene = activeScene(); engine && scene) engine->updateCollisionMapForPathFinding(scene->collisionArr());
  if (auto hero = this->hero()) hero->stop();
}

// ---- orders --------------------------------------------------------------------------------

void GameMediator::flashScreen(Order&) {
  if (auto engine = isoEngine_.lock()) engine->flash();
}

void GameMediator::changeArrayCollision(Order& o) {
  auto position = o.msg.getPoint(msgkey::position);
  auto mask = o.msg.getMask(msgkey::mask);
  // The sender's own scene, which need not be the one shown.
  auto scene = o.sender->scene();
  if (!position || !mask || !scene) return;
  overwriteCells(*scene, *position, *mask);
}

void GameMediator::clearPathOrder(Order&) {
  clearPath();
  // Also forgets a tap that waits for the current step to end; otherwise heroWalkingFinished would
  // build a new path to it.
  makePath_ = false;
}

// Sends the hero to the tile carried in the message. A hero that is not walking gets a path at
// once; for a walking one the tile is only remembered, and heroWalkingFinished asks for the path
// when the step is over.
void GameMediator::makePathOrder(Order& o) {
  auto tile = o.msg.getObjectAs<Tile>(msgkey::sender);
  auto hero = this->hero();
  auto scene = activeScene();
  auto engine = isoEngine_.lock();
  if (!tile || !hero || !scene || !engine) return;
  const Point cell = centreCell(tile->tileIndices());
  if (tile->tileIndices() == hero->tileIndices()) return;
  // Only a tile whose centre cell holds 0 can be a destination. These tests come before any
  // change, so a refused tap leaves the current walk and its dots as they were.
  if (scene->getCollisionArrayElement(num::toInt32(cell.x), num::toInt32(cell.y)) != 0) return;
  if (!scene->activeOnTouch) return;
  if (hero->state() == Hero::TELEPORTING) return;

  makePath_ = false;
  clearPath();
  makePathDestTile_ = tile;
  if (hero->state() != WalkableObject::WALKING) {
    requestPathTo(*tile);
  } else {
    if (engine->camera) engine->camera->setIsHandy(false);
    makePath_ = true;
  }
  // For a walking hero the old path has just been cleared and no new one requested, so the dot is
  // hidden here; heroWalkingFinished shows it once there is a path.
  if (!engine->pathArr().empty()) {
    if (engine->camera) engine->camera->setIsHandy(false);
    tile->showDot();
  } else {
    tile->hideDot();
  }
}

void GameMediator::fillEnergy(Order& o) {
  auto hero = this->hero();
  auto energy = o.msg.getNumber(msgkey::energy);
  // The test is for a value being present, so an energy of 0 is still passed on.
  if (hero && energy) hero->setEnergyContainer(*energy);
}

void GameMediator::unfillEnergy(Order&) {
  if (auto hero = this->hero()) hero->setEnergyContainer(Hero::NO_ENERGY);
}

void GameMediator::changeHeroState(Order& o) {
  auto hero = this->hero();
  if (!hero) return;
  // The offset from the sender to the hero picks the animation; the longer axis wins, and x wins a
  // tie. With the hero at (5, 3) and the sender at (3, 4), v is (2, -1) and the direction is "lt";
  // an offset of (0, 2) gives "rt". On the same tile the hero keeps its present face.
  const Point v = hero->tileIndices() - o.sender->tileIndices();
  std::string direction = hero->face;
  if (v.x != 0 || v.y != 0) {
    if (std::abs(v.x) >= std::abs(v.y))
      direction = v.x >= 0 ? "lt" : "rb";
    else
      direction = v.y >= 0 ? "rt" : "lb";
  }
  const bool walking = hero->state() == WalkableObject::WALKING;
  if (o.msg.isString(msgkey::state, "platfromManualTypeB - began")) {
    if (!walking) hero->gotoAndPlay("manipulation_" + direction + "_start");
    // Done for a walking hero too: it gets no animation now, but takes no further step of the old
    // path once the current one ends.
    clearPath();
  } else if (o.msg.isString(msgkey::state, "platfromManualTypeB - moved")) {
    if (!walking) hero->gotoAndPlay("manipulation_" + direction);
  } else if (o.msg.isString(msgkey::state, "platfromManualTypeB - ended")) {
    hero->gotoAndPlay("manipulation_" + hero->face + "_end");
  }
}

void GameMediator::cameraMoveToPointAndBack(Order& o) {
  auto engine = isoEngine_.lock();
  if (!engine || !engine->camera || !o.sender->cameraData()) return;
  // The camera notes where it started in the sender's record.
  CameraData data = *o.sender->cameraData();
  engine->camera->moveToPointAndBack(data);
  // Stored back because the camera was handed a copy, not the sender's own record.
  o.sender->setCameraData(data);
}

void GameMediator::cameraMoveToPoint(Order& o) {
  auto engine = isoEngine_.lock();
  if (!engine || !engine->camera || !o.sender->cameraData()) return;
  CameraData data = *o.sender->cameraData();
  engine->camera->moveToPoint(data, false);
  o.sender->setCameraData(data);
}

void GameMediator::triggerShowMarkers(Order& o) {
  // A sender that is not a Trigger, or one without data, makes the order do nothing.
  auto trigger = std::dynamic_pointer_cast<Trigger>(o.sender);
  if (trigger && trigger->triggerData) showMarkers(trigger->triggerData->markers_arr);
}

void GameMediator::triggerShowDescriptions(Order& o) {
  auto trigger = std::dynamic_pointer_cast<Trigger>(o.sender);
  if (trigger && trigger->triggerData) showDescriptions(trigger->triggerData->descriptions_arr);
}

void GameMediator::meteorCheckFall(Order& o) {
  auto meteor = std::dynamic_pointer_cast<Meteor>(o.sender);
  auto hero = this->hero();
  auto scene = activeScene();
  if (!meteor || !hero || !scene) return;
  auto heroLayer = hero->layer();
  // The tile looked up is the one under the hero, not under the meteor, in the active scene's
  // layer with the same id as the hero's. Only a "DestructibleTileType2" tile makes the meteor
  // wait; any other tile, or none, destroys it.
  auto layer = heroLayer ? scene->getLayerById(heroLayer->id()) : nullptr;
  auto under =
      layer ? layer->getTile(num::toInt32(hero->tileIndices().x), num::toInt32(hero->tileIndices().y)) : nullptr;
  if (under && under->type() == "DestructibleTileType2")
    meteor->wait();
  else
    meteor->destroy();
}

void GameMediator::hideMarkers(Order&) {
  // The list itself is kept, so markers() still returns these tiles until the next showMarkers or
  // dispose.
  for (auto& tile : lockAll(markers_arr_)) tile->hideMarker();
}

void GameMediator::showHintOrder(Order& o) {
  if (auto hint = std::dynamic_pointer_cast<SwitchHint>(o.sender)) showHintPopup(hint->hintData);
}

void GameMediator::showHintPopup(const HintData& hintData) {
  // This method is public and can be called without passing through recive, so it makes its own
  // stop test and holds its own reference during the dispatch.
  if (isStoped_) return;
  auto keep = sharedSelf(this);
  dispatchEventWith(SHOW_HINT_POPUP, false, hintData);
}

void GameMediator::showMarkers(const std::vector<MarkerData>& markers) {
  // With showHints off the hero is not stopped either. Hint popups and descriptions do not depend
  // on this switch.
  if (isStoped_ || !Globals::showHints) return;
  auto keep = sharedSelf(this);
  stopHeroForTutorial();
  markers_arr_.clear();
  auto layer = activeLayer();
  if (!layer) return;
  for (const auto& marker : markers) {
    // An id that is not in the layer, or that names something other than a Tile, is skipped and
    // the remaining markers are still shown.
    auto tile = std::dynamic_pointer_cast<Tile>(layer->getObject(marker.tileId));
    if (!tile) continue;
    markers_arr_.push_back(tile);
    tile->showMarker(marker.copy);
  }
}

void GameMediator::showDescriptions(const std::vector<DescriptionData>& descriptions) {
  if (isStoped_) return;
  auto keep = sharedSelf(this);
  // The hero is halted before the event goes out, so listeners find the path already cleared.
  stopHeroForTutorial();
  dispatchEventWith(SHOW_DESCRIPTION_POPUP, false, descriptions);
}

// Takes the hero to the other scene in two timed steps: it is hidden at once, the scenes change
// after 1000 ms, and it is shown again 880 ms later, 1880 ms after the order.
void GameMediator::swapScene(Order& o) {
  auto destPosition = o.msg.getPoint(msgkey::destPosition);
  auto hero = this->hero();
  auto engine = isoEngine_.lock();
  auto scene = activeScene();
  if (!destPosition || !hero || !engine || !scene) return;
  // Without a place to go the hero would stay hidden and teleporting for good.
  auto other = engine->getSceneById(otherSceneId(scene->id()));
  if (!other || !other->getLayerById(std::string(LayerName::OBJECTS))) return;

  hero->isTeleporting = true;
  // In this state makePathOrder refuses taps, so no new walk is requested during the swap.
  hero->setState(Hero::TELEPORTING);
  hero->setVisible(false);

  auto weak = weakSelf(this);
  // Copied because the message belongs to the sender's call, which is over when the timer fires.
  const Point dest = *destPosition;
  platform::setTimeout(
      [weak, dest] {
        auto self = weak.lock();
        if (!self) return;
        auto hero = self->hero();
        auto engine = self->isoEngine_.lock();
        auto shown = engine ? engine->activeScene() : nullptr;
        if (!hero || !engine || !shown) return;
        // The other scene as things stand now: an earlier swap may have changed the active scene
        // since this order came, and the hero must end in the scene that is shown.
        const std::string otherId = otherSceneId(shown->id());
        auto other = engine->getSceneById(otherId);
        if (!other || !other->getLayerById(std::string(LayerName::OBJECTS))) return;
        // The hero changes scene before the other scene is shown, and the height below is read
        // after both, so it comes from the tile under the hero in its new place. Without such a
        // tile it stays 0.
        engine->swapObjectBetweenScenes(hero, std::string(LayerName::OBJECTS), dest);
        engine->swapScenes(otherId);
        if (auto camera = engine->camera) {
          double h = 0;
          if (auto layer = self->activeLayer())
            if (auto tile = layer->getTile(num::toInt32(hero->tileIndices().x), num::toInt32(hero->tileIndices().y)))
              h = tile->isoPt().z;
          double lx = 0, ly = 0;
          if (auto target = camera->lookAt()) {
            lx = target->x();
            ly = target->y();
          }
          // The camera goes to the negated target position, less its offset, with twice the tile
          // height added to y. A target at (300, 200), an offset of (10, 20) and a height of 40
          // give (-310, -140).
          camera->moveTo(-lx - camera->offset().x, -ly - camera->offset().y + h * 2, 0.5);
        }
        hero->refresh();
        // This timer needs only the hero, yet it is registered under the mediator, so dispose
        // cancels it as well.
        std::weak_ptr<Hero> weakHero = hero;
        platform::setTimeout(
            [weakHero] {
              if (auto hero = weakHero.lock()) {
                hero->gotoAndPlay("stand_rb");
                hero->setVisible(true);
              }
            },
            SWAP_SHOW_HERO_MS, self.get());
        SoundController::stopVoices();
        if (auto now = engine->activeScene()) SoundController::playMusic(now->music, false);
        // Sent last, when the hero, the scene, the camera and the music have all been changed
        // over.
        self->dispatchEventWith(CLOSE_POPUPS);
      },
      SWAP_DELAY_MS, this);
}

void GameMediator::platformChangedState(Order& o) {
  auto engine = isoEngine_.lock();
  if (!engine) return;
  // The place is tested before the moving state, so a message that carries both an end place and
  // PLATFORM_MOVING counts as an arrival.
  const bool atEnd = o.msg.isString(msgkey::place, "platfrom begin") || o.msg.isString(msgkey::place, "platfrom end");
  if (atEnd || o.msg.isString(msgkey::state, "platform stop")) {
    engine->updateCollisionArraySingleObject(o.sender, num::toInt32(o.sender->isoPt().z));
  } else if (o.msg.isString(msgkey::state, WalkableObject::PLATFORM_MOVING)) {
    // Uses the platform's own scene, since a platform may be moving in the scene that is not
    // shown.
    if (auto scene = o.sender->scene()) overwriteCells(*scene, o.sender->tileIndices(), MaskDirection(1, 1, 1, 1, 0));
  }
}

void GameMediator::walkableChangedState(Order& o) {
  if (o.msg.isString(msgkey::state, WalkableObject::STANDING)) heroWalkingFinished();
}

void GameMediator::pickCrystal(Order& o) {
  auto engine = isoEngine_.lock();
  // The crystal is dropped from the mates at once; the order still holds it, so it outlives this
  // call.
  removeMate(o.sender.get());
  if (engine) {
    engine->flash();
    if (engine->camera) engine->camera->freeze();
  }
  // From here on recive drops each message, standing reports included, so the hero is given no
  // further steps. The end of the map is reported by the timer below, 2000 ms later.
  isStoped_ = true;
  auto weak = weakSelf(this);
  platform::setTimeout(
      [weak] {
        auto self = weak.lock();
        if (!self) return;
        // A swap ordered shortly before the pick still runs its timer in this interval and calls
        // moveTo after the first freeze.
        if (auto engine = self->isoEngine_.lock(); engine && engine->camera) engine->camera->freeze();
        self->dispatchEventWith(MAP_COMPLETE);
      },
      MAP_COMPLETE_DELAY_MS, this);
}

void GameMediator::removeListenerOrder(Order& o) {
  // The message is passed on whatever state it carries; only the destroyed state goes on to
  // rewrite the cells and drop the sender.
  notifyAll(o.msg);
  if (!o.msg.isString(msgkey::state, IsoDisplayObject::DESTROYED)) return;
  auto sender = o.sender;
  if (auto scene = sender->scene()) overwriteCells(*scene, sender->tileIndices(), MaskDirection(1, 1, 1, 1, 1));
  removeMate(sender.get());
  // The sender is inside its own send: it leaves its layer (and is disposed) once that call has
  // returned, so nothing of it runs on a disposed object.
  std::weak_ptr<IsoDisplayObject> weakSender = sender;
  platform::setTimeout(
      [weakSender] {
        auto s = weakSender.lock();
        if (!s) return;
        // The layer is read when the timer fires, so an object that has left its layer in the
        // meantime is left alone.
        if (auto layer = s->layer()) layer->removeObject(s, true);
      },
      0, this);
}

// ---- walking -------------------------------------------------------------------------------

void GameMediator::pathFoundHandler() {
  auto keep = sharedSelf(this);
  auto hero = this->hero();
  if (isStoped_ || !hero) return;
  // A walking hero is not started here: its standing report at the end of the step takes up the
  // path, and a move now would come in the middle of that step.
  if (hero->state() != WalkableObject::WALKING) autoControllerHandler();
}

void GameMediator::heroWalkingFinished() {
  auto engine = isoEngine_.lock();
  if (makePath_ && engine) {
    clearPath();
    // The tapped tile may have been destroyed during the step; then the old path is simply gone
    // and the hero stays where it is.
    if (auto dest = makePathDestTile_.lock()) {
      requestPathTo(*dest);
      if (!engine->pathArr().empty()) dest->showDot();
    }
  }
  // Reset even if the destination was gone or no path was found, so a remembered tap is tried only
  // once.
  makePath_ = false;
  autoControllerHandler();
}

// Takes one step of the path per call. With the hero at (2, 3) and the path (2, 3), (3, 3), (3,
// 4), the first entry is dropped and the difference (1, 0) gives "right". The next call, from (3,
// 3), drops that entry and gives "down".
void GameMediator::autoControllerHandler() {
  auto engine = isoEngine_.lock();
  auto hero = this->hero();
  if (!engine || !hero) return;
  auto& path = engine->pathArr();
  if (path.empty()) return;
  if (hero->tileIndices() == path.front()) {
    path.erase(path.begin());
    // Arrived: every dot goes.
    if (path.empty()) {
      clearPath();
      return;
    }
  }
  heroMovingCallbackFunction(directionWord(path.front() - hero->tileIndices()));
}

std::string GameMediator::otherSceneId(const std::string& sceneId) {
  return std::string(sceneId == SceneName::SCENE1 ? SceneName::SCENE2 : SceneName::SCENE1);
}

std::string GameMediator::directionWord(Point d) {
  // A vertical difference overrides a horizontal one.
  std::string word = "null";
  // Only a difference of exactly one tile counts: (2, 0) gives "null", while the diagonal (1, 1)
  // gives "down".
  if (d.x == -1) word = "left";
  if (d.x == 1) word = "right";
  if (d.y == 1) word = "down";
  if (d.y == -1) word = "up";
  return word;
}

void GameMediator::heroMovingCallbackFunction(const std::string& direction) {
  auto hero = this->hero();
  if (!hero) return;
  // The inverse of directionWord, with y growing downwards; a word that is not listed leaves the
  // step at (0, 0).
  Point step{0, 0};
  if (direction == "left")
    step = {-1, 0};
  else if (direction == "right")
    step = {1, 0};
  else if (direction == "up")
    step = {0, -1};
  else if (direction == "down")
    step = {0, 1};
  // "null": a step in place, which reports standing again once done.
  hero->move(step);
}

}  // namespace orv
