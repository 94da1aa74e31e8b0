// Level-file elements: Sky objects, totems, bells, triggers, masks and energy.
#include "engine/map/file/ElementBuilders.h"

namespace orv::elements {

void addPuzzleObjectKinds(Table& t) { (void)t; }

}  // namespace orv::elements
