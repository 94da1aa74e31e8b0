// The level elements of the tile variants, traps and decorations: attributes with their defaults,
// content paths, the whole-second conversions, the type taken from `pause`, and their place in
// the fixed order of kinds.
#include <cstdio>

#include "Root.h"
#include "engine/objects/anims/BackgroundAnimation.h"
#include "engine/objects/anims/BreakableElements.h"
#include "engine/objects/extended/Image2D.h"
#include "engine/objects/tiles/Crystals.h"
#include "engine/objects/tiles/DestructibleTile.h"
#include "engine/objects/tiles/DestructibleTileType2.h"
#include "engine/objects/tiles/TileMask.h"
#include "engine/objects/tiles/TileTwoStates.h"
#include "engine/objects/traps/TrapInterval.h"
#include "platform/assets/AssetManager.h"
#include "support/FrameTextures.h"
#include "support/ReaderFixture.h"
#include "view/misc/MovieClipExtended.h"

namespace orv::test {
namespace {

using platform::Point;

// Builds small levels from XML text through the reader, then fetches the objects by id and
// compares their values with the attributes in the text. SetUp must come first, because it puts an
// asset manager with the frames of the movie clips into Root, and the clips built later are
// counted against those frames. Each test writes its own level, builds it and looks only at the
// objects as the reader left them. No time passes here, so states such as a stopped clip or a zero
// alpha are the starting ones.
class TileVariantElementsTest : public ReaderFixture {
 protected:
  // Every prefix gets three frames, which is why the tests expect numFrames() to be 3. A level
  // that names another prefix needs it added to this list before it is built.
  void SetUp() override {
    ReaderFixture::SetUp();
    assets_ = std::make_unique<platform::AssetManager>(2);
    for (const char* prefix : {"roots", "fall", "spikes", "boom", "snake", "idle", "destroy"})
      addFrames(*assets_, prefix, 3);
    Root::setAssets(assets_.get());
  }
  // Root holds only a plain pointer to the manager, so it is cleared here while assets_ still
  // exists. The fixture destroys assets_ after TearDown has returned.
  void TearDown() override {
    Root::setAssets(nullptr);
    ReaderFixture::TearDown();
  }
  template <class T>
  std::shared_ptr<T> get(const std::string& id) {
    // The cast gives null when the object found is of another class, so a null check on the result
    // also tests that the element produced the right type.
    return std::dynamic_pointer_cast<T>(layer()->getObject(id));
  }
  // Owns the manager for the length of one test; Root is given the raw pointer and does not keep
  // it alive.
  std::unique_ptr<platform::AssetManager> assets_;
};

// The bare element fixes the defaults and the full one shows each attribute read. The masks in the
// text have four bits, and the fifth, the centre, is filled in by the reader: "1,0,1,0" for the
// shown state becomes 1,0,1,0,0, while "0,1,0,1" for the hidden state becomes 0,1,0,1,1.
TEST_F(TileVariantElementsTest, TileTwoStatesTable) {
  ASSERT_TRUE(build(level(R"(
    <tileTwoStates id="bare" x="1" y="2"/>
    <tileTwoStates id="full" x="3" y="1" offsetY="4" checkboxMode="1" checked="1" maskVisibleBits="1,0,1,0"
        maskUnvisibleBits="0,1,0,1" delay="1.5" type="bridge" visible="0">
      <content>
        <image id="img1" textureName="t" offsetX="-32.7" offsetY="16">
          <tween offsetX="0" offsetY="10" scaleTo="1" alpha="1" time="2" reverse="1"/>
        </image>
        <movieclip id="mc" prefix="roots" offsetX="1" offsetY="2" fps="8"/>
        <sound soundName="sSwitch"/>
        <glow time="1" alphaBegin="0" alphaDest="1"><image textureName="g" offsetX="0" offsetY="0"/></glow>
      </content>
    </tileTwoStates>)")));
  auto bare = get<TileTwoStates>("bare");
  ASSERT_NE(bare, nullptr);
  EXPECT_EQ(bare->maskBitsVisible(), MaskDirection(0, 0, 0, 0, 0)) << "shown: all five open";
  EXPECT_EQ(bare->maskBitsUnvisible(), MaskDirection(0, 0, 0, 0, 1)) << "hidden: only the centre blocked";
  EXPECT_FALSE(bare->checkboxMode());
  EXPECT_FALSE(bare->checked());
  EXPECT_TRUE(bare->isVisible());
  EXPECT_EQ(bare->type(), "");

  auto full = get<TileTwoStates>("full");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->maskBitsVisible(), MaskDirection(1, 0, 1, 0, 0));
  EXPECT_EQ(full->maskBitsUnvisible(), MaskDirection(0, 1, 0, 1, 1));
  EXPECT_TRUE(full->checkboxMode());
  EXPECT_TRUE(full->checked());
  EXPECT_DOUBLE_EQ(full->delay(), 1.5);
  EXPECT_EQ(full->type(), "bridge");
  EXPECT_FALSE(full->isVisible());
  EXPECT_EQ(full->offsetY(), 4);
  // The image is found under its id here. The images without an id in the other tests are found
  // under their textureName instead.
  auto img = std::dynamic_pointer_cast<Image2D>(full->getContent("img1"));
  ASSERT_NE(img, nullptr);
  EXPECT_EQ(img->tweens().size(), 1u);
  // The fraction is dropped towards zero before the doubling: -32.7 gives -32 and then -64.
  // Rounding to the nearest integer would give -66.
  EXPECT_DOUBLE_EQ(img->x(), -32 * 2) << "offsets cut to integers";
  ASSERT_EQ(full->movieclips().size(), 1u);
  // The clip is already a child of the tile after reading, unlike the state clips of a tile mask,
  // which have no parent at this point.
  EXPECT_EQ(full->movieclips()[0]->parentRaw(), full.get());
  // The text has no loop attribute, yet the clip loops. In a tile mask the same omission means the
  // clip does not loop.
  EXPECT_TRUE(full->movieclips()[0]->loop());
  EXPECT_EQ(full->soundCustom(), "sSwitch");
  EXPECT_NE(full->glowContainer(), nullptr);
}

TEST_F(TileVariantElementsTest, TileMaskTable) {
  ASSERT_TRUE(build(level(R"(
    <tileMask id="m" x="2" y="2" beginState="blocked" denialResponse="1" maskBlockedBits="1,1,1,1" delay="0.5">
      <content>
        <image textureName="root_bkgn" offsetX="-32" offsetY="16"/>
        <states><group><movieclip id="blocked" prefix="roots" fps="12" loop="1"/></group>
                <movieclip id="unblocked" prefix="fall" fps="12"/></states>
        <sound soundName="sRoots"/>
      </content>
    </tileMask>)")));
  auto m = get<TileMask>("m");
  ASSERT_NE(m, nullptr);
  // Only maskBlockedBits is written in the text. Its four ones land in the mask for the visible
  // state with an open centre, and the other mask stays fully open.
  EXPECT_EQ(m->maskBitsVisible(), MaskDirection(1, 1, 1, 1, 0)) << "a checked message writes the blocked bits";
  EXPECT_EQ(m->maskBitsUnvisible(), MaskDirection(0, 0, 0, 0, 0));
  EXPECT_FALSE(m->rootsVisible()) << "absent: off, not the class's own default";
  EXPECT_TRUE(m->denialResponse());
  EXPECT_EQ(m->beginState(), "blocked");
  // The blocked clip sits inside a group and the unblocked one directly under states, so the two
  // lookups cover both ways of nesting.
  ASSERT_NE(m->stateAnim("blocked"), nullptr);
  EXPECT_TRUE(m->stateAnim("blocked")->loop());
  ASSERT_NE(m->stateAnim("unblocked"), nullptr);
  EXPECT_FALSE(m->stateAnim("unblocked")->loop());
  EXPECT_EQ(m->stateAnim("blocked")->parentRaw(), nullptr) << "kept, not shown, until set-up";
  EXPECT_NE(m->getContent("root_bkgn"), nullptr);
  EXPECT_EQ(m->soundCustom(), "sRoots");
}

TEST_F(TileVariantElementsTest, WholeSecondDelaysOfTrapsAndFormations) {
  // The seconds are the whole part of the text, not the nearest number: "2.9" gives 2 and "0.5"
  // gives 0. Text that is not a number also gives 0 and the level still builds.
  struct Case {
    const char* text;
    double seconds;
  } cases[] = {{"0.5", 0}, {"2", 2}, {"2.9", 2}, {"abc", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each pass builds a level with the same ids again, so the scenes of the pass before are
    // removed first and the lookups can only find the new objects.
    engine().removeAllScenes();
    const std::string d = c.text;
    ASSERT_TRUE(
        build(level("<intervalTrap id=\"trap\" x=\"1\" y=\"1\" delay=\"" + d + "\" pause=\"" + d +
                    "\"><content textureName=\"spikes\" offsetX=\"-32\" offsetY=\"16\" fps=\"10\"/></intervalTrap>"
                    "<crystals id=\"cr\" x=\"2\" y=\"1\" delay=\"" +
                    d + "\"/>")));
    auto trap = get<TrapInterval>("trap");
    ASSERT_NE(trap, nullptr);
    EXPECT_DOUBLE_EQ(trap->delay(), c.seconds);
    EXPECT_EQ(trap->pause(), static_cast<std::uint32_t>(c.seconds));
    ASSERT_NE(trap->trap(), nullptr);
    EXPECT_EQ(trap->trap()->numFrames(), 3);
    auto cr = get<Crystals>("cr");
    ASSERT_NE(cr, nullptr);
    EXPECT_DOUBLE_EQ(cr->delay(), c.seconds);
  }
}

TEST_F(TileVariantElementsTest, CrystalsContentOffsetsAddUp) {
  // The offset of the content element is added to that of each image or clip within it, and the
  // sum is doubled. For the base, x is 10.8 cut to 10, plus 1, doubled to 22; y is -4 plus 2, with
  // its sign turned and doubled, which makes 4.
  ASSERT_TRUE(build(level(R"(
    <crystals id="cr" x="2" y="1" maskVisibleBits="0,0,0,0" maskUnvisibleBits="1,1,0,0">
      <content offsetX="10.8" offsetY="-4">
        <base><image textureName="cbase" offsetX="1" offsetY="2"/></base>
        <glow><image textureName="cglow" offsetX="3" offsetY="4"/></glow>
        <explosion><movieclip prefix="boom" offsetX="5" offsetY="6" fps="10"/></explosion>
      </content>
    </crystals>)")));
  auto cr = get<Crystals>("cr");
  ASSERT_NE(cr, nullptr);
  EXPECT_EQ(cr->maskBitsUnvisible(), MaskDirection(1, 1, 0, 0, 0)) << "centre open in both masks";
  ASSERT_NE(cr->baseImg(), nullptr);
  EXPECT_DOUBLE_EQ(cr->baseImg()->x(), (10 + 1) * 2);
  EXPECT_DOUBLE_EQ(cr->baseImg()->y(), -(-4 + 2) * 2);
  EXPECT_DOUBLE_EQ(cr->glowImg()->x(), (10 + 3) * 2);
  // The glow and the explosion exist from the start but are fully transparent, and the explosion
  // is also stopped, so only the base can be seen at rest.
  EXPECT_DOUBLE_EQ(cr->glowImg()->alpha(), 0);
  ASSERT_NE(cr->explosion(), nullptr);
  EXPECT_DOUBLE_EQ(cr->explosion()->x(), (10 + 5) * 2);
  EXPECT_DOUBLE_EQ(cr->explosion()->alpha(), 0);
  EXPECT_FALSE(cr->explosion()->isPlaying());
}

TEST_F(TileVariantElementsTest, CollapsingTilesTables) {
  ASSERT_TRUE(build(level(R"(
    <destructibleTile id="d" x="1" y="1" delay="0.7" pause="2">
      <content textureName="fall" offsetX="-32" offsetY="16" fps="12"/>
    </destructibleTile>
    <destructibleTileType2 id="plain" x="2" y="1" beginState="idle"/>
    <destructibleTileType2 id="known" x="3" y="1" type="DestructibleTileType2" beginState="idle"
        maskUnblockedBits="0,0,0,0" maskBlockedBits="1,1,1,1" denialResponse="1">
      <content><image textureName="tile" offsetX="-32" offsetY="16"/>
        <anims><movieclip id="idle" prefix="idle" fps="12" loop="1"/><movieclip id="destroy" prefix="destroy"/></anims>
      </content>
    </destructibleTileType2>)")));
  auto d = get<DestructibleTile>("d");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->type(), "2") << "the text of pause is the type";
  // This delay keeps its fraction, while the same attribute on a trap or a crystal formation is
  // cut to whole seconds. A conversion shared by all of them would break one of the two tests.
  EXPECT_DOUBLE_EQ(d->delay(), 0.7);
  ASSERT_NE(d->content(), nullptr);
  EXPECT_EQ(d->content()->numFrames(), 3);
  EXPECT_FALSE(d->content()->isPlaying());
  // The type comes from the attribute alone: without it the type is empty, although the element's
  // own name is the very text that the next object carries as its type.
  EXPECT_EQ(get<DestructibleTileType2>("plain")->type(), "") << "the meteor rule will not know it";
  auto known = get<DestructibleTileType2>("known");
  ASSERT_NE(known, nullptr);
  EXPECT_EQ(known->type(), "DestructibleTileType2");
  EXPECT_TRUE(known->denialResponse());
  ASSERT_NE(known->anim("idle"), nullptr);
  EXPECT_TRUE(known->anim("idle")->loop());
  ASSERT_NE(known->anim("destroy"), nullptr);
  // The clip can be reached by name but has no parent, so it is not drawn yet.
  EXPECT_EQ(known->anim("destroy")->parentRaw(), nullptr);
  EXPECT_NE(known->getContent("tile"), nullptr);
}

TEST_F(TileVariantElementsTest, DecorationTables) {
  ASSERT_TRUE(build(level(R"(
    <backgroundAnimation id="snake" x="1" y="2" offsetY="9" delay="2.5">
      <positions><position x="10" y="20"/><position x="-5.5" y="3"/></positions>
      <content><image textureName="rock" offsetX="1" offsetY="1"/>
        <movieclip id="m" x="0" y="0" prefix="snake" fps="15"/></content>
    </backgroundAnimation>
    <breakableElements id="ice" delay="1.25">
      <positions><position x="10" y="5" speedX="1" speedY="-0.5" breakDelay="1.7"/></positions>
      <content><image textureName="p1"/><image textureName="p2"/></content>
    </breakableElements>)")));
  auto snake = get<BackgroundAnimation>("snake");
  ASSERT_NE(snake, nullptr);
  // Positions keep their fraction and sign, as -5.5 shows, although the image offsets in the tile
  // tests are cut to integers.
  EXPECT_EQ(snake->positions(), (std::vector<Point>{{10, 20}, {-5.5, 3}}));
  // The restart delay is a whole number of seconds, so 2.5 becomes 2.
  EXPECT_EQ(snake->restartDelay(), 2u);
  EXPECT_EQ(snake->offsetY(), 0) << "the height is 0";
  ASSERT_NE(snake->bkgnAnim(), nullptr);
  EXPECT_DOUBLE_EQ(snake->bkgnAnim()->x(), 0) << "the movieclip's x and y are not its offset";
  EXPECT_DOUBLE_EQ(snake->bkgnAnim()->y(), 0);
  EXPECT_TRUE(snake->bkgnAnim()->isPlaying());
  EXPECT_NE(snake->getContent("rock"), nullptr);

  auto ice = get<BreakableElements>("ice");
  ASSERT_NE(ice, nullptr);
  ASSERT_EQ(ice->positions().size(), 1u);
  EXPECT_EQ(ice->positions()[0].pos, Point(10, 5));
  EXPECT_EQ(ice->positions()[0].speed, Point(1, -0.5));
  // Within one element the two times differ: breakDelay is cut from 1.7 to 1, while the delay of
  // the whole object stays 1.25.
  EXPECT_EQ(ice->positions()[0].breakDelay, 1u);
  EXPECT_DOUBLE_EQ(ice->delay(), 1.25);
  EXPECT_EQ(ice->pieces().size(), 2u);
  EXPECT_TRUE(ice->autoUpdate);
}

TEST_F(TileVariantElementsTest, KindsTakeTheirPlaceInTheFixedOrder) {
  // The number in each id is the kind's rank. The elements are written out of order on purpose, so
  // a reader that simply followed the text would start the list with k39.
  ASSERT_TRUE(build(level(R"(
    <breakableElements id="k39"/>
    <destructibleTile id="k34" x="1" y="1"/>
    <tileMask id="k13" x="1" y="1"/>
    <isoDisplayObject id="k7"/>
    <tileTwoStates id="k6" x="1" y="1"/>
    <intervalTrap id="k27" x="2" y="2"/>
    <backgroundAnimation id="k38"/>
    <crystals id="k28" x="3" y="3"/>
    <destructibleTileType2 id="k35" x="4" y="4"/>)")));
  std::vector<std::string> order;
  for (auto& o : layer()->objects()) order.push_back(o->id());
  EXPECT_EQ(order, (std::vector<std::string>{"k6", "k7", "k13", "k27", "k28", "k34", "k35", "k38", "k39"}));
  // Three tiles are written for cell 1, 1: k34, k13 and k6, in that order. Going by the text k6
  // would hold the cell at the end; going by kind k34 comes last and does. The two that lose the
  // cell still stand in the layer's list of objects checked above.
  EXPECT_EQ(layer()->getTile(1, 1)->id(), "k34") << "the later kind takes the shared cell";
}

}  // namespace
}  // namespace orv::test
