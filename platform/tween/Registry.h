#pragma once
// Internal: the running set of the tweening library, shared by its translation units.
#include <memory>

#include "platform/PlatformFwd.h"
#include "platform/tween/Motion.h"

namespace orv::platform::tween {

// Puts `p` into the running set (it runs from the next advanceAll).
void registerPlayable(const PlayablePtr& p);
// A tween that starts takes its properties from the target's other running tweens.
void overwriteFor(const Motion& started);

}  // namespace orv::platform::tween
