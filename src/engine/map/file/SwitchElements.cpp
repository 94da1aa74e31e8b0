// Level-file elements: Switches, teleports, hints, the crystal and enemies.
#include "engine/map/file/ElementBuilders.h"

namespace orv::elements {

void addSwitchKinds(Table& t) { (void)t; }

}  // namespace orv::elements
