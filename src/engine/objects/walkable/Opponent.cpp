/*
 * Makes a walker react to the hero, who is not stored but looked up among the weakly held
 * listeners each time he is needed. He therefore has to be a listener of the enemy for the
 * waiting, the step sound and the collisions to work. Waiting and collisions also ask that both
 * are in the same scene.
 */
#include "engine/objects/walkable/Opponent.h"

#include <cmath>

#include "core/SoundController.h"
#include "engine/objects/movable/MovableObject.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/scene/IsoLayer.h"
#include "engine/scene/IsoScene.h"

namespace orv {

using namespace platform;

namespace {

std::string sceneIdOf(const IsoDisplayObject& o) {
  auto l = o.layer();
  auto s = l ? l->scene() : nullptr;
  return s ? s->id() : std::string();
}

}  // namespace

Opponent::Opponent(const std::string& id, Point tileIndices, int offset, const IsoLayerPtr& layer, unsigned steps,
                   bool oneDirection, const std::string& type, bool autoUpdate_)
    : WalkableObject(id, tileIndices, offset, layer, steps, type, ""), oneDirection_(oneDirection) {
  autoUpdate = autoUpdate_;
  canSendToMediator_ = false;
}

void Opponent::changeDirection() { directionMoving_ = directionMoving_ == FORWARD ? BACKWARD : FORWARD; }

std::optional<double> Opponent::stepSoundVolume(double distance) {
  if (!std::isfinite(distance) || distance < 0 || distance >= SOUND_RANGE) return std::nullopt;
  // Caps the volume and keeps a distance of 0 out of the division. Beyond it, 4 tiles give 0.25
  // and 5 give 0.2.
  if (distance <= 1) return 1.0;
  return 10.0 / distance / 10.0;
}

HeroPtr Opponent::heroRef() const {
  // A listener that no longer exists locks to null, fails the cast and is passed over.
  for (auto it = listeners_arr_.rbegin(); it != listeners_arr_.rend(); ++it)
    if (auto hero = std::dynamic_pointer_cast<Hero>(it->lock())) return hero;
  return nullptr;
}

bool Opponent::heroInMyScene(const Hero& hero) const { return sceneIdOf(hero) == sceneIdOf(*this); }

void Opponent::nextStep() {
  auto keep = selfWalker();
  // The hero stands (or last stood) where this enemy is headed: it goes back and waits.
  if (auto hero = heroRef(); hero && heroInMyScene(*hero) && hero->lastTileIndices() == nextTileIndices_) {
    // The call is virtual: OpponentPointToPoint overrides it to restore its path index and set a
    // timed retry, which is what gets a waiting enemy moving again.
    stop();
    return;
  }
  WalkableObject::nextStep();
}

void Opponent::startWalking() {
  auto keep = selfWalker();
  // Without the hero among its listeners the enemy walks in silence.
  if (auto hero = heroRef()) {
    // Straight-line distance: a hero 3 tiles away on one axis and 4 on the other is at 5.
    const Point v = hero->tileIndices() - tileIndices_;
    if (auto volume = stepSoundVolume(std::hypot(v.x, v.y))) SoundController::soundsFX().play("sEnemySteps", *volume);
  }
  WalkableObject::startWalking();
}

void Opponent::checkCollisionWithOtherWalkable() {
  auto keep = selfWalker();
  // Every match counts, the hero's and then each dragged tile's.
  if (auto hero = heroRef(); hero && heroInMyScene(*hero) &&
                             (hero->lastTileIndices() == nextTileIndices_ || hero->tileIndices() == tileIndices_))
    collision(hero);
  const std::string myScene = sceneIdOf(*this);
  for (auto& listener : listeners()) {
    // An earlier collision in this loop may have disposed the enemy.
    if (isDisposed()) return;
    auto dragged = std::dynamic_pointer_cast<MovableObject>(listener);
    if (dragged && sceneIdOf(*dragged) == myScene && dragged->tileIndices() == nextTileIndices_) collision(dragged);
  }
}

}  // namespace orv
