#pragma once
// The element kinds of the level reader, by family. Each family fills its own entries of the
// reader's builder table, so the families grow apart from one another and from the reader.
#include "engine/map/file/IsoMapCreatorFromXML.h"

namespace orv::elements {

using Table = IsoMapCreatorFromXML::BuilderTable;

// Sets the builder of the kind named `kind` (a name of IsoMapCreatorFromXML::kindOrder()).
void set(Table& t, const char* kind, IsoMapCreatorFromXML::Builder b);

// The hero, the floor tile and the plain placed object.
void addPlainKinds(Table& t);
// Switches, teleports, hints, the crystal and enemies.
void addSwitchKinds(Table& t);
// Two-state tiles, mask tiles, crystal formations, traps, collapsing tiles and decorations.
void addTileVariantKinds(Table& t);
// Timed, dragged and totem platforms and locking tiles.
void addPlatformKinds(Table& t);
// Sky objects, totems, bells, the sound board, triggers, masks and energy sources.
void addPuzzleObjectKinds(Table& t);

}  // namespace orv::elements
