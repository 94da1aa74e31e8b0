// Level-file elements: Platforms and locking tiles.
#include "engine/map/file/ElementBuilders.h"

namespace orv::elements {

void addPlatformKinds(Table& t) { (void)t; }

}  // namespace orv::elements
