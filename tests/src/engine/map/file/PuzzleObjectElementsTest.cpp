// The level elements of the sky objects, totems, bells, triggers, masks and energy sources.
#include "engine/objects/extended/Image2D.h"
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
#include "support/ReaderFixture.h"
#include "view/misc/MovieClipExtended.h"

namespace orv::test {
namespace {

using PuzzleElements = ReaderFixture;

// Yields null both when the layer has no object of that id and when the object is of another
// class, because a dynamic cast of a null pointer is null too. One ASSERT_NE after the call
// therefore covers both cases, and it has to come before the first dereference.
template <class T>
std::shared_ptr<T> as(const IsoDisplayObjectPtr& o) {
  return std::dynamic_pointer_cast<T>(o);
}

// The trigger tr carries two data elements that differ in copy, markers and descriptions, so the
// checks can tell which one was kept. The trigger bare has none at all and covers the empty case.
TEST_F(PuzzleElements, TriggerUsesTheLastDataAndWholeSecondsOfItsCaptions) {
  ASSERT_TRUE(build(level(R"(
    <trigger id="tr" x="2" y="3" checkEnergy="1"><content textureName="pic" offsetX="1" offsetY="2"/>
      <datas>
        <data auto="1"><markers><marker tileId="a">first</marker></markers></data>
        <data auto="7"><copy>words</copy>
          <markers><marker tileId="t1">look here</marker><marker tileId="t2">and here</marker></markers>
          <descriptions><description delay="1.5" duration="4" sound="vLine1">Hello</description></descriptions>
        </data>
      </datas></trigger>
    <trigger id="bare"/>)")));
  auto t = as<Trigger>(layer()->getObject("tr"));
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->checksEnergy());
  EXPECT_EQ(t->tileIndices(), platform::Point(2, 3));
  ASSERT_TRUE(t->triggerData.has_value());
  const auto& d = *t->triggerData;
  // The value is 7, not 1: a nonzero number counts as set, the same rule the reader's flag
  // follows.
  EXPECT_TRUE(d.isAuto);
  EXPECT_EQ(d.copy, "words");
  // A trigger without a camera element holds no camera data. The sound masters, moons and totems
  // below differ: they have camera data even when the element is absent.
  EXPECT_FALSE(d.cameraData.has_value());
  // Two markers, with t1 first, show that the last data element replaces the first one. Merged
  // lists would hold three markers and start with tileId a.
  ASSERT_EQ(d.markers_arr.size(), 2u);
  EXPECT_EQ(d.markers_arr[0].tileId, "t1");
  EXPECT_EQ(d.markers_arr[1].copy, "and here");
  ASSERT_EQ(d.descriptions_arr.size(), 1u);
  EXPECT_EQ(d.descriptions_arr[0].copy, "Hello");
  // The delay is written as 1.5 and is cut to 1, not rounded to 2.
  EXPECT_EQ(d.descriptions_arr[0].delay, 1u);
  EXPECT_EQ(d.descriptions_arr[0].duration, 4u);
  EXPECT_EQ(d.descriptions_arr[0].soundName, "vLine1");
  EXPECT_NE(t->getContent("pic"), nullptr);
  EXPECT_FALSE(as<Trigger>(layer()->getObject("bare"))->triggerData.has_value());
}

// The offsets on the content element itself give the point the meteor comes from. The picture and
// the two clips inside the same element are read separately.
TEST_F(PuzzleElements, MeteorTakesItsSourcePointFromItsContent) {
  ASSERT_TRUE(build(level(R"(
    <meteor id="m" x="1" y="1" delay="2.5" visible="0"><content offsetX="-120.5" offsetY="-300">
      <image textureName="pic" offsetX="0" offsetY="0"/>
      <movieclip id="fall" prefix="fall" fps="20"/><movieclip id="explosion" prefix="boom" loop="1"/>
    </content></meteor>)")));
  auto m = as<Meteor>(layer()->getObject("m"));
  ASSERT_NE(m, nullptr);
  // The fraction is kept and the y sign is not flipped, unlike the offsets of pictures, which are
  // doubled and turned over in the tests below.
  EXPECT_EQ(m->sourcePos(), platform::Point(-120.5, -300));
  EXPECT_DOUBLE_EQ(m->delay(), 2.5);
  EXPECT_FALSE(m->isVisible());
  ASSERT_NE(m->movieClip("fall"), nullptr);
  EXPECT_DOUBLE_EQ(m->movieClip("fall")->fps(), 20);
  ASSERT_NE(m->movieClip("explosion"), nullptr);
  EXPECT_TRUE(m->movieClip("explosion")->loop());
  EXPECT_NE(m->getContent("pic"), nullptr);
}

// Three kinds share one level here, because the contrast matters: lamp pictures have their offsets
// converted to display units, while the runes of a small bell keep the written numbers.
TEST_F(PuzzleElements, StreetLampBellsAndSmallBells) {
  ASSERT_TRUE(build(level(R"(
    <streetLamp id="lamp" x="1"><content>
      <states><on><image textureName="lampOn" offsetX="1" offsetY="2"/></on><off><image textureName="lampOff"/></off></states>
      <glow time="1" alphaBegin="0.2" alphaDest="1"><image textureName="g"/></glow></content></streetLamp>
    <bell id="bell" oneState="1" delay="1.5"><content><movieclip prefix="swing" fps="24"/><sound soundName="sBell2"/></content></bell>
    <smallBell id="sb" delay="9"><content><movieclip prefix="swing"/></content>
      <states><image id="runeActive" textureName="on" offsetX="3" offsetY="4"/><image id="runeInactive" textureName="off"/></states></smallBell>)")));
  auto lamp = as<StreetLamp>(layer()->getObject("lamp"));
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(lamp->litContent()->numChildren(), 1);
  EXPECT_EQ(lamp->unlitContent()->numChildren(), 1);
  // The written offset (1, 2) becomes (2, -4): both axes are doubled and y is flipped, since
  // offsets grow upwards in the level and downwards on the display.
  EXPECT_DOUBLE_EQ(lamp->litContent()->getChildAt(0)->x(), 2);
  EXPECT_DOUBLE_EQ(lamp->litContent()->getChildAt(0)->y(), -4);
  ASSERT_NE(lamp->glowContainer(), nullptr);
  auto bell = as<Bell>(layer()->getObject("bell"));
  ASSERT_NE(bell, nullptr);
  EXPECT_TRUE(bell->isOneState());
  EXPECT_DOUBLE_EQ(bell->delay(), 1.5);
  EXPECT_EQ(bell->soundCustom(), "sBell2");
  ASSERT_NE(bell->bellAnim(), nullptr);
  EXPECT_DOUBLE_EQ(bell->bellAnim()->fps(), 24);
  auto sb = as<SmallBell>(layer()->getObject("sb"));
  ASSERT_NE(sb, nullptr);
  // The level asks for delay 9, so a reader that treated this kind like a plain bell would give 9
  // here.
  EXPECT_DOUBLE_EQ(sb->delay(), 0) << "a small bell never waits";
  ASSERT_NE(sb->runeActive(), nullptr);
  EXPECT_DOUBLE_EQ(sb->runeActive()->x(), 3) << "runes stand where they are written";
  EXPECT_DOUBLE_EQ(sb->runeActive()->y(), 4);
  // Only the inactive rune hangs in the container at the start. The active one already exists but
  // is not on display, so the count is 1 and not 2.
  ASSERT_EQ(sb->runes()->numChildren(), 1);
  EXPECT_EQ(sb->runes()->getChildAt(0), sb->runeInactive());
}

// The master sm has every part filled in, and none is an empty element that shows the defaults.
TEST_F(PuzzleElements, SoundMasterOrderPicturesAndCamera) {
  ASSERT_TRUE(build(level(R"(
    <soundMaster id="sm" sounds="bellB,bellA"><content offsetX="10.5" offsetY="-2">
      <image textureName="pic" offsetX="1.9" offsetY="1"/>
      <states><image textureName="b0" offsetX="1" offsetY="1"/><image textureName="b1"/></states></content>
      <camera><data destX="40" destY="-20" delay="1" time="2" pause="3"/></camera></soundMaster>
    <soundMaster id="none"/>)")));
  auto sm = as<SoundMaster>(layer()->getObject("sm"));
  ASSERT_NE(sm, nullptr);
  // The names keep the order in which they are written. They are listed as B before A so that a
  // sorted list would fail.
  EXPECT_EQ(sm->order(), (std::vector<std::string>{"bellB", "bellA"}));
  // The picture's own offset cut to integers, plus the base kept as a real number.
  auto pic = sm->getContent("pic");
  ASSERT_NE(pic, nullptr);
  // The picture's 1.9 is cut to 1 before the base is added, so x is (10.5 + 1) * 2 = 23. Cutting
  // the sum instead would give 22, and cutting nothing 24.8.
  EXPECT_DOUBLE_EQ(pic->x(), (10.5 + 1) * 2);
  // The base -2 plus the picture's 1 is -1, and doubling and flipping it gives 2.
  EXPECT_DOUBLE_EQ(pic->y(), -(-2 + 1) * 2);
  ASSERT_TRUE(sm->cameraData().has_value());
  // The camera target is taken as written, without the doubling and the y flip that pictures get.
  EXPECT_EQ(sm->cameraData()->to, platform::Point(40, -20));
  EXPECT_DOUBLE_EQ(sm->cameraData()->pause, 3);
  // With no sounds attribute the order still has one entry, an empty name, so its size is 1. Code
  // that looks for an unset order cannot rely on the list being empty.
  EXPECT_EQ(as<SoundMaster>(layer()->getObject("none"))->order(), std::vector<std::string>{""});
  EXPECT_TRUE(as<SoundMaster>(layer()->getObject("none"))->cameraData().has_value());
}

// The level mixes clips at several depths and with two spellings of the loop attribute, so that
// each lookup rule of these kinds shows up in a check.
TEST_F(PuzzleElements, EnergySourceAndMask) {
  ASSERT_TRUE(build(level(R"(
    <energySource id="give" oneState="1" delay="0.5"><content>
      <movieclip id="energyAnim" prefix="ea"/><movieclip id="energyAnimLooped" prefix="el" looped="1"/>
      <sound soundName="sEnergyGive"/></content></energySource>
    <energySource id="take" animationOnStart="loop" visible="1"/>
    <mask id="mask" oneState="1" delay="2"><content><states>
      <open><movieclip id="open" prefix="mo" loop="1"/></open><movieclip id="closed" prefix="mc"/>
      <deep><x><movieclip id="opening" prefix="mg" fps="30"/></x></deep></states></content></mask>)")));
  auto give = as<EnergySource>(layer()->getObject("give"));
  ASSERT_NE(give, nullptr);
  EXPECT_FALSE(give->isVisible()) << "hidden unless visible is set";
  EXPECT_TRUE(give->isGiving());
  ASSERT_NE(give->movieClip("energyAnimLooped"), nullptr);
  // Clips of an energy source repeat through the attribute looped, while the clips of meteors and
  // masks in this file use loop.
  EXPECT_TRUE(give->movieClip("energyAnimLooped")->loop());
  // The clip is a direct child of the source. Parents are compared as raw pointers, hence the
  // get().
  EXPECT_EQ(give->movieClip("energyAnim")->parentRaw(), give.get());
  EXPECT_EQ(give->soundCustom(), "sEnergyGive");
  auto take = as<EnergySource>(layer()->getObject("take"));
  EXPECT_TRUE(take->isVisible());
  // This source has animationOnStart="loop" and no oneState, the reverse of give, and it counts as
  // taking.
  EXPECT_FALSE(take->isGiving());
  auto mask = as<Mask>(layer()->getObject("mask"));
  ASSERT_NE(mask, nullptr);
  EXPECT_DOUBLE_EQ(mask->delay(), 2);
  // Mask clips are found by id at whatever depth they stand under states: open is one element
  // down, closed is a direct child and opening is two elements down.
  ASSERT_NE(mask->anim("open"), nullptr);
  EXPECT_TRUE(mask->anim("open")->loop());
  ASSERT_NE(mask->anim("opening"), nullptr);
  EXPECT_DOUBLE_EQ(mask->anim("opening")->fps(), 30);
  EXPECT_NE(mask->anim("closed"), nullptr);
  // A clip the level does not define is looked up as null, so callers have to check before playing
  // it.
  EXPECT_EQ(mask->anim("closing"), nullptr);
}

// Both kinds collect lists of pictures and clips in document order, and the index into such a list
// is how the checks pick one out.
TEST_F(PuzzleElements, MoonAndSunPhases) {
  ASSERT_TRUE(build(level(R"(
    <superObjectType1 id="moon" delay="1"><content offsetX="5" offsetY="5">
      <body><image textureName="b0"/><image textureName="b1"/></body>
      <hud><image textureName="h0"/><image textureName="h1"/><image textureName="h2" offsetX="2.7" offsetY="1"/></hud>
    </content></superObjectType1>
    <sun id="sun"><content offsetX="1" offsetY="1">
      <phase><movieclip state="a" prefix="s1" fps="6"/><image textureName="g0"/></phase>
      <movieclip state="b" prefix="s2"/><group><deeper><image textureName="g1" offsetX="10" offsetY="20"/></deeper></group>
      <image textureName="g2"/></content>
      <camera><data destX="1" destY="2" delay="3"/></camera></sun>)")));
  auto moon = as<Moon>(layer()->getObject("moon"));
  ASSERT_NE(moon, nullptr);
  EXPECT_EQ(moon->bodies().size(), 2u);
  ASSERT_EQ(moon->huds().size(), 3u);
  // The offset 2.7 is cut to 2 and added to the base 5, so x is 14. The y value is -(5 + 1) * 2 =
  // -12.
  EXPECT_DOUBLE_EQ(moon->huds()[2]->x(), (5 + 2) * 2);
  EXPECT_DOUBLE_EQ(moon->huds()[2]->y(), -(5 + 1) * 2);
  ASSERT_TRUE(moon->cameraData().has_value());
  EXPECT_DOUBLE_EQ(moon->cameraData()->delay, 0) << "no camera element: zeros";
  auto sun = as<Sun>(layer()->getObject("sun"));
  ASSERT_NE(sun, nullptr);
  // One clip sits inside a phase element and the other directly in content, and both are counted.
  EXPECT_EQ(sun->phaseAnims().size(), 2u);
  // The three are g0 inside phase, g1 two elements down and g2 directly in content, so index 1
  // below is g1.
  ASSERT_EQ(sun->glows().size(), 3u) << "images inside child elements count as glows";
  // Glows stand at their offsets as they are, in root units.
  EXPECT_DOUBLE_EQ(sun->glows()[1]->x(), 11);
  EXPECT_DOUBLE_EQ(sun->glows()[1]->y(), 21);
  EXPECT_DOUBLE_EQ(sun->cameraData()->delay, 3);
}

// The plain totem and the mask totem name their blocks by different rules, so both appear here,
// each with a clip whose id is animId.
TEST_F(PuzzleElements, TotemBlocksTheirIdsListsAndOffsets) {
  ASSERT_TRUE(build(level(R"(
    <totem id="totem" x="2" y="2"><content offsetX="3" offsetY="4"><base>
      <image id="totemCap" textureName="cap"/><image id="foot" textureName="foot" offsetX="1" offsetY="1"/></base></content>
      <blocks>
        <block id="blockOwn" visible="1"><tiles><tile id="p1"/><tile id="p2"/></tiles>
          <content><movieclip id="animId" prefix="block" height="20" width="30" x="1.8" y="2" offsetX="50" offsetY="50" fps="12"/></content></block>
        <block><content><movieclip id="second" prefix="block" height="15" offsetX="9" offsetY="9"/></content></block>
      </blocks></totem>
    <totemForMasks id="tfm"><block id="own" eyes="1,2,3,0"><tiles><tile id="sm"/></tiles>
      <deep><movieclip id="animId" prefix="block" height="10"/></deep></block></totemForMasks>)")));
  auto totem = as<Totem>(layer()->getObject("totem"));
  ASSERT_NE(totem, nullptr);
  ASSERT_EQ(totem->blocks().size(), 2u);
  auto b0 = totem->blocks()[0];
  // The block element's own id, blockOwn, is passed over in favour of the clip's id. Anything that
  // refers to a block of a plain totem must use the clip's id.
  EXPECT_EQ(b0->id, "animId") << "a plain totem's block is named by its animation";
  EXPECT_EQ(b0->listeners, (std::vector<std::string>{"p1", "p2"}));
  EXPECT_TRUE(b0->active());
  // The height comes from the movieclip element, not from the block element, and the stack height
  // further down adds up these values.
  EXPECT_EQ(b0->h, 20u);
  // The clip's x of 1.8 is cut to 1 and added to the content base 3, which gives 8. The offsetX of
  // 50 on the same element plays no part.
  EXPECT_DOUBLE_EQ(b0->anim()->x(), (3 + 1) * 2);
  EXPECT_DOUBLE_EQ(b0->anim()->y(), -(4 + 2) * 2);
  auto b1 = totem->blocks()[1];
  // The second block has no visible attribute, so it starts inactive, whereas the first one has
  // visible="1".
  EXPECT_FALSE(b1->active());
  EXPECT_DOUBLE_EQ(b1->anim()->x(), 3 * 2) << "offsetX and offsetY are not read";
  // The heights 20 and 15 are summed, and the inactive second block counts as well.
  EXPECT_EQ(totem->stackHeight(), 35u);
  ASSERT_NE(totem->cap(), nullptr);
  // The cap rests on top of the stack: 35 doubled and flipped is -70. A change in a block's height
  // therefore moves the cap.
  EXPECT_DOUBLE_EQ(totem->cap()->y(), -70);
  EXPECT_TRUE(totem->cameraData().has_value());
  // The block lists' tile entries are floor tiles too.
  EXPECT_NE(std::dynamic_pointer_cast<Tile>(layer()->getObject("p1")), nullptr);
  auto tfm = as<TotemForMasks>(layer()->getObject("tfm"));
  ASSERT_NE(tfm, nullptr);
  ASSERT_EQ(tfm->blocks().size(), 1u);
  EXPECT_EQ(tfm->blocks()[0]->id, "own") << "a mask totem's block keeps its own id";
  // The list is split into strings and not converted, and the closing 0 is kept as an entry of its
  // own.
  EXPECT_EQ(tfm->blocks()[0]->eyesArr, (std::vector<std::string>{"1", "2", "3", "0"}));
  EXPECT_NE(tfm->blocks()[0]->eyes(), nullptr);
}

// The planet pl has a tween on its body and noTween has none, since the way the body is attached
// must work in both cases.
TEST_F(PuzzleElements, PlanetPositionsPicturesAndTween) {
  ASSERT_TRUE(build(level(R"(
    <planet id="pl" x="1" y="1"><content offsetX="3.9" offsetY="-1.5">
      <body><tween offsetX="1" scaleTo="4" time="9"/><tween offsetX="5" offsetY="6" scaleTo="2" time="3" repeat="0"/>
        <image id="body" textureName="planet" offsetX="1"/></body>
      <image id="glow" textureName="glow" hAlign="left" vAlign="top" scale="2"/></content>
      <positions><position x="1.5" y="0" isCorrect="0"/><position x="2" y="3" isCorrect="1"/></positions></planet>
    <planet id="noTween"><content><image id="body" textureName="planet"/></content></planet>)")));
  auto p = as<Planet>(layer()->getObject("pl"));
  ASSERT_NE(p, nullptr);
  ASSERT_EQ(p->positions().size(), 2u);
  // Positions keep their fraction: 1.5 is not cut, unlike the picture offsets.
  EXPECT_DOUBLE_EQ(p->positions()[0].x, 1.5);
  EXPECT_TRUE(p->positions()[1].isCorrect);
  EXPECT_EQ(p->body()->parentRaw(), p.get());
  EXPECT_EQ(p->getChildIndex(p->body().get()), 0) << "the body lies below the other pictures";
  ASSERT_NE(p->glow(), nullptr);
  // The glow is written beside the body element but hangs below the body in the display tree, so
  // it follows the body's movement and scale.
  EXPECT_EQ(p->glow()->parentRaw(), p->body().get());
  // The glow starts fully transparent, so it exists from the start without being seen.
  EXPECT_DOUBLE_EQ(p->glow()->alpha(), 0);
  // The base offset cut to integers: (3, -1).
  EXPECT_DOUBLE_EQ(p->glow()->x(), 3 * 2);
  EXPECT_DOUBLE_EQ(p->glow()->y(), 1 * 2);
  // The clock is asked for tweens by target, and the target is the body picture rather than the
  // planet.
  EXPECT_TRUE(platform::FrameClock::main().containsTweens(p->body().get()));
  auto bare = as<Planet>(layer()->getObject("noTween"));
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->body()->parentRaw(), bare.get()) << "without a tween the body still shows";
}

}  // namespace
}  // namespace orv::test
