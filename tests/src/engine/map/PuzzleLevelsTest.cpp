// The fixture levels of the puzzle objects, read from their files, put on the stage as the
// chapter screen puts them there, and played by real touches to the crystal: the hero walks,
// works switches, rings bells and turns totem blocks. Each writes screenshots.
#include <gtest/gtest.h>

#include "engine/objects/superObjects/EnergySource.h"
#include "engine/objects/superObjects/Mask.h"
#include "engine/objects/superObjects/Meteor.h"
#include "engine/objects/superObjects/Moon.h"
#include "engine/objects/superObjects/Planet.h"
#include "engine/objects/superObjects/StreetLamp.h"
#include "engine/objects/superObjects/Sun.h"
#include "engine/objects/superObjects/Trigger.h"
#include "engine/objects/superObjects/bellAndMasterSound/SmallBell.h"
#include "engine/objects/superObjects/bellAndMasterSound/SoundMaster.h"
#include "engine/objects/superObjects/totem/TotemForMasks.h"
#include "engine/objects/switches/Switch.h"
#include "engine/objects/switches/SwitchMaskPlusEnergy.h"
#include "support/LevelPlay.h"
#include "view/misc/MovieClipExtended.h"

namespace {

using namespace orv;
using orv::platform::Point;

// Shared fixture of the puzzle chapters. The constructor names the levels and atlases to the base
// class, and wire records what the mediator reports. A test first loads a chapter, then uses
// walkTo before pressButton, because a switch offers its action button only while the hero stands
// on it. googletest builds a new fixture object for each test, so the counter and the captions
// start fresh.
class PuzzleLevels : public test::LevelPlay {
 protected:
  PuzzleLevels() : LevelPlay({"puzzle", levels(), atlases()}) {}
  static std::vector<std::string> levels() {
    return {"sky_level.xml", "totem_level.xml", "bells_level.xml", "trigger_energy_level.xml"};
  }
  // The garden list is copied and extended with the bold menu font, so the shared list itself is
  // not changed.
  static std::vector<std::string> atlases() {
    auto a = test::gardenAtlases();
    a.insert(a.end(), {"menu/2x/menuFontBold.xml", "menu/2x/menuFontBold.png"});
    return a;
  }

  // The listeners capture this, so the fixture has to stay alive as long as they can be called.
  void wire(GameMediator& mediator) override {
    mediator.addEventListener(GameMediator::MAP_COMPLETE, [this](platform::Event&) { ++completed_; });
    mediator.addEventListener(GameMediator::SHOW_DESCRIPTION_POPUP, [this](platform::Event& e) {
      // Each event replaces the stored captions and does not append, so a test sees the latest
      // list only. Data of another type leaves them as they were.
      if (auto d = e.dataAs<std::vector<DescriptionData>>()) captions_ = *d;
    });
  }
  // Hides the base class's method of this name and fixes the placement and zoom, so that all tests
  // here play under the same view.
  void loadChapter(const std::string& file) {
    LevelPlay::loadChapter(file, {.holder = {330, 470}, .shiftX = 200, .zoom = 0.5});
  }

  // A tap on the tile, then the walk there.
  void walkTo(const std::string& tileId) {
    auto t = object<Tile>(tileId);
    ASSERT_NE(t, nullptr) << tileId;
    tapOn(*t);
    // The wait ends early on arrival and gives up at the limit of 400; the assertion below then
    // reports the tile that was not reached.
    framesUntil([&] { return standsOn(t->tileIndices()); }, 400);
    // A failed ASSERT returns from this helper only, so the calling test still runs its next
    // lines.
    ASSERT_EQ(hero_->tileIndices(), t->tileIndices()) << "the walk to " << tileId;
    step(15);  // the action button opens 150 ms after he stands
  }
  // A tap on the open action button of the switch the hero stands on.
  void pressButton(const std::string& switchId) {
    auto sw = object<Switch>(switchId);
    ASSERT_NE(sw, nullptr);
    ASSERT_TRUE(sw->isTooltipOpen()) << switchId;
    step(30);  // the button's opening animation
    // Bounds are taken in stage coordinates, the space the touch is injected in, so the tap hits
    // the button's middle whatever the zoom.
    auto b = sw->tooltipClip()->getBounds(&app_->stage());
    const Point p(b.x + b.width / 2, b.y + b.height / 2);
    touchAt(p);
  }
  // Drags one finger from the block's middle to the right, 10 units per move, with a step after
  // each. In the totem test each move turns the block 8 degrees, so 12 moves give 96 degrees.
  // Began, Moved and Ended must carry the same touch id to count as one gesture.
  void swipe(Block& block, int moves) {
    auto b = block.anim()->getBounds(&app_->stage());
    Point p(b.x + b.width / 2, b.y + b.height / 2);
    app_->injectTouch(1, platform::TouchPhase::Began, p.x, p.y);
    step();
    for (int i = 0; i < moves; ++i) {
      p.x += 10;
      app_->injectTouch(1, platform::TouchPhase::Moved, p.x, p.y);
      step();
    }
    app_->injectTouch(1, platform::TouchPhase::Ended, p.x, p.y);
    // Callers read the angle straight after this, so these steps must cover the snap to the
    // quarter turn.
    step(20);
  }
  // Last act of each puzzle: walk to the final switch, press it and allow five seconds for the
  // crystal. The count must be exactly 1, so a chapter that completed earlier or twice fails too.
  void playToTheCrystal(const std::string& switchId, const std::string& tileOfSwitch) {
    walkTo(tileOfSwitch);
    pressButton(switchId);
    seconds(5);
    EXPECT_EQ(completed_, 1) << "the crystal ends the chapter";
  }

  int completed_ = 0;
  std::vector<DescriptionData> captions_;
};

TEST_F(PuzzleLevels, SkyObjectsFollowTheSwitchAndTheMoonAndSunComplete) {
  loadChapter("sky_level.xml");
  auto moon = object<Moon>("moon");
  auto sun = object<Sun>("sun");
  auto planet = object<Planet>("planet");
  auto lamp = object<StreetLamp>("lamp");
  auto meteor = object<Meteor>("meteor");
  ASSERT_TRUE(moon && sun && planet && lamp && meteor);
  screenshot("sky-start");
  // One id serves both helpers, since a switch is found as a Tile as well as a Switch.
  walkTo("sw");
  pressButton("sw");
  seconds(2.5);
  EXPECT_EQ(moon->phase(), 1u);
  EXPECT_EQ(sun->phase(), 1u);
  EXPECT_EQ(planet->phase(), 1u);
  EXPECT_TRUE(lamp->isLit());
  // The first switching on sets the meteor off: it is no longer ready and its current animation is
  // the explosion.
  EXPECT_FALSE(meteor->isReady());
  EXPECT_EQ(meteor->currentAnim(), meteor->movieClip("explosion"));
  seconds(1);  // the meteor's flash takes touches while it fades
  screenshot("sky-first-switch");
  pressButton("sw");  // off: only the planet and the lamp react
  seconds(2.5);
  EXPECT_EQ(moon->phase(), 1u);
  EXPECT_FALSE(lamp->isLit());
  EXPECT_EQ(planet->phase(), 2u);
  // The second switching on brings the moon and the sun from phase 1 to done. The press in between
  // did not advance them.
  pressButton("sw");
  seconds(3);
  EXPECT_TRUE(moon->isDone());
  EXPECT_TRUE(sun->isDone());
  // Once complete, both have removed all their children from the display.
  EXPECT_EQ(moon->numChildren(), 0);
  EXPECT_EQ(sun->numChildren(), 0);
  seconds(2);  // the completion's flash
  playToTheCrystal("sw2", "sw2");
  screenshot("sky-end");
}

TEST_F(PuzzleLevels, TurningTheMaskTotemsBlocksToTheKeyUnlocksTheCrystalsSwitch) {
  loadChapter("totem_level.xml");
  auto totem = object<TotemForMasks>("totem");
  auto sm = object<SwitchMaskPlusEnergy>("sm");
  ASSERT_TRUE(totem && sm);
  ASSERT_EQ(totem->blocks().size(), 2u);
  walkTo("t2_1");
  screenshot("totem-start");
  // The lock opens only when both blocks match the key. The first block at 90 is not enough; the
  // second at 180 completes it.
  EXPECT_TRUE(sm->isLocked());
  swipe(*totem->blocks()[0], 12);  // 96 degrees, snapped to 90
  EXPECT_DOUBLE_EQ(totem->blocks()[0]->angle(), 90);
  EXPECT_TRUE(sm->isLocked());
  swipe(*totem->blocks()[1], 23);  // 184, snapped to 180
  EXPECT_DOUBLE_EQ(totem->blocks()[1]->angle(), 180);
  EXPECT_FALSE(sm->isLocked());
  EXPECT_EQ(hero_->tileIndices(), Point(2, 1)) << "a swipe on a block is no tap on the floor";
  screenshot("totem-turned");
  playToTheCrystal("sm", "sm");
}

TEST_F(PuzzleLevels, RingingTheSmallBellsInTurnCompletesTheBoard) {
  loadChapter("bells_level.xml");
  auto board = object<SoundMaster>("board");
  ASSERT_NE(board, nullptr);
  // Taps the middle of a bell's animation and waits before the next ring. The hero need not walk
  // to the bell.
  auto ring = [&](const std::string& id) {
    auto b = object<SmallBell>(id);
    auto r = b->bellAnim()->getBounds(&app_->stage());
    touchAt(Point(r.x + r.width / 2, r.y + r.height / 2));
    seconds(0.8);
  };
  walkTo("t2_1");  // walked over the watched tile: the board stays hidden
  EXPECT_FALSE(board->visible());
  walkTo("watch");
  EXPECT_TRUE(board->visible());
  EXPECT_TRUE(object<SmallBell>("A")->isActive());
  // The right order is B, A, C. Ringing C second resets the progress to 0, so the melody has to
  // start again from B.
  ring("B");
  ring("C");  // wrong: cleared
  EXPECT_EQ(board->progress(), 0u);
  ring("B");
  ring("A");
  screenshot("bells-two-rung");
  EXPECT_EQ(board->progress(), 2u);
  ring("C");
  // The last right bell completes the board, which hides it and makes the bells inactive.
  EXPECT_TRUE(board->isComplete());
  EXPECT_FALSE(board->visible());
  EXPECT_FALSE(object<SmallBell>("C")->isActive());
  playToTheCrystal("sw", "sw");
  screenshot("bells-end");
}

TEST_F(PuzzleLevels, TriggerShowsMarkersOnceAndEnergyKeepsTheCheckingOneSilent) {
  loadChapter("trigger_energy_level.xml");
  auto source = object<EnergySource>("source");
  auto mask = object<Mask>("mask");
  ASSERT_TRUE(source && mask);
  walkTo("t1_1");
  // Stepping on this tile sets markers on two other tiles and sends one caption.
  EXPECT_NE(object<Tile>("t3_0")->markerContainer(), nullptr);
  EXPECT_NE(object<Tile>("t4_2")->markerContainer(), nullptr);
  ASSERT_EQ(captions_.size(), 1u);
  EXPECT_EQ(captions_[0].copy, "Light the way");
  screenshot("trigger-markers");
  walkTo("el");
  pressButton("el");
  seconds(0.5);
  // The hero receives the energy shortly after the press; the silent trigger further on depends on
  // his still carrying it.
  EXPECT_NE(hero_->energyContainer(), Hero::NO_ENERGY);
  seconds(2);
  EXPECT_EQ(object<Tile>("t3_0")->markerContainer(), nullptr) << "walking off hid the markers";
  walkTo("t3_1");
  EXPECT_EQ(object<Tile>("t0_0")->markerContainer(), nullptr) << "silent while he carries energy";
  // The trigger still counts as visited although it showed no markers.
  EXPECT_TRUE(object<Trigger>("quiet")->isVisited());
  walkTo("sw");
  pressButton("sw");  // reveals the source, opens the mask
  seconds(1.5);
  EXPECT_TRUE(source->visible());
  EXPECT_EQ(mask->shownState(), "open");
  // The crystal must not have ended the chapter yet, or the count in playToTheCrystal would prove
  // nothing.
  ASSERT_EQ(completed_, 0);
  screenshot("energy-revealed");
  // The second press switches off, closes the mask and starts the source's energy animation. That
  // one is checked after 0.7 seconds, the looped one after 1.5 more.
  pressButton("sw");
  EXPECT_FALSE(object<Switch>("sw")->checked());
  seconds(0.7);
  EXPECT_TRUE(source->movieClip("energyAnim")->visible());
  seconds(1.5);
  EXPECT_EQ(mask->shownState(), "closed");
  EXPECT_TRUE(source->movieClip("energyAnimLooped")->visible());
  screenshot("energy-given");
  playToTheCrystal("sw2", "sw2");
}

}  // namespace
