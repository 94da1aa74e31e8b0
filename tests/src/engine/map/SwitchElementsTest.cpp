// The level reader's elements of the switch family, the switch tile, the teleport, the crystal
// and the patrolling enemy: attributes with their absent values and units, content and camera
// data, and their place in the fixed order of kinds.
#include <cmath>

#include "engine/objects/collected/Crystal.h"
#include "engine/objects/switches/Switch.h"
#include "engine/objects/switches/SwitchEnergy.h"
#include "engine/objects/switches/SwitchEnergyLoader.h"
#include "engine/objects/switches/SwitchHint.h"
#include "engine/objects/switches/SwitchMaskPlusEnergy.h"
#include "engine/objects/switches/SwitchTile.h"
#include "engine/objects/switches/Teleport.h"
#include "engine/objects/walkable/OpponentPointToPoint.h"
#include "support/ReaderFixture.h"
#include "view/misc/MovieClipExtended.h"

using namespace orv;
using orv::platform::Point;

namespace {

// Each test wraps its elements in a level text, builds it with the reader and fetches the results
// by id and class through get. The build has to succeed first, since get looks in the layer it
// made.
class SwitchElementsTest : public test::ReaderFixture {
 protected:
  template <class T>
  std::shared_ptr<T> get(const std::string& id) {
    // The result is null without a layer and also when the object is of another class, so a
    // non-null result proves the kind as well as the id.
    auto l = layer();
    return l ? std::dynamic_pointer_cast<T>(l->getObject(id)) : nullptr;
  }
};

}  // namespace

// Switch a sets the attributes, b leaves them out, and c gives values that are not valid flags or
// numbers.
TEST_F(SwitchElementsTest, FloorSwitchAttributesAndTheirAbsentValues) {
  ASSERT_TRUE(build(level(R"(
    <switchType1 id="a" x="2" y="3" offsetY="4" isChecked="1" oneState="1" autoBackTime="2.5" visible="0"
                 heroState="cheer" muteUniversalSound="1" checkboxMode="1" delay="1.5"/>
    <switchType1 id="b" x="1" y="1"/>
    <switchType1 id="c" oneState="true" isChecked="0" autoBackTime="abc"/>)")));
  auto a = get<Switch>("a");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->tileIndices(), Point(2, 3));
  EXPECT_EQ(a->offsetY(), 4);
  EXPECT_TRUE(a->checked());
  EXPECT_TRUE(a->oneState());
  EXPECT_TRUE(a->checkboxMode());
  EXPECT_EQ(a->autoBackTime(), 2000u);  // whole seconds, the fraction cut
  EXPECT_FALSE(a->isVisible());
  EXPECT_EQ(a->heroState(), std::string("cheer"));
  EXPECT_TRUE(a->muteUniversalSound());
  // Unlike autoBackTime, the delay keeps its fraction and stays in seconds.
  EXPECT_EQ(a->delay(), 1.5);
  EXPECT_EQ(a->type(), "");
  EXPECT_FALSE(a->autoUpdate);

  auto b = get<Switch>("b");
  ASSERT_NE(b, nullptr);
  EXPECT_FALSE(b->checked());
  EXPECT_FALSE(b->oneState());  // the class's own default of single use does not apply
  EXPECT_EQ(b->autoBackTime(), 0u);
  EXPECT_TRUE(b->isVisible());
  EXPECT_EQ(b->heroState(), std::string(""));
  // Every switch holds camera data, zeros without a camera element.
  ASSERT_TRUE(b->cameraData().has_value());
  // The record is present even without a camera element, so its presence alone does not mean that
  // a camera move was asked for.
  EXPECT_EQ(b->cameraData()->to, Point(0, 0));
  EXPECT_EQ(b->cameraData()->time, 0);

  auto c = get<Switch>("c");
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->oneState());  // "true" is not a flag
  // Text that is not a number gives 0, the same as an absent attribute.
  EXPECT_EQ(c->autoBackTime(), 0u);
}

TEST_F(SwitchElementsTest, FloorSwitchPicturesCameraAndItsCell) {
  ASSERT_TRUE(build(level(R"(
    <tile id="floor" x="1" y="1"/>
    <switchType1 id="sw" x="1" y="1">
      <content>
        <image textureName="plate" offsetX="-32" offsetY="16"/>
        <tooltip><image textureName="tip" offsetX="5" offsetY="6"/></tooltip>
        <states>
          <on><image textureName="runeOn" offsetX="1" offsetY="2"/></on>
          <off><image textureName="runeOff" offsetX="3" offsetY="4"/></off>
          <inactive><image textureName="runeInactive"/></inactive>
        </states>
      </content>
      <camera><data destX="100" destY="-50" delay="0.5" time="1" pause="2"/></camera>
    </switchType1>)")));
  auto sw = get<Switch>("sw");
  ASSERT_NE(sw, nullptr);
  // A switch on a floor tile's cell takes the cell.
  EXPECT_EQ(layer()->getTile(1, 1), sw);
  ASSERT_NE(sw->getContent("plate"), nullptr);
  // Content offsets are doubled and y is flipped: -32 becomes -64, and 16 becomes -32. The tooltip
  // and state pictures below follow the same rule.
  EXPECT_EQ(sw->getContent("plate")->x(), -64);
  EXPECT_EQ(sw->getContent("plate")->y(), -32);
  EXPECT_EQ(sw->tooltipContent()->numChildren(), 1);
  EXPECT_EQ(sw->tooltipContent()->getChildAt(0)->x(), 10);
  EXPECT_EQ(sw->tooltipContent()->getChildAt(0)->y(), -12);
  ASSERT_NE(sw->contentStateOn(), nullptr);
  ASSERT_NE(sw->contentStateOff(), nullptr);
  EXPECT_EQ(sw->contentStateOn()->x(), 2);
  EXPECT_EQ(sw->contentStateOn()->y(), -4);
  // The switch is unchecked, so only the off picture shows. Both pictures exist from the start and
  // differ in visibility.
  EXPECT_FALSE(sw->contentStateOn()->visible());
  EXPECT_TRUE(sw->contentStateOff()->visible());
  EXPECT_EQ(sw->contentStateInactive(), nullptr);  // read for mask switches only
  ASSERT_TRUE(sw->cameraData().has_value());
  // Camera targets are taken as written, neither doubled nor flipped as the picture offsets are.
  EXPECT_EQ(sw->cameraData()->to, Point(100, -50));
  EXPECT_EQ(sw->cameraData()->delay, 0.5);
  EXPECT_EQ(sw->cameraData()->time, 1);
  EXPECT_EQ(sw->cameraData()->pause, 2);
}

TEST_F(SwitchElementsTest, EnergyTypesOfTheEnergyKinds) {
  ASSERT_TRUE(build(level(R"(
    <switchEnergy id="e1" x="1" energyType="0xff0000"/>
    <switchEnergy id="e2" x="2"/>
    <energyLoader id="l1" x="3" energyType="65280" oneState="1"/>
    <switchMask id="m1" x="4" key="90,180" active="1" energyType="255"/>
    <switchMask id="m2" x="5"/>)")));
  auto e1 = get<SwitchEnergy>("e1");
  auto e2 = get<SwitchEnergy>("e2");
  auto l1 = get<SwitchEnergyLoader>("l1");
  auto m1 = get<SwitchMaskPlusEnergy>("m1");
  auto m2 = get<SwitchMaskPlusEnergy>("m2");
  ASSERT_TRUE(e1 && e2 && l1 && m1 && m2);
  // Hexadecimal and decimal texts are both accepted: 0xff0000 is 255 * 65536 = 16711680.
  EXPECT_EQ(e1->energyType(), 16711680);
  // An absent type is 0 here but NaN for a mask switch. NaN is unequal even to itself, which is
  // why the check for m2 uses isnan.
  EXPECT_EQ(e2->energyType(), 0);
  EXPECT_EQ(l1->energyType(), 65280);
  EXPECT_TRUE(l1->oneState());
  // The loader is not a SwitchEnergy, so code that looks for that class will not find it.
  EXPECT_EQ(std::dynamic_pointer_cast<SwitchEnergy>(l1), nullptr);
  EXPECT_EQ(m1->energyType(), 255);
  // The key is split at the commas and its parts stay texts, so they compare as strings and not as
  // numbers.
  EXPECT_EQ(m1->key(), (std::vector<std::string>{"90", "180"}));
  EXPECT_FALSE(m1->isLocked());
  // No energy type: not a number; no key: one empty text; not active: locked.
  EXPECT_TRUE(std::isnan(m2->energyType()));
  EXPECT_EQ(m2->key(), std::vector<std::string>{""});
  EXPECT_TRUE(m2->isLocked());
}

TEST_F(SwitchElementsTest, HintDataOfAHintSwitch) {
  ASSERT_TRUE(build(level(R"(
    <switchHint id="h" x="1" y="2" oneState="1">
      <content>
        <popup>
          <image x="10.7" y="-20.2" textureName="hintPicture"/>
          <copy x="1" y="2" width="300.9" height="80">Tap the rune</copy>
          <copy x="3" y="4" width="10" height="10"><![CDATA[Then walk on]]></copy>
        </popup>
      </content>
    </switchHint>)")));
  auto h = get<SwitchHint>("h");
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(h->hintData.image_arr.size(), 1u);
  // Popup positions are only cut toward zero: 10.7 gives 10 and -20.2 gives -20. They are not
  // doubled or flipped as content offsets are.
  EXPECT_EQ(h->hintData.image_arr[0].x, 10);
  EXPECT_EQ(h->hintData.image_arr[0].y, -20);
  EXPECT_EQ(h->hintData.image_arr[0].textureName, "hintPicture");
  ASSERT_EQ(h->hintData.copy_arr.size(), 2u);
  EXPECT_EQ(h->hintData.copy_arr[0].copy, "Tap the rune");
  EXPECT_EQ(h->hintData.copy_arr[0].width, 300);
  // Text in a CDATA section is read like plain text, and the copies keep their document order.
  EXPECT_EQ(h->hintData.copy_arr[1].copy, "Then walk on");
  EXPECT_TRUE(h->oneState());
  // The element has no such attribute; a hint switch mutes the universal sound by itself.
  EXPECT_TRUE(h->muteUniversalSound());
}

// Covers how a switch tile's states are turned into records: the offsets are added up here, in the
// reader, while the display objects of other switches get doubled and flipped values.
TEST_F(SwitchElementsTest, SwitchTileStatesOffsetsAndExits) {
  ASSERT_TRUE(build(level(R"(
    <switchTile id="st" x="2" y="2" isChecked="1" autoBackTime="3">
      <content>
        <image textureName="plateA" offsetX="5" offsetY="5"/>
        <image textureName="plateB" offsetX="-61" offsetY="20"/>
        <states>
          <state id="first" maskBits="1,0,1,0">
            <image id="i1" textureName="stateImg" offsetX="10" offsetY="-4.9">
              <tween offsetX="2" offsetY="3" alpha="0.5" time="1" reverse="1" repeat="0"/>
            </image>
            <movieclip id="m1" prefix="stateAnim" offsetX="1" offsetY="1" fps="8" loop="0"/>
            <image id="i2" textureName="stateImg" hAlign="left" scale="2"/>
            <exit><position x="3" y="2"/><position x="2" y="1"/></exit>
          </state>
          <state id="second"><exit><position x="1" y="2"/></exit></state>
        </states>
      </content>
    </switchTile>
    <switchTile id="bare" x="4" y="4"/>)")));
  auto st = get<SwitchTile>("st");
  ASSERT_NE(st, nullptr);
  EXPECT_TRUE(st->checkboxMode());  // isChecked goes into the checkbox-mode parameter
  EXPECT_EQ(st->autoBackTime(), 3000u);
  ASSERT_EQ(st->states().size(), 2u);
  const StateData& first = st->states()[0];
  EXPECT_EQ(first.id, "first");
  // Four bits are given for five directions; the missing fifth, center, becomes 0.
  EXPECT_EQ(first.maskBits, MaskDirection(1, 0, 1, 0, 0));
  // Pictures first, then animations, each from the last plain picture's offset.
  ASSERT_EQ(first.objects_arr.size(), 3u);
  const auto& i1 = std::get<ImageData>(first.objects_arr[0]);
  // The base is plateB, the last plain picture, at -61 and 20, so x is -61 + 10 = -51. The y
  // offset of -4.9 is cut to -4 before the addition, which gives 16; cutting the sum 15.1 would
  // give 15.
  EXPECT_EQ(i1.x, -51);
  EXPECT_EQ(i1.y, 16);  // 20 + (-4)
  EXPECT_EQ(i1.hAlign, "center");
  EXPECT_EQ(i1.vAlign, "center");
  EXPECT_EQ(i1.scale, 1);
  ASSERT_TRUE(i1.tweenData.has_value());
  // The tween's target also starts from plateB and not from the image's own place: -61 + 2 = -59
  // and 20 + 3 = 23.
  EXPECT_EQ(i1.tweenData->x, -59);
  EXPECT_EQ(i1.tweenData->y, 23);
  EXPECT_TRUE(i1.tweenData->reverse);
  const auto& i2 = std::get<ImageData>(first.objects_arr[1]);
  EXPECT_EQ(i2.hAlign, "left");
  EXPECT_EQ(i2.scale, 2);
  // The animation is written between the two images but comes third, because pictures are
  // collected first.
  const auto& m1 = std::get<MovieClipData>(first.objects_arr[2]);
  EXPECT_EQ(m1.prefix, "stateAnim");
  EXPECT_EQ(m1.x, -60);
  EXPECT_EQ(m1.fps, 8);
  EXPECT_TRUE(m1.loop);  // the loop attribute always counts as true
  // Exits are stored as written, as cells of the map in document order, not as offsets from the
  // tile.
  EXPECT_EQ(first.exits_arr, (std::vector<Point>{{3, 2}, {2, 1}}));
  EXPECT_EQ(st->states()[1].exits_arr, (std::vector<Point>{{1, 2}}));

  auto bare = get<SwitchTile>("bare");
  ASSERT_NE(bare, nullptr);
  // A tile without content is still built, with an empty list of states.
  EXPECT_TRUE(bare->states().empty());
}

TEST_F(SwitchElementsTest, TeleportDestinationAnimationsAndType) {
  ASSERT_TRUE(build(level(R"(
    <teleport id="tp" x="1" y="2" destPositionX="3" destPositionY="4" heroState="teleport_start" oneState="0">
      <content>
        <image textureName="plate"/>
        <tooltip><image textureName="tip"/></tooltip>
        <heroAnim>
          <movieclip id="teleportBeginAnim" prefix="teleportOut" x="5" y="6" fps="12"/>
          <group><movieclip id="teleportEndAnim" prefix="teleportIn" offsetX="5" offsetY="6" fps="12"/></group>
        </heroAnim>
      </content>
      <camera><data destX="1" destY="2"/></camera>
    </teleport>)")));
  auto tp = get<Teleport>("tp");
  ASSERT_NE(tp, nullptr);
  EXPECT_EQ(tp->type(), "game object - teleport");
  EXPECT_EQ(tp->destPosition(), Point(3, 4));
  EXPECT_EQ(tp->heroState(), std::string("teleport_start"));
  // The element says oneState="0", yet the teleport stays single-use.
  EXPECT_TRUE(tp->oneState());  // fixed by the class
  EXPECT_EQ(layer()->getTile(1, 2), tp);
  EXPECT_EQ(tp->tooltipContent()->numChildren(), 1);
  // Both animations are found by their ids, whether directly under heroAnim or nested in a group.
  ASSERT_NE(tp->beginAnim(), nullptr);
  ASSERT_NE(tp->endAnim(), nullptr);
  // The offset comes from x and y; offsetX and offsetY are not read.
  EXPECT_EQ(tp->beginAnim()->x(), 10);
  // The usual doubling and flip apply to x and y as well: 5 gives 10 and 6 gives -12.
  EXPECT_EQ(tp->beginAnim()->y(), -12);
  EXPECT_EQ(tp->endAnim()->x(), 0);
  EXPECT_EQ(tp->endAnim()->y(), 0);
  // Here an absent loop attribute means no loop.
  EXPECT_FALSE(tp->beginAnim()->loop());
  ASSERT_TRUE(tp->cameraData().has_value());
  EXPECT_EQ(tp->cameraData()->to, Point(1, 2));
}

TEST_F(SwitchElementsTest, CrystalIsAlwaysAdvancedAndHiddenUnlessShown) {
  ASSERT_TRUE(build(level(R"(
    <crystal id="c1" x="2" y="2" offsetY="3" autoUpdate="0" type="goal">
      <content textureName="plate" offsetX="1" offsetY="1"/>
      <crystalContent><clips><movieclip id="mc" prefix="crystalAnim" offsetX="-20" offsetY="60" fps="10"/></clips></crystalContent>
    </crystal>
    <crystal id="c2" x="3" y="3" visible="1"/>)")));
  auto c1 = get<Crystal>("c1");
  auto c2 = get<Crystal>("c2");
  ASSERT_TRUE(c1 && c2);
  // The attribute autoUpdate="0" has no effect on a crystal.
  EXPECT_TRUE(c1->autoUpdate);
  EXPECT_FALSE(c1->isVisible());
  // A hidden crystal is also fully transparent, so showing it later takes both visibility and
  // alpha.
  EXPECT_EQ(c1->alpha(), 0);
  EXPECT_TRUE(c2->isVisible());
  EXPECT_EQ(c1->type(), "goal");
  EXPECT_EQ(c1->offsetY(), 3);
  // Here the content element carries the texture name itself, with no image element inside, and it
  // is still read.
  EXPECT_NE(c1->getContent("plate"), nullptr);
  ASSERT_NE(c1->crystalClip(), nullptr);
  EXPECT_EQ(c1->crystalClip()->fps(), 10);
  // The clip's offset is doubled too: -20 gives -40.
  EXPECT_EQ(c1->crystalClip()->x(), -40);
  EXPECT_EQ(c1->crystalClip()->parent().get(), c1.get());
  // The clip is attached to the crystal at once but stands still until something plays it.
  EXPECT_FALSE(c1->crystalClip()->isPlaying());
  // Not a tile: it takes no cell.
  EXPECT_NE(layer()->getTile(2, 2), c1);
}

TEST_F(SwitchElementsTest, EnemyPathPauseInMillisecondsAndType) {
  ASSERT_TRUE(build(level(R"(
    <oponentPointToPoint id="e1" x="1" y="1" steps="8" pauseTime="0.25" path="../outside.zip">
      <path><position x="1" y="1"/><position x="2" y="1"/><position x="3" y="1"/></path>
    </oponentPointToPoint>
    <oponentPointToPoint id="e2" pauseTime="1.5"/>)")));
  auto e1 = get<OpponentPointToPoint>("e1");
  auto e2 = get<OpponentPointToPoint>("e2");
  ASSERT_TRUE(e1 && e2);
  EXPECT_EQ(e1->type(), "game object - opponent");
  EXPECT_TRUE(e1->autoUpdate);
  EXPECT_EQ(e1->stepsMoving(), 8u);
  // The pause keeps its fraction: 0.25 seconds become 250 ms. A switch's autoBackTime cuts to
  // whole seconds first.
  EXPECT_EQ(e1->pauseTime(), 250u);
  EXPECT_EQ(e1->path(), (std::vector<Point>{{1, 1}, {2, 1}, {3, 1}}));
  EXPECT_FALSE(e1->canSendToMediator());
  EXPECT_EQ(e1->armature(), nullptr);  // the path out of the application folder is refused
  EXPECT_EQ(e2->pauseTime(), 1500u);
  // Without a path element the enemy is still built, with an empty path.
  EXPECT_TRUE(e2->path().empty());
  EXPECT_EQ(e2->stepsMoving(), 1u);  // no steps: one sub-step
}

TEST_F(SwitchElementsTest, KindsAreBuiltInTheirFixedOrder) {
  // Written in reverse: the teleport (a later kind) takes the cell whatever the document order.
  ASSERT_TRUE(build(level(R"(
    <teleport id="same" x="1" y="1"/>
    <switchHint id="same" x="1" y="1"/>
    <energyLoader id="same" x="1" y="1"/>
    <switchType1 id="same" x="1" y="1"/>
    <switchTile id="same" x="1" y="1"/>)")));
  EXPECT_NE(std::dynamic_pointer_cast<Teleport>(layer()->getTile(1, 1)), nullptr);
  // All five elements share one id and one cell. The kind built last, the teleport, wins the
  // lookup by id as well as the cell.
  EXPECT_NE(get<Teleport>("same"), nullptr);
  // Display order follows the kinds: switch tile, switch, energy loader, hint switch, teleport.
  auto l = layer()->container();
  std::vector<std::string> kinds;
  for (int i = 0; i < l->numChildren(); ++i) {
    auto c = l->getChildAt(i);
    // A dynamic cast also matches base classes, so the general Switch is tried last. Tried
    // earlier, it would claim any kind derived from it as switchType1.
    if (std::dynamic_pointer_cast<Teleport>(c))
      kinds.push_back("teleport");
    else if (std::dynamic_pointer_cast<SwitchHint>(c))
      kinds.push_back("switchHint");
    else if (std::dynamic_pointer_cast<SwitchEnergyLoader>(c))
      kinds.push_back("energyLoader");
    else if (std::dynamic_pointer_cast<SwitchTile>(c))
      kinds.push_back("switchTile");
    else if (std::dynamic_pointer_cast<Switch>(c))
      kinds.push_back("switchType1");
  }
  // All five remain in the container, so losing the id and the cell to a later kind does not
  // remove an object from the display.
  EXPECT_EQ(kinds, (std::vector<std::string>{"switchTile", "switchType1", "energyLoader", "switchHint", "teleport"}));
}
