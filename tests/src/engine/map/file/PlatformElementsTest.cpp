// The level reader's platform kinds: attributes and their conversions, content, groups, the
// cell index, and the place of the kinds in the fixed order.
#include "engine/objects/movable/ManualLockingTile.h"
#include "engine/objects/movable/platforms/PlatformHorizontal.h"
#include "engine/objects/movable/platforms/PlatformManual.h"
#include "engine/objects/movable/platforms/PlatformManualTypeB.h"
#include "engine/objects/movable/platforms/PlatformTotem.h"
#include "engine/objects/movable/platforms/PlatformVertical.h"
#include "engine/objects/tiles/Tile.h"
#include "support/ReaderFixture.h"
#include "view/misc/MovieClipExtended.h"

using namespace orv;
using orv::platform::Point;

namespace {

// Adds two lookups to the shared reader fixture. Both read what the last build left in the engine,
// so a test calls them after its build has succeeded.
class PlatformElementsTest : public test::ReaderFixture {
 protected:
  // Null stands for three cases: no layer, no object of that id, or an object of another class.
  // One ASSERT_NE on the result thus proves that the element was built and that it became the
  // expected class.
  template <class T>
  std::shared_ptr<T> object(const std::string& id) {
    // After a build that made no layer this turns the lookup into null, so the test fails on its
    // own check instead of crashing here.
    auto l = layer();
    return l ? std::dynamic_pointer_cast<T>(l->getObject(id)) : nullptr;
  }
  // Gives the ids in the order the group holds them, and an empty list for a group the scene does
  // not know. It uses scene1 unchecked, so scene1 must have been built.
  std::vector<std::string> group(const std::string& name) {
    std::vector<std::string> ids;
    if (auto g = engine().getSceneById("scene1")->getObjectsFromGroup(name))
      for (auto& o : *g) ids.push_back(o->id());
    return ids;
  }
};

}  // namespace

TEST_F(PlatformElementsTest, LiftReadsSecondsAsMillisecondsAndStartsHiddenUnlessShown) {
  // Three lifts: one with nearly everything set, one with the flags turned the other way, and one
  // with just an id and a cell, which shows what absent attributes give.
  ASSERT_TRUE(build(level(
      R"(<platformVertical id="lift" x="2" y="3" offsetY="8" delay="1.5" pauseTime="0.25" speed="0.5" yTop="64"
             yBottom="-16" oneDirection="1" topMaskDirection="1,0,1,0,0" bottomMaskDirection="0,1">
           <content textureName="desert_platform" offsetX="-32" offsetY="16"/></platformVertical>
         <platformVertical id="shown" x="4" y="4" visible="1" delay="0.0005" autoStart="1" autoStop="1"/>
         <platformVertical id="plain" x="5" y="5"/>)")));
  auto lift = object<PlatformVertical>("lift");
  ASSERT_NE(lift, nullptr);
  // Seconds in the level, whole milliseconds in the object: 1.5 * 1000 = 1500, and 0.25 * 1000 =
  // 250 for the pause.
  EXPECT_EQ(lift->delay(), 1500);
  EXPECT_EQ(lift->pauseTime(), 250);
  EXPECT_EQ(lift->yTop(), 64);
  EXPECT_EQ(lift->yBottom(), -16);
  // The attribute is called offsetY, but it lands in the z of the iso point, which is the height.
  // The speed likewise becomes the z of the step.
  EXPECT_EQ(lift->isoPt().z, 8);
  EXPECT_EQ(lift->step().z, 0.5);
  EXPECT_TRUE(lift->oneDirection());
  EXPECT_FALSE(lift->autoStop());
  EXPECT_FALSE(lift->autoStart());
  // The masks are five bits by position. The bottom list has just two values, 0 and 1, and the
  // three missing ones read 0.
  EXPECT_EQ(lift->maskBitsBegin, MaskDirection(1, 0, 1, 0, 0));
  EXPECT_EQ(lift->maskBitsEnd, MaskDirection(0, 1, 0, 0, 0));
  // No visible attribute means hidden for a lift, while a plain tile without one is shown.
  EXPECT_FALSE(lift->visible());
  // Nothing in the element asks for updates: the kind turns them on itself.
  EXPECT_TRUE(lift->autoUpdate);
  EXPECT_EQ(lift->type(), "");
  EXPECT_NE(lift->getContent("desert_platform"), nullptr);
  EXPECT_EQ(layer()->getTile(2, 3), lift);

  auto shown = object<PlatformVertical>("shown");
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->visible());
  EXPECT_EQ(shown->delay(), 0);  // the fraction of a millisecond is cut
  EXPECT_TRUE(shown->autoStart());
  EXPECT_TRUE(shown->autoStop());
  // Its delay was cut to 0, yet the move is still pending, because no timer time has been advanced
  // since the build.
  EXPECT_TRUE(shown->hasPendingMove());  // its start was set off during the build
  auto plain = object<PlatformVertical>("plain");
  EXPECT_EQ(plain->step().z, -0.25);  // no speed: the lift's own
  EXPECT_EQ(plain->maskBitsBegin, MaskDirection(0, 0, 0, 0, 0));
}

TEST_F(PlatformElementsTest, ShuttleReadsItsPathItsSoundAndIsAlwaysShown) {
  // visible="0" is there on purpose, to prove that the kind ignores it. The picture and the sound
  // sit in two separate content elements, so a reader that stopped at the first would lose the
  // sound.
  ASSERT_TRUE(build(level(
      R"(<platformHorizontal id="shuttle" x="1" y="1" delay="2" pauseTime="3.5" stepLenght="20" visible="0"
             beginMaskDirection="1,1,1,1,1" endMaskDirection="0,0,0,1">
           <positions><position x="1" y="1"/><position x="2" y="1"/><position x="2" y="2"/></positions>
           <content textureName="desert_platform" offsetX="-32" offsetY="16"/>
           <content><sound soundName="sPlanetMoveCorrect"/></content>
         </platformHorizontal>
         <platformHorizontal id="empty" x="3" y="3" autoStart="1"/>)")));
  auto p = object<PlatformHorizontal>("shuttle");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->delay(), 2000);
  EXPECT_EQ(p->pauseTime(), 3500);
  // The attribute and the getter share the spelling stepLenght. Levels are matched by that name,
  // so correcting it in one place would make the value read as absent.
  EXPECT_EQ(p->stepLenght(), 20u);
  EXPECT_EQ(p->pathArr(), (std::vector<Point>{{1, 1}, {2, 1}, {2, 2}}));
  EXPECT_TRUE(p->visible());
  EXPECT_FALSE(p->oneDirection());
  EXPECT_TRUE(p->hasCustomSound());
  EXPECT_EQ(p->soundCustom(), "sPlanetMoveCorrect");
  // The level lists five ones, so a default MaskDirection has its five bits set. That differs from
  // an absent mask attribute, which reads as five zeros on the lift above.
  EXPECT_EQ(p->maskBitsBegin, MaskDirection());
  EXPECT_EQ(p->maskBitsEnd, MaskDirection(0, 0, 0, 1, 0));
  EXPECT_EQ(layer()->getTile(1, 1), p);
  // An empty path is handed on as it is.
  auto empty = object<PlatformHorizontal>("empty");
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->pathArr().empty());
  EXPECT_EQ(empty->stepLenght(), 65u);  // no step length: the shuttle's own
}

TEST_F(PlatformElementsTest, SteppingAndDraggedPlatformsReadTheirHeightsFromTheirOwnAttributes) {
  // The two kinds take a position's height from different attributes: offsetY for platformManual,
  // offsetZ for platformManualTypeB. The stepper's second position carries the wrong one to show
  // that it is not picked up.
  ASSERT_TRUE(build(level(
      R"(<platformManual id="stepper" x="1" y="2" group="g1" stepLenght="12" oneDirection="1">
           <positions><position x="1" y="2" offsetY="16"/><position x="1" y="3" offsetZ="32"/></positions>
         </platformManual>
         <platformManualTypeB id="dragged" x="4" y="4" group="g2" axis="y">
           <positions><position x="4" y="4" offsetZ="0"/><position x="4" y="7" offsetZ="48"/></positions>
           <content><image textureName="desert_platform" offsetX="-32" offsetY="16"/>
             <movieclip prefix="manualTilesToolTipArrow_" offsetX="4" offsetY="2" fps="12" loop="0"/></content>
         </platformManualTypeB>
         <platformManualTypeB id="flat" x="6" y="6" axis="z"/>)")));
  auto stepper = object<PlatformManual>("stepper");
  ASSERT_NE(stepper, nullptr);
  EXPECT_EQ(stepper->group(), "g1");
  EXPECT_EQ(stepper->stepLenght(), 12u);
  // The first height is 16 from offsetY. The second position has only offsetZ="32", which this
  // kind does not read, so its height is 0.
  EXPECT_EQ(stepper->positionsArr(), (std::vector<Point3>{{1, 2, 16}, {1, 3, 0}}));
  EXPECT_TRUE(stepper->autoUpdate);

  auto dragged = object<PlatformManualTypeB>("dragged");
  ASSERT_NE(dragged, nullptr);
  // The axis is written in lower case in the level and kept in upper case.
  EXPECT_EQ(dragged->axis(), "Y");
  EXPECT_EQ(dragged->beginPos(), Point3(4, 4, 0));
  EXPECT_EQ(dragged->endPos(), Point3(4, 7, 48));
  // The end in cartesian pixels is the cell times the tile size of 32: 4 * 32 = 128 and 7 * 32 =
  // 224. The height of 48 plays no part in it.
  EXPECT_EQ(dragged->endCartPos(), Point(128, 224));
  EXPECT_TRUE(dragged->autoUpdate);
  EXPECT_NE(dragged->getContent("desert_platform"), nullptr);
  ASSERT_EQ(dragged->movieclips().size(), 1u);
  // The clip loops in spite of its loop="0".
  EXPECT_TRUE(dragged->movieclips()[0]->loop());
  EXPECT_EQ(dragged->movieclips()[0]->parent().get(), dragged.get());
  EXPECT_EQ(object<PlatformManualTypeB>("flat")->axis(), "Z");

  EXPECT_EQ(group("g1"), std::vector<std::string>{"stepper"});
  EXPECT_EQ(group("g2"), std::vector<std::string>{"dragged"});
  // An element without a group attribute is filed under the empty name, so it can still be looked
  // up there.
  EXPECT_EQ(group(""), std::vector<std::string>{"flat"});
  EXPECT_EQ(layer()->getTile(4, 4), dragged);
}

TEST_F(PlatformElementsTest, TotemTileRunsAroundItsCornersAndBackToTheFirst) {
  ASSERT_TRUE(build(level(
      R"(<totemTile id="carried" x="1" y="1" offsetY="0" group="totem1" delay="3" autoUpdate="1" visible="0" type="t">
           <path><position x="1" y="1" z="0"/><position x="3" y="1" z="16"/><position x="1" y="3" z="0"/></path>
           <content textureName="desert_platform" offsetX="-32" offsetY="16"/>
         </totemTile>)")));
  auto p = object<PlatformTotem>("carried");
  ASSERT_NE(p, nullptr);
  // The path is closed: three corners make three segments, the last one leading back to the first
  // corner, and 10 points a segment give 30.
  ASSERT_EQ(p->path2Arr().size(), 30u);
  auto l = layer();
  // Each segment starts at a multiple of 10. Index 10 is the second corner, cell (3, 1), so (96,
  // 32) in pixels at height 16; index 20 is the third, cell (1, 3).
  EXPECT_EQ(p->path2Arr()[10], l->convertCartToIso(Point(96, 32), 16));
  EXPECT_EQ(p->path2Arr()[20], l->convertCartToIso(Point(32, 96), 0));
  // The last segment comes back from the third corner towards the first.
  EXPECT_EQ(p->path2Arr()[25], l->convertCartToIso(Point(32, 64), 0));
  EXPECT_TRUE(p->visible());  // its visibility is read but not kept
  EXPECT_TRUE(p->autoUpdate);
  EXPECT_EQ(p->type(), "t");
  EXPECT_EQ(group("totem1"), std::vector<std::string>{"carried"});
  EXPECT_EQ(l->getTile(1, 1), p);
}

TEST_F(PlatformElementsTest, LockingTileStaysOutOfTheCellIndexAndSnapsItself) {
  // The pawn stands on the floor tile's cell and is built after it, as tile comes second in the
  // fixed order. If the pawn entered the cell index, it would take the cell from the floor.
  ASSERT_TRUE(build(level(
      R"(<tile id="floor" x="2" y="2"/>
         <manualLockingTile id="pawn" x="2.4" y="2" offsetY="23" axis="x">
           <path><position x="1" y="2" offsetZ="0"/><position x="5" y="2" offsetZ="0"/></path>
           <content><image textureName="cold_platform_lock" offsetX="-32" offsetY="40"/></content>
         </manualLockingTile>)")));
  auto pawn = object<ManualLockingTile>("pawn");
  ASSERT_NE(pawn, nullptr);
  EXPECT_EQ(pawn->axis(), "X");
  // The fractional x of 2.4 ends up in cell 2, and the height of 23 comes out as 16 below.
  EXPECT_EQ(pawn->tileIndices(), Point(2, 2));
  EXPECT_EQ(pawn->isoPt().z, 16);
  // Taken from the last path position, cell (5, 2): 5 * 32 = 160 and 2 * 32 = 64.
  EXPECT_EQ(pawn->endCartPos(), Point(160, 64));
  // No type is given in the element; the kind supplies this one. It also stays without updates,
  // unlike the platforms above.
  EXPECT_EQ(pawn->type(), "tile");
  EXPECT_FALSE(pawn->autoUpdate);
  EXPECT_EQ(pawn->delay(), 0);
  EXPECT_EQ(layer()->getTile(2, 2), object<Tile>("floor"));
}

TEST_F(PlatformElementsTest, KindsBuildInTheirPlaceOfTheFixedOrder) {
  // In document order the lift comes first; in the fixed order the floor tile (2) is built
  // before the totem tile (4) and the lift (29), so the lift takes the cell and the id last.
  ASSERT_TRUE(build(level(R"(<platformVertical id="same" x="1" y="1"/>
                              <totemTile id="same" x="1" y="1"/>
                              <tile id="same" x="1" y="1"/>)")));
  EXPECT_NE(object<PlatformVertical>("same"), nullptr);
  EXPECT_EQ(layer()->getTile(1, 1), layer()->getObject("same"));
  // Sharing an id does not remove the earlier objects: the layer's list still holds the three in
  // build order, while a lookup by id finds the last.
  const auto& objects = layer()->objects();
  ASSERT_EQ(objects.size(), 3u);
  EXPECT_NE(std::dynamic_pointer_cast<Tile>(objects[0]), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<PlatformTotem>(objects[1]), nullptr);
  EXPECT_NE(std::dynamic_pointer_cast<PlatformVertical>(objects[2]), nullptr);
}

TEST_F(PlatformElementsTest, AFailedBuildStopsTheTimersOfItsPlatforms) {
  // The second layer repeats the id bkgn, which fails the build after both platforms have been
  // made and told to start.
  EXPECT_FALSE(build(R"(<content><scene id="scene1"><layer id="bkgn" rows="4" cols="4" width="32" height="32">
      <platformVertical id="lift" x="1" y="1" autoStart="1" delay="1"/>
      <platformHorizontal id="shuttle" x="1" y="1" autoStart="1" delay="1"><positions><position x="1" y="1"/></positions></platformHorizontal>
    </layer><layer id="bkgn"/></scene></content>)"));
  // No time is advanced here, so the one-second delays cannot have run out. The count reaches 0
  // because the failed build took its timers down.
  EXPECT_EQ(orv::platform::Timers::instance().pendingCount(), 0u);
}
