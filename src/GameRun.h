#pragma once
// The game's parts of a run (see platform/core/RunContext.h), in the order they end, all before
// the platform's: the engine first (it leaves the stage while the stage stands), then the sound
// channels (their listeners are on the globals), the open store, Root's scene factories and shown
// scene, the shared asset manager, the input registry, the random engine, and the globals.
#include <cstddef>

#include "platform/core/RunContext.h"

namespace orv {

enum class GamePart : std::size_t { Engine, Sounds, Store, Scenes, Assets, Input, Random, Globals, Count };
static_assert(static_cast<std::size_t>(GamePart::Count) <= platform::kGameRanks);

// The current run's part `p`, made on first use.
template <class T>
T& gamePart(GamePart p) {
  return platform::RunContext::current().part<T>(p);
}

}  // namespace orv
