/*
 * Chooses at compile time: where the Switch header exists, the sender's run-time type decides;
 * otherwise no sender counts as a switch.
 */
#include "engine/objects/superObjects/FloorSwitchTest.h"

#if __has_include("engine/objects/switches/Switch.h")
#include "engine/objects/switches/Switch.h"
#define ORV_HAS_FLOOR_SWITCH 1
#endif

namespace orv {

bool isFloorSwitch(const IsoDisplayObject* sender) {
#ifdef ORV_HAS_FLOOR_SWITCH
  return dynamic_cast<const Switch*>(sender) != nullptr;
#else
  (void)sender;
  return false;
#endif
}

}  // namespace orv
