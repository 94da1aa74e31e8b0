/*
 * Judges the sender by its run-time type; a null sender gives false.
 */
#include "engine/objects/superObjects/IsFloorSwitch.h"

#include "engine/objects/switches/Switch.h"

namespace orv {

bool isFloorSwitch(const IsoDisplayObject* sender) { return dynamic_cast<const Switch*>(sender) != nullptr; }

}  // namespace orv
