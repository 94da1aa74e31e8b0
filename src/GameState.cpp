#include "GameState.h"

#include "Root.h"
#include "core/GameAssetManager.h"
#include "core/Globals.h"
#include "core/LocalStorage.h"
#include "core/SoundController.h"
#include "engine/IsoEngine.h"
#include "engine/objects/anims/RandomSource.h"
#include "input/Input.h"

namespace orv {

void resetGameState() {
  const auto& engine = IsoEngine::instance();
  engine->dispose();
  // The engine outlives every stage: it must not stay a child of one that a run left behind.
  engine->removeFromParent();
  SoundController::shutdown();
  LocalStorage::close();
  Root::resetShared();
  GameAssetManager::reset();
  Input::reset();
  resetRandomSources();
  Globals::reset();
}

}  // namespace orv
