#pragma once
// Bells and masks answer only the floor switch and the classes derived from it, not a meteor's
// message of the same order.
#include "GameFwd.h"

namespace orv {

bool isFloorSwitch(const IsoDisplayObject* sender);

}  // namespace orv
