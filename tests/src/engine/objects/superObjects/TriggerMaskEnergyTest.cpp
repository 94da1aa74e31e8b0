// The tutorial trigger, the mask and the energy source.
#include "SuperBoard.h"
#include "engine/objects/superObjects/EnergySource.h"
#include "engine/objects/superObjects/Mask.h"
#include "engine/objects/superObjects/Meteor.h"
#include "engine/objects/superObjects/Trigger.h"
#include "engine/objects/switches/Switch.h"
#include "engine/objects/walkable/WalkableObject.h"
#include "view/misc/MovieClipExtended.h"

namespace supertest {
namespace {

// Drives triggers, masks and energy sources with hand-made messages and checks their pictures,
// their sounds and what they tell others. The fixture puts a pokable floor switch on the layer,
// and its helpers add an object's animations before placing it, since placing runs its set-up. A
// test sends a change through flip, relay or recive, moves the clocks with frame or run, then
// reads the recorder's messages, the mediator's log and the effects started. Reading the effects
// with sounds also stops them, so a second reading sees just what came later.
constexpr const char* CHANGE = "switch - change state";

class Puzzles : public SuperBoard {
 protected:
  void SetUp() override {
    SuperBoard::SetUp();
    floorSwitch = std::make_shared<Poker<Switch>>("sw", Point(4, 4), 0, layer);
    place(floorSwitch);
  }
  // The message carries both the value and the change order, and poke adds the switch as its
  // sender; a mask takes the change from a switch and ignores the same message from a meteor.
  void flip(IsoDisplayObject& to, bool value) { floorSwitch->poke(checked(value, CHANGE), to); }
  // The floor tile's relay of the hero to the trigger.
  void relay(Trigger& t, const char* state) {
    if (!hero) addHero(Point(1, 1));
    Message m;
    m.setObject(msgkey::sender, tile(1, 1));
    m.set(msgkey::state, state);
    m.setNull(msgkey::order);
    m.setObject(msgkey::objectOnTile, hero);
    t.recive(m);
  }
  static TriggerData data(int markers, int descriptions) {
    std::vector<MarkerData> m;
    for (int i = 0; i < markers; ++i) m.emplace_back("t" + std::to_string(i) + "_0", "look");
    std::vector<DescriptionData> d;
    for (int i = 0; i < descriptions; ++i) d.emplace_back("hello", 1, 3, "voice");
    return TriggerData(false, std::nullopt, "", m, d);
  }
  // Without withAll the mask has closed and opening only, so the end of opening and the whole of
  // closing have no picture.
  MaskPtr mask(bool oneState, double delay, bool withAll = true) {
    auto m = std::make_shared<Mask>("mask", Point(2, 2), 0, layer, oneState, delay);
    m->addMaskContent("closed", "maskClosed", Point(0, 0), 12, true);
    m->addMaskContent("opening", "maskOpening", Point(0, 0), 12, false);
    if (withAll) {
      m->addMaskContent("open", "maskOpen", Point(0, 0), 12, true);
      m->addMaskContent("closing", "maskClosing", Point(0, 0), 12, false);
    }
    return place(m);
  }
  EnergySourcePtr source(const std::string& onStart, bool visible, double delay = 0) {
    auto s = std::make_shared<EnergySource>("src", Point(2, 2), 0, layer, onStart, false, delay, "", false, visible);
    s->addMovieClipFromPrefix("energyAnim", "energyAnim", Point(0, 0), 10);
    // Both clips have four frames; at 10 fps one pass takes 0.4 seconds, which the timings in the
    // tests count on.
    s->addMovieClipFromPrefix("energyAnimLooped", "energyLoop", Point(0, 0), 10, "left", "top", 1, false, true);
    return place(s);
  }
  std::shared_ptr<Poker<Switch>> floorSwitch;
};

TEST_F(Puzzles, TriggerOrdersTable) {
  struct Case {
    const char* what;
    std::optional<TriggerData> data;
    bool checkEnergy;
    double energy;
    std::vector<std::string> orders;
  };
  const Case cases[] = {
      {"markers and captions", data(2, 1), false, Hero::NO_ENERGY, {Trigger::SHOW_MARKERS, Trigger::SHOW_DESCRIPTIONS}},
      {"markers only", data(1, 0), false, Hero::NO_ENERGY, {Trigger::SHOW_MARKERS}},
      {"captions only", data(0, 2), false, Hero::NO_ENERGY, {Trigger::SHOW_DESCRIPTIONS}},
      {"both lists empty", data(0, 0), false, Hero::NO_ENERGY, {}},
      {"no data", std::nullopt, false, Hero::NO_ENERGY, {}},
      {"energy check, hero with energy", data(1, 1), true, 0xff0000, {}},
      {"energy check, hero without",
       data(1, 1),
       true,
       Hero::NO_ENERGY,
       {Trigger::SHOW_MARKERS, Trigger::SHOW_DESCRIPTIONS}},
      {"energy carried, no check", data(1, 0), false, 0x00ff00, {Trigger::SHOW_MARKERS}},
  };
  for (const auto& c : cases) {
    auto t = place(std::make_shared<Trigger>("trigger", Point(1, 1), 0, layer, c.data, c.checkEnergy));
    addHero(Point(1, 1));
    hero->setEnergyContainer(c.energy);
    // Drops whatever placing the two objects sent, so that the log holds the orders of the visit
    // alone.
    mediator->log.clear();
    relay(*t, WalkableObject::STANDING);
    EXPECT_EQ(mediator->orders(), c.orders) << c.what;
    // The visit counts even when nothing is shown, as for the hero who comes with energy in the
    // checked row.
    EXPECT_TRUE(t->isVisited());
    // Reads as: a row that gave orders must have lost its data. Rows without orders pass whatever
    // became of the data.
    EXPECT_FALSE(t->triggerData.has_value() && !c.orders.empty()) << c.what << ": the data goes once used";
    // Later visits, also without energy, show nothing.
    hero->setEnergyContainer(Hero::NO_ENERGY);
    mediator->log.clear();
    // With the energy gone the check itself would now pass, so silence here comes from the visit
    // already made.
    relay(*t, WalkableObject::STANDING);
    EXPECT_TRUE(mediator->orders().empty()) << c.what;
    layer->removeObject(t, true);
    layer->removeObject(hero, true);
    hero.reset();
  }
}

TEST_F(Puzzles, TriggerHidesTheMarkersOnEveryWalkAndFiresOnTheStandThatFollows) {
  auto t = place(std::make_shared<Trigger>("trigger", Point(1, 1), 0, layer, data(1, 0), false));
  relay(*t, WalkableObject::WALKING);
  relay(*t, WalkableObject::STANDING);
  relay(*t, WalkableObject::WALKING);
  EXPECT_EQ(mediator->orders(),
            (std::vector<std::string>{Trigger::HIDE_MARKERS, Trigger::SHOW_MARKERS, Trigger::HIDE_MARKERS}));
  for (auto& e : mediator->log) {
    EXPECT_TRUE(e.msg.isNull(msgkey::state));
    EXPECT_EQ(e.id, "trigger");
  }
  // Only a tile's relay counts.
  auto other = std::make_shared<Poker<Recorder>>("other", Point(0, 0), 0, layer);
  Message walk;
  walk.set(msgkey::state, WalkableObject::WALKING);
  other->poke(walk, *t);
  EXPECT_EQ(mediator->orders().size(), 3u);
}

TEST_F(Puzzles, MaskOpensAfterItsDelayAndEndsOpen) {
  auto m = mask(false, 1);
  auto rec = listenTo(*m);
  EXPECT_EQ(m->shownState(), "closed");
  flip(*m, true);
  // 0.98 and 0.04 seconds are 49 and 2 frames of 0.02, so the two checks stand at 0.98 and 1.02,
  // on either side of the delay of 1.
  run(0.98);
  EXPECT_EQ(m->shownState(), "closed");
  run(0.04);
  EXPECT_EQ(m->shownState(), "opening");
  EXPECT_EQ(sounds(), std::vector<std::string>{"sMaskWater"});
  ASSERT_EQ(rec->got.size(), 1u);
  EXPECT_TRUE(rec->got[0].isString(msgkey::order, Mask::FILLING));
  EXPECT_EQ(rec->checks(), std::vector<bool>{true});
  run(0.5);
  EXPECT_EQ(m->shownState(), "open");
  EXPECT_TRUE(m->anim("open")->visible());
  EXPECT_FALSE(m->anim("opening")->visible());
  // Shown again after being taken out of view, the animations are whole.
  flip(*m, false);
  run(1.6);
  EXPECT_EQ(m->shownState(), "closed");
  flip(*m, true);
  run(1.6);
  EXPECT_EQ(m->shownState(), "open");
  EXPECT_FALSE(m->anim("opening")->isDisposed());
}

TEST_F(Puzzles, MaskGivenTrueThenFalseWithinItsDelayPlaysBothWithTheLatestValue) {
  auto m = mask(false, 1);
  auto rec = listenTo(*m);
  flip(*m, true);
  // The first message falls due at 1 and the second at 1.5. The checks stand at 1.02 and 1.52, so
  // each sees the animation its own delay has just begun.
  run(0.5);
  flip(*m, false);
  run(0.52);
  EXPECT_EQ(m->shownState(), "opening");
  run(0.5);
  EXPECT_EQ(m->shownState(), "closing");
  // The value is read when a delay ends, not when the message comes: by 1 the false of 0.5 has
  // replaced the true, so both messages carry false. The opening still plays first, as the mask
  // was closed.
  EXPECT_EQ(rec->checks(), (std::vector<bool>{false, false}));
  run(1);
  EXPECT_EQ(m->shownState(), "closed");
}

TEST_F(Puzzles, OneStateMaskIsDroppedByItsSwitchAndAMeteorDoesNotMoveIt) {
  auto m = mask(true, 1);
  m->addSoundContent("sBell2");
  floorSwitch->addListener(m);
  auto meteor = std::make_shared<Poker<Meteor>>("meteor", Point(0, 0), 0, layer, 0, Point(0, 0));
  meteor->poke(checked(true, CHANGE), *m);
  run(2);
  EXPECT_EQ(m->shownState(), "closed");
  flip(*m, true);
  run(1.1);
  EXPECT_EQ(sounds(), std::vector<std::string>{"sBell2"});
  // The mask itself asks to be dropped; the recording mediator passes the order on, and that
  // empties the switch's list.
  EXPECT_EQ(mediator->orders(), std::vector<std::string>{IsoDisplayObject::REMOVE_LISTENER});
  EXPECT_TRUE(floorSwitch->listeners().empty());
}

TEST_F(Puzzles, MaskWithoutSomeAnimationsShowsNothingForThemAndGoesOn) {
  auto m = mask(false, 0, false);
  auto rec = listenTo(*m);
  flip(*m, true);
  run(0.6);
  EXPECT_EQ(m->shownState(), "") << "no \"open\" to end on";
  flip(*m, false);
  run(0.1);
  EXPECT_EQ(m->shownState(), "");
  EXPECT_EQ(rec->checks(), (std::vector<bool>{true, false}));
}

TEST_F(Puzzles, HiddenSourceIsRevealedByItsFirstMessageAndActsOnTheSecond) {
  auto s = source("", false, 1);
  auto rec = listenTo(*s);
  EXPECT_FALSE(s->visible());
  Message m = order(CHANGE);
  s->recive(m);
  run(1.1);
  EXPECT_TRUE(s->visible());
  EXPECT_DOUBLE_EQ(s->alpha(), 1);
  // The first message is used up by the reveal: the listener hears nothing until the second one.
  EXPECT_TRUE(rec->got.empty());
  s->recive(m);
  run(1.02);
  EXPECT_TRUE(s->movieClip("energyAnim")->visible());
  EXPECT_TRUE(s->movieClip("energyAnim")->isPlaying());
  EXPECT_EQ(rec->checks(), std::vector<bool>{false});
}

TEST_F(Puzzles, GivingSourcePlaysItsOwnSoundTwoSecondsAfterItsDelayThenLoops) {
  auto s = source("", true, 0.5);
  s->addSoundContent("sBell2");
  auto loop = s->movieClip("energyAnimLooped");
  EXPECT_FALSE(loop->visible());
  Message m = checked(true, CHANGE);
  s->recive(m);
  // Counted from the message, 0.52 is just past the delay of 0.5, 1.02 is past the 0.4 seconds of
  // the giving animation, and 2.52 is past the sound's time of 0.5 + 2 = 2.5.
  run(0.52);
  EXPECT_TRUE(s->movieClip("energyAnim")->visible());
  run(0.5);  // four frames at 10 fps
  EXPECT_FALSE(s->movieClip("energyAnim")->visible());
  EXPECT_TRUE(loop->visible());
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_TRUE(sounds().empty());
  run(1.5);
  EXPECT_EQ(sounds(), std::vector<std::string>{"sBell2"});
}

TEST_F(Puzzles, TakingSourceLoopsFromTheStartAndPlaysItsTakingSoundAtOnce) {
  auto s = source("loop", true);
  s->addSoundContent("sBell2");
  auto loop = s->movieClip("energyAnimLooped");
  EXPECT_TRUE(loop->visible());
  EXPECT_TRUE(loop->isPlaying());
  Message m = checked(true, CHANGE);
  s->recive(m);
  // The source has no delay, so one frame is enough for the sound. The sound content added above
  // is not used for taking.
  frame();
  EXPECT_EQ(sounds(), std::vector<std::string>{"sEnergyTake"});
  run(0.5);
  EXPECT_TRUE(s->movieClip("energyAnim")->visible()) << "the taking animation stays on its last frame";
  EXPECT_EQ(s->movieClip("energyAnim")->currentFrame(), 3);
  // Carries the time past 3 seconds, beyond the two after which a giving source sounds, to show
  // that no second sound follows.
  run(2.5);
  EXPECT_TRUE(sounds().empty());
}

TEST_F(Puzzles, SourceWithoutItsAnimationsStillTellsItsListeners) {
  // Built without the helper: no animations, no sound content, and true where the helper passes
  // false, which here makes the source ask for its removal as a listener.
  auto s = place(std::make_shared<EnergySource>("src", Point(2, 2), 0, layer, "", true, 0));
  auto rec = listenTo(*s);
  Message m = order(CHANGE);
  s->recive(m);
  run(2.1);
  EXPECT_EQ(rec->checks(), std::vector<bool>{false});
  EXPECT_EQ(sounds(), std::vector<std::string>{"sEnergyGive"});
  EXPECT_EQ(mediator->orders(), std::vector<std::string>{IsoDisplayObject::REMOVE_LISTENER});
}

}  // namespace
}  // namespace supertest
