#pragma once
// The element kinds of the level files, in the order a layer builds them: the one list of them.
// A new kind is its name here (its place in the order decides which of two objects an id names
// when both claim it), its builder in a family file (ElementBuilders.h), its class and its case in
// tests/src/engine/map/file/EveryKindTest.cpp; the tests check the fuzz dictionary and the shipped
// chapters against this list.
#include <array>

namespace orv {

inline constexpr auto ELEMENT_KINDS = std::to_array<const char*>({
    "hero",
    "tile",
    "meteor",
    "totemTile",
    "trigger",
    "tileTwoStates",
    "isoDisplayObject",
    "oponentPointToPoint",
    "switchTile",
    "switchType1",
    "switchEnergy",
    "switchMask",
    "tileMask",
    "energyLoader",
    "switchHint",
    "streetLamp",
    "bell",
    "smallBell",
    "soundMaster",
    "energySource",
    "mask",
    "superObjectType1",
    "sun",
    "totem",
    "totemForMasks",
    "planet",
    "intervalTrap",
    "crystals",
    "platformVertical",
    "platformHorizontal",
    "platformManual",
    "platformManualTypeB",
    "manualLockingTile",
    "destructibleTile",
    "destructibleTileType2",
    "teleport",
    "crystal",
    "backgroundAnimation",
    "breakableElements",
});

}  // namespace orv
