// One element of every kind of the level files, each from a tiny document: the reader builds it
// in its place and the object that comes out is of the kind's class.
#include <typeinfo>

#include "engine/objects/anims/BackgroundAnimation.h"
#include "engine/objects/anims/BreakableElements.h"
#include "engine/objects/collected/Crystal.h"
#include "engine/objects/movable/ManualLockingTile.h"
#include "engine/objects/movable/platforms/PlatformHorizontal.h"
#include "engine/objects/movable/platforms/PlatformManual.h"
#include "engine/objects/movable/platforms/PlatformManualTypeB.h"
#include "engine/objects/movable/platforms/PlatformTotem.h"
#include "engine/objects/movable/platforms/PlatformVertical.h"
#include "engine/objects/superObjects/EnergySource.h"
#include "engine/objects/superObjects/Mask.h"
#include "engine/objects/superObjects/Meteor.h"
#include "engine/objects/superObjects/Moon.h"
#include "engine/objects/superObjects/Planet.h"
#include "engine/objects/superObjects/StreetLamp.h"
#include "engine/objects/superObjects/Sun.h"
#include "engine/objects/superObjects/Trigger.h"
#include "engine/objects/superObjects/bellAndMasterSound/Bell.h"
#include "engine/objects/superObjects/bellAndMasterSound/SmallBell.h"
#include "engine/objects/superObjects/bellAndMasterSound/SoundMaster.h"
#include "engine/objects/superObjects/totem/Totem.h"
#include "engine/objects/superObjects/totem/TotemForMasks.h"
#include "engine/objects/switches/Switch.h"
#include "engine/objects/switches/SwitchEnergy.h"
#include "engine/objects/switches/SwitchEnergyLoader.h"
#include "engine/objects/switches/SwitchHint.h"
#include "engine/objects/switches/SwitchMaskPlusEnergy.h"
#include "engine/objects/switches/SwitchTile.h"
#include "engine/objects/switches/Teleport.h"
#include "engine/objects/tiles/Crystals.h"
#include "engine/objects/tiles/DestructibleTile.h"
#include "engine/objects/tiles/DestructibleTileType2.h"
#include "engine/objects/tiles/Tile.h"
#include "engine/objects/tiles/TileMask.h"
#include "engine/objects/tiles/TileTwoStates.h"
#include "engine/objects/traps/TrapInterval.h"
#include "engine/objects/walkable/Hero.h"
#include "engine/objects/walkable/OpponentPointToPoint.h"
#include "support/ReaderFixture.h"

namespace orv::test {
namespace {

using R = IsoMapCreatorFromXML;
using EveryKind = ReaderFixture;

// Each row of the table pairs an element name with the class the reader must build from it and
// with whether the layer's cell index must return it. One test holds the table against the
// reader's own list of kinds, so a kind that is added, dropped or moved shows up there. The other
// turns each row into a one-element level, builds it in a new run and examines the object that
// comes out. A new kind therefore needs a row at the matching position.
struct Case {
  const char* kind;
  // The text continues an opening tag that is still unclosed, so it has to close it, at the least
  // with "/>". The hero row gives <hero id="o" x="1" y="2" steps="10"/>, while a row with
  // children, such as meteor, also brings its own end tag.
  const char* attrs;  // attributes and children beyond id="o" x="1" y="2"
  // A reference is enough, since type_info objects live until the program ends, and it is needed,
  // since they cannot be copied.
  const std::type_info& cls;
  // Whether the layer's cell index holds it.
  bool inCell;
};

// The fixed order of kinds (ElementKinds.h), each with the class it builds.
const Case cases[] = {
    {"hero", R"(steps="10"/>)", typeid(Hero), false},
    {"tile", R"(/>)", typeid(Tile), true},
    {"meteor", R"(><content offsetX="1" offsetY="2"/></meteor>)", typeid(Meteor), false},
    {"totemTile", R"(/>)", typeid(PlatformTotem), true},
    {"trigger", R"(><datas><data/></datas></trigger>)", typeid(Trigger), false},
    {"tileTwoStates", R"(/>)", typeid(TileTwoStates), true},
    {"isoDisplayObject", R"(/>)", typeid(IsoDisplayObject), false},
    {"oponentPointToPoint", R"(/>)", typeid(OpponentPointToPoint), false},
    {"switchTile", R"(/>)", typeid(SwitchTile), true},
    {"switchType1", R"(/>)", typeid(Switch), true},
    {"switchEnergy", R"(/>)", typeid(SwitchEnergy), true},
    {"switchMask", R"(/>)", typeid(SwitchMaskPlusEnergy), true},
    {"tileMask", R"(/>)", typeid(TileMask), true},
    {"energyLoader", R"(/>)", typeid(SwitchEnergyLoader), true},
    {"switchHint", R"(/>)", typeid(SwitchHint), true},
    {"streetLamp", R"(/>)", typeid(StreetLamp), false},
    {"bell", R"(/>)", typeid(Bell), false},
    {"smallBell", R"(/>)", typeid(SmallBell), false},
    {"soundMaster", R"(sounds="a,b"/>)", typeid(SoundMaster), false},
    {"energySource", R"(/>)", typeid(EnergySource), false},
    {"mask", R"(/>)", typeid(Mask), false},
    {"superObjectType1", R"(/>)", typeid(Moon), false},
    {"sun", R"(/>)", typeid(Sun), false},
    {"totem", R"(/>)", typeid(Totem), false},
    {"totemForMasks", R"(/>)", typeid(TotemForMasks), false},
    {"planet", R"(/>)", typeid(Planet), false},
    {"intervalTrap", R"(/>)", typeid(TrapInterval), true},
    {"crystals", R"(/>)", typeid(Crystals), true},
    {"platformVertical", R"(/>)", typeid(PlatformVertical), true},
    {"platformHorizontal", R"(/>)", typeid(PlatformHorizontal), true},
    {"platformManual", R"(/>)", typeid(PlatformManual), true},
    {"platformManualTypeB", R"(/>)", typeid(PlatformManualTypeB), true},
    {"manualLockingTile", R"(/>)", typeid(ManualLockingTile), false},
    {"destructibleTile", R"(/>)", typeid(DestructibleTile), true},
    {"destructibleTileType2", R"(/>)", typeid(DestructibleTileType2), true},
    {"teleport", R"(/>)", typeid(Teleport), true},
    {"crystal", R"(/>)", typeid(Crystal), false},
    {"backgroundAnimation", R"(/>)", typeid(BackgroundAnimation), false},
    {"breakableElements", R"(/>)", typeid(BreakableElements), false},
};

TEST(EveryKindTable, HasOneCaseForEachKindInTheFixedOrder) {
  const auto& order = R::kindOrder();
  // A difference in length has to stop the test here, because the loop below uses one index for
  // both lists and would run past the end of the shorter table.
  ASSERT_EQ(std::size(cases), order.size());
  // The names are compared as text, not as pointers, and the index is printed to show where the
  // two orders part.
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_STREQ(cases[i].kind, order[i]) << i;
}

TEST_F(EveryKind, EachKindBuildsItsClassInItsPlace) {
  for (const auto& c : cases) {
    // All rows use the same id and the same cell, so without a new run an object left from the row
    // before could be taken for the one just built.
    newRun();
    ASSERT_TRUE(build(level(std::string("<") + c.kind + R"( id="o" x="1" y="2" )" + c.attrs))) << c.kind;
    auto o = layer()->getObject("o");
    // The lines below dereference the object, so a null has to end the test here. As with a failed
    // build, the remaining kinds are then not tried.
    ASSERT_NE(o, nullptr) << c.kind;
    // typeid on the dereferenced pointer gives the class the object really has, and the match must
    // be exact: an object of a derived class does not pass for its base, as it would with a
    // dynamic cast.
    EXPECT_EQ(typeid(*o), c.cls) << c.kind << " built " << typeid(*o).name();
    // Column and row differ on purpose of the check: a reader that swapped x and y would give (2,
    // 1) and fail.
    EXPECT_EQ(o->tileIndices(), platform::Point(1, 2)) << c.kind;
    // The cell is asked for this very object. For the rows marked false it is enough that the cell
    // does not return it; the check does not say whether the cell is empty.
    EXPECT_EQ(layer()->getTile(1, 2) == o, c.inCell) << c.kind;
  }
}

}  // namespace
}  // namespace orv::test
