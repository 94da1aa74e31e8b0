// Level-file elements: Tile variants, traps and decorations.
#include "engine/map/file/ElementBuilders.h"

namespace orv::elements {

void addTileVariantKinds(Table& t) { (void)t; }

}  // namespace orv::elements
