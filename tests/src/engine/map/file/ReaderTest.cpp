// Level reading: the attribute tables of scenes, layers and the three kinds, the conventions
// shared by all kinds, the fixed order of kinds with the id and cell resolution it decides, the
// collision rows, the first depth sort, registry errors and bad input.
#include <cmath>
#include <iterator>

#include "core/LocalStorage.h"
#include "engine/objects/tiles/Tile.h"
#include "engine/objects/walkable/Hero.h"
#include "support/LogCapture.h"
#include "support/ReaderFixture.h"

namespace orv::test {

using platform::Point;
using R = IsoMapCreatorFromXML;

// ---- Conventions ----

TEST(ReaderConventions, NumbersFlagsAndVisibility) {
  // One element with a value of each sort. It has no attribute named absent, so that row of the
  // table asks for something missing.
  pugi::xml_document d;
  d.load_string(R"(<e one="1" two="2" zero="0" empty="" word="true" hex="0xfedda7" neg="-1" frac="3.7" junk="abc"/>)");
  auto e = d.first_child();
  struct Case {
    const char* attr;
    bool flag;
    bool shown;
    bool hiddenUnlessSet;
  };
  // The three readers agree on values that are present and differ on a missing one: flag and
  // hiddenUnlessSet give false, shownUnlessZero gives true. Values are read as numbers, so "two"
  // counts as set, while the word true and the empty string count as 0.
  const Case cases[] = {
      {"one", true, true, true},      {"two", true, true, true},     {"zero", false, false, false},
      {"empty", false, false, false}, {"word", false, false, false}, {"absent", false, true, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(R::flag(e, c.attr), c.flag) << c.attr;
    EXPECT_EQ(R::shownUnlessZero(e, c.attr), c.shown) << c.attr;
    EXPECT_EQ(R::hiddenUnlessSet(e, c.attr), c.hiddenUnlessSet) << c.attr;
  }
  // Colours may be written in hexadecimal: 0xfedda7 is 254 * 65536 + 221 * 256 + 167 = 16702887.
  EXPECT_EQ(R::real(e, "hex"), 16702887);
  EXPECT_EQ(R::real(e, "absent"), 0);
  // Text that is no number stays visible as NaN when read as a real but becomes 0 as an integer,
  // so the integer readers need no NaN check after them.
  EXPECT_TRUE(std::isnan(R::real(e, "junk")));
  EXPECT_EQ(R::int32(e, "junk"), 0);
  EXPECT_EQ(R::int32(e, "frac"), 3);
  // A negative number wraps round in the unsigned reader: -1 becomes 2^32 - 1.
  EXPECT_EQ(R::uint32(e, "neg"), 4294967295u);
  EXPECT_EQ(R::text(e, "absent"), "");
}

TEST(ReaderConventions, MaskListsReadMissingValuesAsZero) {
  // The four-value form takes its fifth bit from the second argument, not from the list. That bit
  // is kept even when the list is empty, as the third check shows.
  EXPECT_EQ(R::maskBits4("1,0,1,1", 1), MaskDirection(1, 0, 1, 1, 1));
  EXPECT_EQ(R::maskBits4("1,1", 0), MaskDirection(1, 1, 0, 0, 0));
  EXPECT_EQ(R::maskBits4("", 1), MaskDirection(0, 0, 0, 0, 1));
  EXPECT_EQ(R::maskBits5("0,1,0,1,1"), MaskDirection(0, 1, 0, 1, 1));
  EXPECT_EQ(R::maskBits5(""), MaskDirection(0, 0, 0, 0, 0));
  // Empty and unreadable pieces count as 0 but hold their place, so the ones after them stay in
  // the fourth and fifth bits. The pieces past the fifth are dropped.
  EXPECT_EQ(R::maskBits5("1,,x,1,1,1,1"), MaskDirection(1, 0, 0, 1, 1));
}

TEST(ReaderConventions, CameraDataIsAlwaysThereAndZeroWithoutAnElement) {
  pugi::xml_document d;
  d.load_string(R"(<a><camera><data destX="-120" destY="40.5" delay="1" time="2" pause="0.5"/></camera></a>)");
  // The reader is given the parent of the camera element and finds camera and data itself, so a
  // caller need not check whether they exist.
  CameraData c = R::addCamera(d.first_child());
  EXPECT_EQ(c.to.x, -120);
  EXPECT_EQ(c.to.y, 40.5);
  EXPECT_EQ(c.delay, 1);
  EXPECT_EQ(c.time, 2);
  EXPECT_EQ(c.pause, 0.5);
  pugi::xml_document none;
  none.load_string("<a/>");
  CameraData z = R::addCamera(none.first_child());
  EXPECT_EQ(z.from.x, 0);
  EXPECT_EQ(z.to.x, 0);
  EXPECT_EQ(z.to.y, 0);
  EXPECT_EQ(z.delay + z.time + z.pause, 0);
}

TEST(ReaderConventions, TweenElement) {
  pugi::xml_document d;
  d.load_string(
      R"(<tween offsetX="10.9" offsetY="-5.5" scaleTo="1.5" rotateTo="90" time="2" delay="1" reverse="1" repeat="3"/>)");
  TweenData t = R::readTween(d.first_child());
  // Offsets are cut towards zero: 10.9 gives 10 and -5.5 gives -5, where rounding down would give
  // -6. The scale keeps its fraction.
  EXPECT_EQ(t.x, 10);
  EXPECT_EQ(t.y, -5);
  EXPECT_EQ(t.scale, 1.5);
  EXPECT_EQ(t.rotate, 90);
  EXPECT_EQ(t.alpha, 0);  // absent: a tween without alpha fades its target out
  EXPECT_EQ(t.transition, "");
  EXPECT_TRUE(t.reverse);
  EXPECT_EQ(t.repeat, 3u);
}

TEST(ReaderConventions, PathsStayInsideTheApplicationFolder) {
  // Both {0} marks are replaced, the one in the folder and the one in the file name.
  EXPECT_EQ(R::withScaleFactor("assets/anims/{0}x/hero_{0}.zip"), "assets/anims/2x/hero_2.zip");
  struct Case {
    std::string path;
    bool safe;
  };
  // Two dots are refused when they make up a whole piece of the path, also as the last piece, so
  // "..b" is a plain name. The last path is built with its length, because a bare literal would
  // end at the zero byte and test just "a".
  const Case cases[] = {{"assets/anims/hero.zip", true},
                        {"a/..b/c", true},
                        {"", false},
                        {"/etc/passwd", false},
                        {"../secret", false},
                        {"assets/../../x", false},
                        {"assets\\x", false},
                        {"a/..", false},
                        {std::string("a\0b", 3), false}};
  for (const auto& c : cases) EXPECT_EQ(R::isSafeAppPath(c.path), c.safe) << c.path;
}

TEST(ReaderConventions, FixedOrderOfKinds) {
  // The order itself is pinned, kind by kind with its class, by EveryKindTest's table.
  const auto& order = R::kindOrder();
  // Looking up a name must give back its own position. This also catches a name listed twice,
  // since one lookup cannot return two positions.
  for (std::size_t i = 0; i < order.size(); ++i) EXPECT_EQ(R::kindIndex(order[i]), static_cast<int>(i)) << order[i];
  EXPECT_STREQ(order[0], "hero");
  EXPECT_STREQ(order[1], "tile");
  EXPECT_STREQ(order[6], "isoDisplayObject");
  EXPECT_STREQ(order[38], "breakableElements");
  // The whole name is compared: crystal and crystals are two kinds with places of their own. Case
  // counts as well, and a name that is not in the list gives -1.
  EXPECT_EQ(R::kindIndex("crystal"), 36);
  EXPECT_EQ(R::kindIndex("crystals"), 27);
  EXPECT_EQ(R::kindIndex("Tile"), -1);
  EXPECT_EQ(R::kindIndex(""), -1);
}

// ---- Scenes and layers ----

TEST_F(ReaderFixture, SceneTable) {
  // The first scene sets its attributes with plain values. The second sits inside a wrapper and
  // leaves most of them out.
  ASSERT_TRUE(build(R"(<content>
    <scene id="scene1" bkgnColor="0xfedda7" rangeX="400" rangeY="300" rangeWidth="1000" rangeHeight="700"
           maxCameraZoomOut="0.6" music="musicDesert" sceneRect="0, 0, 300, 300"/>
    <wrapper><scene id="scene2" rangeX="10.75" rangeWidth="20.9"/></wrapper>
  </content>)"));
  ASSERT_EQ(engine().scenes().size(), 2u);
  auto s1 = engine().scenes()[0];
  EXPECT_EQ(s1->id(), "scene1");
  EXPECT_EQ(s1->bkgnColor, 16702887);
  EXPECT_EQ(s1->range().x, 400);
  EXPECT_EQ(s1->range().y, 300);
  // The stored width and height are start minus size, hence negative: 400 - 1000 = -600 and 300 -
  // 700 = -400.
  EXPECT_EQ(s1->range().width, -600);
  EXPECT_EQ(s1->range().height, -400);
  EXPECT_EQ(s1->maxCameraZoomOut(), 0.6);
  EXPECT_EQ(s1->music, "musicDesert");
  // Found at any depth; absent values 0; x keeps its fraction, the width is cut first.
  auto s2 = engine().scenes()[1];
  EXPECT_EQ(s2->id(), "scene2");
  EXPECT_EQ(s2->bkgnColor, 0);
  EXPECT_EQ(s2->maxCameraZoomOut(), 0);
  EXPECT_EQ(s2->range().x, 10.75);
  // Both numbers lose their fraction before the subtraction, which gives -10. Subtracting first
  // would give 10.75 - 20.9 = -10.15.
  EXPECT_EQ(s2->range().width, 10 - 20);
  EXPECT_EQ(s2->music, "");
}

TEST_F(ReaderFixture, LayerTable) {
  // Four layers: one with everything set, one with just an id, one for a second scale value, and
  // one nested too deep to be found.
  ASSERT_TRUE(build(R"(<content><scene id="scene1">
    <layer id="bkgn" rows="3" cols="4" width="32" height="16" scale="1" zoomRatio="0.5" moveRatio="0.25"/>
    <layer id="bare"/>
    <layer id="two" scale="2"/>
    <nested><layer id="deep"/></nested>
  </scene></content>)"));
  auto l = layer();
  ASSERT_TRUE(l);
  EXPECT_EQ(l->rows(), 3);
  EXPECT_EQ(l->cols(), 4);
  EXPECT_EQ(l->tileWidth(), 32);
  EXPECT_EQ(l->tileHeight(), 16);
  // The base scale is half the attribute: 1 gives 0.5 here, and 2 gives 1 for the layer "two"
  // below.
  EXPECT_EQ(l->scaleBase(), 0.5);
  EXPECT_EQ(l->zoomRatio, 0.5);
  EXPECT_EQ(l->moveRatio, 0.25);
  auto bare = layer("scene1", "bare");
  ASSERT_TRUE(bare);
  // Absent scale gives a base scale of 0; absent ratios 0: the layer neither zooms nor moves.
  EXPECT_EQ(bare->scaleBase(), 0);
  EXPECT_EQ(bare->zoomRatio, 0);
  EXPECT_EQ(bare->moveRatio, 0);
  EXPECT_EQ(layer("scene1", "two")->scaleBase(), 1);
  // Layers are only the scene's direct children.
  EXPECT_FALSE(layer("scene1", "deep"));
}

TEST_F(ReaderFixture, FirstDepthSortRunsAfter100msUnlessPreSortedIsZero) {
  // The first isoDisplayObject stands lower on the screen than the second; a sort swaps them.
  const std::string objs = R"(<isoDisplayObject id="low" x="5" y="5"/><isoDisplayObject id="high" x="0" y="0"/>)";
  // The same two objects stand in three layers that differ in their sorting attributes: a has
  // none, b turns the first sort off, and c asks for it and is marked as sorted too.
  ASSERT_TRUE(build(R"(<content><scene id="scene1">
      <layer id="a" rows="10" cols="10" width="32" height="32"><objects>)" +
                    objs + R"(</objects></layer>
      <layer id="b" rows="10" cols="10" width="32" height="32" preSorted="0"><objects>)" +
                    objs + R"(</objects></layer>
      <layer id="c" rows="10" cols="10" width="32" height="32" preSorted="1" sorted="1"><objects>)" +
                    objs + R"(</objects></layer>
    </scene></content>)"));
  // Display positions are set on arrival on the stage; set them here so a sort can order them.
  for (const char* id : {"a", "b", "c"})
    for (auto& o : layer("scene1", id)->objects()) o->setPosition();
  // Names the object at the back of the display list. A sort reorders the children of the
  // container, so child 0 tells whether it has run.
  auto firstId = [&](const char* id) {
    auto l = layer("scene1", id);
    return std::dynamic_pointer_cast<IsoDisplayObject>(l->container()->getChildAt(0))->id();
  };
  // Still the build order: the build schedules the sort and does not run it.
  EXPECT_EQ(firstId("a"), "low");
  // 99 ms and then 1 ms more, so the sort is caught neither early nor late.
  platform::Timers::instance().advanceBy(99);
  EXPECT_EQ(firstId("a"), "low");
  platform::Timers::instance().advanceBy(1);
  EXPECT_EQ(firstId("a"), "high");
  EXPECT_EQ(firstId("b"), "low");
  EXPECT_EQ(firstId("c"), "high");
  // The first sort does not mark a layer as sorted: "a" has just been reordered and still says no.
  // The mark follows the sorted attribute.
  EXPECT_FALSE(layer("scene1", "a")->isSorted());
  EXPECT_TRUE(layer("scene1", "c")->isSorted());
}

TEST_F(ReaderFixture, CollisionRows) {
  // The first scene has two collisionArr elements with different contents, so that the row count
  // tells which one was used. The second scene has none.
  ASSERT_TRUE(build(R"(<content>
    <scene id="scene1"><collisionArr><row>1,1,1</row></collisionArr><collisionArr><row>0,1,,0</row><row>0</row></collisionArr></scene>
    <scene id="scene2"/>
  </content>)"));
  const auto& g = engine().getSceneById("scene1")->collisionArr();
  ASSERT_EQ(g.rowCount(), 2u);    // the last collisionArr counts
  EXPECT_EQ(g.rowLength(0), 4u);  // empty pieces are kept
  EXPECT_TRUE(g.isOpen(0, 0));
  // The arguments are column, then row. Column 3 below reads 0 because the empty third piece keeps
  // its place; if it were dropped, the row would end before column 3 and read as blocked.
  EXPECT_EQ(g.element(1, 0), 1u);
  EXPECT_EQ(g.element(3, 0), 0u);
  EXPECT_EQ(g.element(1, 1), 1u);  // past the end of a short row: blocked
  const auto& none = engine().getSceneById("scene2")->collisionArr();
  // Without a collisionArr there are no rows, so a cell asked for lies outside the grid and is
  // blocked, not open.
  EXPECT_EQ(none.rowCount(), 0u);
  EXPECT_EQ(none.element(0, 0), 1u);
}

// ---- The three kinds ----

TEST_F(ReaderFixture, TileTable) {
  // The five tiles vary one convention at a time, above all visible: absent, "1", "0", empty and
  // "2".
  ASSERT_TRUE(build(level(R"(
    <tile id="plain" x="2" y="3" offsetY="-4" class="Tile1"><content textureName="tileA" offsetX="1" offsetY="2"/><content textureName="tileB"/></tile>
    <tile id="typed" x="1" y="1" type="floor" delay="1.5" autoUpdate="1" visible="1"/>
    <tile id="hidden" x="4" y="4" visible="0"/>
    <tile id="hiddenEmpty" x="5" y="4" visible=""/>
    <tile id="trueIsOff" x="6" y="4" autoUpdate="true" visible="2"/>)")));
  auto l = layer();
  auto plain = std::dynamic_pointer_cast<Tile>(l->getObject("plain"));
  ASSERT_TRUE(plain);
  EXPECT_EQ(plain->tileIndices().x, 2);
  EXPECT_EQ(plain->tileIndices().y, 3);
  EXPECT_EQ(plain->offsetY(), -4);
  EXPECT_EQ(plain->type(), "");
  EXPECT_TRUE(plain->isVisible());
  EXPECT_FALSE(plain->autoUpdate);
  // Both content elements are read, and each picture is found under its texture name.
  EXPECT_TRUE(plain->getContent("tileA"));
  EXPECT_TRUE(plain->getContent("tileB"));
  EXPECT_EQ(l->getTile(2, 3), plain);
  auto typed = l->getObject("typed");
  EXPECT_EQ(typed->type(), "floor");
  // A tile keeps its delay as written, fraction included. The platform kinds turn theirs into
  // whole milliseconds, so the two values cannot be compared directly.
  EXPECT_EQ(typed->delay(), 1.5);
  EXPECT_TRUE(typed->autoUpdate);
  EXPECT_FALSE(l->getObject("hidden")->isVisible());
  // An empty value counts as 0 and hides the tile; only leaving the attribute out falls back to
  // shown.
  EXPECT_FALSE(l->getObject("hiddenEmpty")->isVisible());
  // A flag is a number, so the word true does not turn updates on. For visible, a number other
  // than 0 is enough, as the 2 shows.
  EXPECT_FALSE(l->getObject("trueIsOff")->autoUpdate);
  EXPECT_TRUE(l->getObject("trueIsOff")->isVisible());
  EXPECT_EQ(l->tilesArr().size(), 5u);
}

TEST_F(ReaderFixture, HeroTable) {
  // The path climbs out of the application folder to show that a refused path costs the hero its
  // armature and nothing else. The second hero asks for zero steps.
  ASSERT_TRUE(build(level(
      R"(<hero id="hero" x="3" y="2" offsetY="5" steps="8" trapsLimit="2" beginAnimState="wave_rb" path="../../outside.zip"/>
                             <hero id="lazy" x="1" y="1" steps="0"/>)")));
  auto hero = std::dynamic_pointer_cast<Hero>(layer()->getObject("hero"));
  ASSERT_TRUE(hero);
  // The type is fixed by the kind, as the element gives none. The hero also updates without being
  // told to.
  EXPECT_EQ(hero->type(), "game object - hero");
  EXPECT_EQ(hero->tileIndices().x, 3);
  EXPECT_EQ(hero->offsetY(), 5);
  EXPECT_EQ(hero->stepsMoving(), 8u);
  EXPECT_EQ(hero->trapsLimit, 2);
  EXPECT_TRUE(hero->autoUpdate);
  // Not a tile: the hero is added with addObject and takes no cell.
  EXPECT_FALSE(layer()->getTile(3, 2));
  // A refused path loads nothing and the hero still stands.
  EXPECT_FALSE(hero->armature());
  auto lazy = std::dynamic_pointer_cast<Hero>(layer()->getObject("lazy"));
  EXPECT_EQ(lazy->stepsMoving(), 1u);  // zero steps would divide a tile by zero
}

TEST_F(ReaderFixture, IsoDisplayObjectTableWithTweens) {
  // Two objects that differ in the tween element, so that the second serves as the counterproof
  // for the tween check.
  ASSERT_TRUE(build(level(R"(<isoDisplayObject id="bg" x="0" y="0" type="deco" delay="2" autoUpdate="1">
      <content textureName="bkgnA" offsetX="-300" offsetY="200"/>
      <tween offsetX="0" offsetY="10" scaleTo="1" rotateTo="0" alpha="1" time="2" transition="linear" reverse="1"/>
    </isoDisplayObject>
    <isoDisplayObject id="still"/>)")));
  auto bg = layer()->getObject("bg");
  ASSERT_TRUE(bg);
  EXPECT_FALSE(bg->isTile());
  EXPECT_EQ(bg->type(), "deco");
  EXPECT_EQ(bg->delay(), 2);
  EXPECT_TRUE(bg->autoUpdate);
  EXPECT_TRUE(bg->isVisible());
  EXPECT_TRUE(bg->getContent("bkgnA"));
  // The tween is already running on the main clock when the build returns. It is looked up by the
  // object's address.
  EXPECT_TRUE(platform::FrameClock::main().containsTweens(bg.get()));
  EXPECT_FALSE(platform::FrameClock::main().containsTweens(layer()->getObject("still").get()));
}

TEST_F(ReaderFixture, ParticleEffectsFollowTheSettingReadAtBuildTime) {
  const std::string objs =
      R"(<tile id="t" autoUpdate="1"><effects><particles id="p" className="gardenfishes" offsetX="1" offsetY="2"/></effects></tile>
                              <isoDisplayObject id="o"><particles className="gardenfishes"/><particles className="GardenFishes"/></isoDisplayObject>)";
  // The stored value reads the other way round from its name: false lets the particles be built,
  // true makes particlesOff() answer true.
  LocalStorage::setParticles(false);
  ASSERT_TRUE(build(level(objs)));
  // Particles are found inside an effects element as well as directly under the object, and the
  // class name is accepted in either spelling of its capitals.
  EXPECT_EQ(layer()->getObject("t")->particles().size(), 1u);
  EXPECT_EQ(layer()->getObject("o")->particles().size(), 2u);
  // The next build uses the same level again, and a scene id that is already taken makes a build
  // fail, so the first scene has to go.
  engine().removeAllScenes();
  LocalStorage::setParticles(true);
  ASSERT_TRUE(build(level(objs)));
  EXPECT_TRUE(creator_.particlesOff());
  EXPECT_EQ(layer()->getObject("t")->particles().size(), 0u);
  EXPECT_EQ(layer()->getObject("o")->particles().size(), 0u);
}

// ---- Fixed order and which object an id names ----

TEST_F(ReaderFixture, KindsAreBuiltInTheFixedOrderThenInDocumentOrder) {
  // The document order is mixed up on purpose. The tile inside the unknown element must still be
  // found, between tileA and tileB where the document has it.
  ASSERT_TRUE(build(level(R"(
    <isoDisplayObject id="deco1"/>
    <tile id="tileA" x="1" y="1"/>
    <unknownThing id="ghost"><tile id="inUnknown" x="2" y="2"/></unknownThing>
    <hero id="hero" x="1" y="1"/>
    <meteor id="later"/>
    <tile id="tileB" x="3" y="3"/>)")));
  std::vector<std::string> order;
  for (auto& o : layer()->objects()) order.push_back(o->id());
  // The meteor (order 3) between the floor tiles (2) and the plain objects (7).
  const std::vector<std::string> expected{"hero", "tileA", "inUnknown", "tileB", "later", "deco1"};
  EXPECT_EQ(order, expected);
  // Display order follows the build order.
  auto first = std::dynamic_pointer_cast<IsoDisplayObject>(layer()->container()->getChildAt(0));
  EXPECT_EQ(first->id(), "hero");
  // Unknown elements make nothing.
  EXPECT_FALSE(layer()->getObject("ghost"));
  EXPECT_TRUE(layer()->getObject("later"));
}

TEST_F(ReaderFixture, IdAndCellResolution) {
  // Holds one clash for each rule: an id shared by two kinds, an id used twice in one kind, a cell
  // taken twice, and an id repeated in other layers and scenes.
  ASSERT_TRUE(build(R"(<content>
    <scene id="scene1">
      <layer id="bkgn" rows="10" cols="10" width="32" height="32"><objects>
        <isoDisplayObject id="same"/>
        <tile id="same" x="1" y="1"/>
        <isoDisplayObject id="t1" type="first"/><isoDisplayObject id="t1" type="second"/>
        <tile id="c1" x="4" y="4"/><tile id="c2" x="4" y="4"/>
        <isoDisplayObject id="dup" type="layer1"/>
      </objects></layer>
      <layer id="top" rows="10" cols="10" width="32" height="32"><objects>
        <isoDisplayObject id="dup" type="layer2"/>
      </objects></layer>
    </scene>
    <scene id="scene2"><layer id="bkgn" rows="10" cols="10" width="32" height="32"><objects>
      <isoDisplayObject id="dup" type="scene2"/><isoDisplayObject id="only2" type="scene2"/>
    </objects></layer></scene>
  </content>)"));
  auto l = layer();
  // The later kind in the fixed order wins within a layer, whatever the document order.
  EXPECT_FALSE(l->getObject("same")->isTile());
  // Within one kind the later element in the document wins.
  EXPECT_EQ(l->getObject("t1")->type(), "second");
  EXPECT_EQ(l->getTile(4, 4)->id(), "c2");
  // Across layers and scenes the first built wins.
  EXPECT_EQ(engine().getObject("dup")->type(), "layer1");
  // An id that the first scene lacks is still found: the search goes on into the second scene.
  EXPECT_EQ(engine().getObject("only2")->type(), "scene2");
}

TEST_F(ReaderFixture, NestedTileEntriesBecomeFloorTiles) {
  // A list of tiles inside another element is found by the tile pass: an entry with only an id
  // becomes a shown tile at (0, 0) that takes cell (0, 0).
  ASSERT_TRUE(build(level(R"(<tile id="floor00" x="0" y="0"/>
    <isoDisplayObject id="holder"><blocks><block><tiles><tile id="blockTile"/></tiles></block></blocks></isoDisplayObject>)")));
  // blockTile has no coordinates, so they read 0, and it comes after floor00 in the document. It
  // therefore takes cell (0, 0) from the tile that was there.
  auto t = layer()->getObject("blockTile");
  ASSERT_TRUE(t);
  EXPECT_TRUE(t->isTile());
  EXPECT_EQ(t->tileIndices().x, 0);
  EXPECT_EQ(t->tileIndices().y, 0);
  EXPECT_TRUE(t->isVisible());
  EXPECT_EQ(layer()->getTile(0, 0), t);
}

// ---- Failures ----

TEST_F(ReaderFixture, RegistryErrorLeavesNothingHalfBuilt) {
  struct Case {
    const char* name;
    const char* xml;
  };
  // In each case the error comes after tile "a" has been built, so there is something to undo. An
  // error in the very first element would prove nothing about the clean-up.
  const Case cases[] = {
      {"empty scene id",
       R"(<content><scene id="scene1"><layer id="bkgn"><tile id="a"/></layer></scene><scene/></content>)"},
      {"repeated scene",
       R"(<content><scene id="scene1"><layer id="bkgn"><tile id="a"/></layer></scene><scene id="scene1"/></content>)"},
      {"empty layer id",
       R"(<content><scene id="scene1"><layer id="bkgn"><tile id="a"/></layer><layer/></scene></content>)"},
      {"repeated layer", R"(<content><scene id="scene1"><layer id="bkgn"><tile id="a"/></layer></scene>
                            <scene id="scene2"><layer id="x"/><layer id="x"><tile id="b"/></layer></scene></content>)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a fresh run, so an object or timer left by the case before cannot
    // decide this one.
    newRun();
    EXPECT_FALSE(build(c.xml));
    EXPECT_TRUE(engine().scenes().empty());
    EXPECT_FALSE(engine().getObject("a"));
    // The first sort of the layers built before the error is cancelled with them.
    EXPECT_EQ(platform::Timers::instance().pendingCount(), 0u);
  }
  // The engine takes a good level afterwards.
  EXPECT_TRUE(build(level(R"(<tile id="a"/>)")));
  EXPECT_TRUE(engine().getObject("a"));
}

TEST_F(ReaderFixture, BadInputBuildsWhatItCanWithoutCrashing) {
  struct Case {
    const char* name;
    std::string xml;
    std::size_t scenes;
  };
  // Bad values do not fail a build; they are read as something usable, so true is expected
  // throughout. The last field is the number of scenes that must exist, which is 0 for a level
  // without a scene.
  const Case cases[] = {
      {"no scenes", "<content><assets><textureAtlases/></assets></content>", 0},
      {"empty scene and layer", R"(<content><scene id="s"><layer id="l"/><collisionArr/></scene></content>)", 1},
      {"negative rows",
       R"(<content><scene id="s"><layer id="l" rows="-5" cols="-3" showGrid="1"><tile id="t" x="-2" y="-9"/></layer></scene></content>)",
       1},
      {"huge rows",
       R"(<content><scene id="s"><layer id="l" rows="1e12" cols="99999999" showGrid="1"><tile id="t" x="1e300" y="NaN"/></layer></scene></content>)",
       1},
      {"grid too big to fill",
       R"(<content><scene id="s"><layer id="l" rows="1000" cols="1000" showGrid="1"/></scene></content>)", 1},
      {"numbers that are not numbers",
       R"(<content><scene id="s" rangeX="abc" bkgnColor="0xZZ"><layer id="l" scale="x" rows="abc" width="q">
          <hero id="h" steps="-1" trapsLimit="x" x="y"/><isoDisplayObject id="o"><tween repeat="-1" time="nan"/></isoDisplayObject></layer></scene></content>)",
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine().removeAllScenes();
    EXPECT_TRUE(build(c.xml));
    EXPECT_EQ(engine().scenes().size(), c.scenes);
  }
  // Scenes are cleared at the start of a round, not at its end, so the last case is still standing
  // here. It must stay last in the table, as it is the one with rows="abc".
  auto l = layer("s", "l");
  ASSERT_TRUE(l);
  EXPECT_EQ(l->rows(), 0);  // "abc" reads 0
}

TEST_F(ReaderFixture, OneLevelCannotAskForUnboundedGrids) {
  // The layers are counted in document order, so the order matters: big uses up cells before over
  // asks for its own, and g1 is filled before g2.
  ASSERT_TRUE(build(R"(<content><scene id="s">
      <layer id="big" rows="1000" cols="3000"/><layer id="over" rows="1000" cols="1001"/>
      <layer id="g1" rows="60" cols="60" showGrid="1"/><layer id="g2" rows="120" cols="120" showGrid="1"/>
    </scene></content>)"));
  // 1000 * 3000 = 3,000,000 cells are granted. The next layer wants just 1,001,000 and gets none,
  // so the budget is shared by the level and not set per layer.
  EXPECT_EQ(layer("s", "big")->cols(), 3000);
  // Past the level's cell budget a layer gets an empty grid.
  EXPECT_EQ(layer("s", "over")->rows(), 0);
  EXPECT_EQ(layer("s", "over")->cols(), 0);
  // Past the debug-grid budget a layer is left unfilled.
  EXPECT_EQ(layer("s", "g1")->objects().size(), 3600u);
  EXPECT_EQ(layer("s", "g2")->objects().size(), 0u);
}

TEST_F(ReaderFixture, ALevelOfMoreObjectsThanTheCapIsRefusedWholeWithOneLine) {
  // The count is of what a build makes: nested entries count, lists and pictures do not.
  const std::string mixed = R"(<content><scene id="s1"><layer id="a"><objects><hero id="h"/><tile id="t1"/>
      <tile id="t2" mediatorMate="1"><listeners><listener id="t1"/></listeners><content/></tile></objects></layer>
      </scene><scene id="s2"><layer id="b"><isoDisplayObject id="o"><tile id="n"/></isoDisplayObject><nothing/>
      </layer></scene></content>)";
  // The text is parsed a second time because countObjects works on the document itself, before
  // anything is built.
  pugi::xml_document doc;
  ASSERT_TRUE(doc.load_string(mixed.c_str()));
  ASSERT_TRUE(build(mixed));
  const std::size_t built = layer("s1", "a")->objects().size() + layer("s2", "b")->objects().size();
  // h, t1, t2, o and n make five. The listener, the content and the unknown element add nothing.
  EXPECT_EQ(built, 5u);
  // The count made beforehand has to equal what the build makes. If the two drift apart, the cap
  // would refuse good levels or let through bigger ones.
  EXPECT_EQ(IsoMapCreatorFromXML::countObjects(IsoMapCreatorFromXML::rootOf(doc)), 5);

  auto tiles = [](std::int64_t n) {
    std::string s;
    for (std::int64_t i = 0; i < n; ++i) s += "<tile/>";
    return s;
  };
  const std::int64_t cap = IsoMapCreatorFromXML::MAX_LEVEL_OBJECTS;
  struct Case {
    const char* what;
    std::string xml;
  };
  // One case goes over the cap by a single tile. The other splits the tiles, cap / 2 and cap / 2 +
  // 1, which is cap + 1 for an even cap, while neither scene is over it alone, so the count must
  // run across scenes.
  const Case cases[] = {
      {"one layer", "<content><scene id=\"s\"><layer id=\"l\">" + tiles(cap + 1) + "</layer></scene></content>"},
      {"over two scenes", "<content><scene id=\"s\"><layer id=\"l\">" + tiles(cap / 2) +
                              "</layer></scene><scene id=\"s2\"><layer id=\"l\">" + tiles(cap / 2 + 1) +
                              "</layer></scene></content>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    newRun();
    // Started after newRun and dropped at the end of the round, so it holds just the lines of this
    // build.
    LogCapture log;
    EXPECT_FALSE(build(c.xml));
    EXPECT_EQ(log.count("level refused"), 1u);
    // Together with the check above, the refusal is the one line logged: no second message follows
    // from the objects that were not built.
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(engine().scenes().empty());
    EXPECT_EQ(platform::Timers::instance().pendingCount(), 0u);
  }
}

TEST_F(ReaderFixture, ShowGridFillsEveryCell) {
  // The level has no objects of its own, so the 100 counted below come from the grid: 10 rows of
  // 10 cells. Cell (9, 9) is the last one and would be missed by a loop that stops early.
  ASSERT_TRUE(build(level("", R"(showGrid="1")")));
  EXPECT_EQ(layer()->objects().size(), 100u);
  EXPECT_TRUE(layer()->getTile(9, 9));
}

}  // namespace orv::test
