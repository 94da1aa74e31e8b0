// The hint switch, the switch tile and the teleport: the orders a tap sends, the switch tile's
// states and exits, and the teleport's departure and arrival animations.
#include "SwitchBoard.h"
#include "engine/data/CameraData.h"
#include "engine/objects/switches/SwitchHint.h"
#include "engine/objects/switches/SwitchTile.h"
#include "engine/objects/switches/Teleport.h"
#include "view/misc/MovieClipExtended.h"

using namespace switchtest;

namespace {

// Drives the three switch kinds by handing the hero's notices straight to recive and by tapping
// the stage, then reads the results from the mediator's log and from recorders added as listeners.
// The hero does not really walk here: a notice only names a tile, a state and perhaps a next tile.
// A test that sends notices adds the hero first, since he is their sender. The two helpers build
// switch tiles out of states, each with its exits, its pictures and one animation.
class HintTileTeleportTest : public SwitchBoard {
 protected:
  static StateData state(const std::string& id, std::vector<Point> exits, int pictures = 1) {
    StateData s(id, MaskDirection(0, 0, 0, 0, 0));
    for (int i = 0; i < pictures; ++i) s.addImageData(ImageData(i, 0, "stateImg", id + "img"));
    s.addMovieClipData(MovieClipData(0, 0, "stateAnim", id + "mc", 12, false));
    s.exits_arr = std::move(exits);
    return s;
  }
  // The listener is added before the tile is placed, because the first state is announced during
  // placing; added afterwards, it would miss that message and the counts in the tests would be one
  // short.
  SwitchTilePtr addSwitchTile(std::vector<StateData> states, const std::shared_ptr<Recorder>& listener) {
    auto st = std::make_shared<SwitchTile>("st", Point(1, 1), 0, layer);
    for (auto& s : states) st->addStateData(s);
    st->addListener(listener);
    return place(st);
  }
};

}  // namespace

TEST_F(HintTileTeleportTest, AHintSwitchSendsItsOrderBeforeEveryToggle) {
  addHero({0, 0});
  HintData hint;
  hint.addImageData(1, 2, "hintPicture");
  // With oneState false the switch can be used again, which the second round of the loop needs.
  auto sw = place(std::make_shared<SwitchHint>("hint", Point(1, 0), 0, layer, hint, false, /*oneState=*/false));
  EXPECT_TRUE(sw->muteUniversalSound());
  auto a = addRecorder("a");
  sw->addListener(a);
  for (int i = 0; i < 2; ++i) {
    standOn(*sw);
    ASSERT_TRUE(sw->isTooltipOpen());
    tapAt(onButton(*sw));
    EXPECT_FALSE(sw->isTooltipOpen());  // it closes after every use
  }
  EXPECT_EQ(a->checks(), (std::vector<bool>{true, false}));
  // Each tap leaves two entries, the hint order and then the toggle's message with an empty order,
  // so two taps make four.
  EXPECT_EQ(mediator->orders(), (std::vector<std::string>{SwitchHint::SHOW_HINT, "", SwitchHint::SHOW_HINT, ""}));
  EXPECT_TRUE(mediator->log[0].msg.isNull(msgkey::state));
}

TEST_F(HintTileTeleportTest, ASwitchTileShowsItsFirstStateOnTheStageAndTellsItsListeners) {
  auto a = addRecorder("a");
  auto st = addSwitchTile({state("s0", {{2, 1}}, 2), state("s1", {{1, 2}})}, a);
  EXPECT_EQ(a->checks(), std::vector<bool>{true});
  ASSERT_NE(st->stateContainer(), nullptr);
  // Its pictures first, then its animation.
  ASSERT_EQ(st->stateContainer()->numChildren(), 3);
  // Two pictures take indices 0 and 1, so the animation is at 2.
  EXPECT_NE(std::dynamic_pointer_cast<MovieClipExtended>(st->stateContainer()->getChildAt(2)), nullptr);
  EXPECT_TRUE(std::dynamic_pointer_cast<MovieClipExtended>(st->stateContainer()->getChildAt(2))->loop());
  // The button never opens.
  addHero({0, 0});
  standOn(*st);
  EXPECT_FALSE(st->isTooltipOpen());
}

TEST_F(HintTileTeleportTest, ASwitchTileAdvancesOnlyWhenTheHeroWalksOffTowardsAnExit) {
  addHero({1, 0});
  auto a = addRecorder("a");
  auto st = addSwitchTile({state("s0", {{2, 1}}), state("s1", {{1, 2}, {0, 1}})}, a);
  struct Step {
    const char* what;
    const char* state;
    // The tile named in the notice; the tile reacts only when this is its own cell, (1,1), and
    // next is among the exits of its current state.
    Point placeAt;
    Point next;
    unsigned stateAfter;
  };
  const Step steps[] = {
      {"onto it", WalkableObject::WALKING, {1, 0}, {1, 1}, 0},  // place is another tile
      {"standing", WalkableObject::STANDING, {1, 1}, {1, 1}, 0},
      {"off, not an exit", WalkableObject::WALKING, {1, 1}, {1, 2}, 0},
      {"off, the exit", WalkableObject::WALKING, {1, 1}, {2, 1}, 1},
      {"off, an exit of state 1", WalkableObject::WALKING, {1, 1}, {0, 1}, 0},  // wraps round
  };
  // The same tile goes through all the rows, so their order matters: row four moves it from state
  // 0 to 1 through (2,1), and only then does (0,1) count as an exit, taking it past the last state
  // back to 0.
  for (const auto& s : steps) {
    Message m = heroNotice(s.state, s.placeAt, s.next);
    st->recive(m);
    EXPECT_EQ(st->stateNo(), s.stateAfter) << s.what;
  }
  // One message from placing the tile and one for each of the two advances; the three rows that
  // change nothing add none.
  EXPECT_EQ(a->checks(), (std::vector<bool>{true, true, true}));
  // It relays nothing of the hero's reports.
  for (auto& m : a->got) EXPECT_TRUE(m.isString(msgkey::order, Switch::CHANGE_STATE));
}

TEST_F(HintTileTeleportTest, ASwitchTileWithOneStateShowsItAgainAndOneWithoutStatesDoesNothing) {
  addHero({1, 0});
  auto a = addRecorder("a");
  auto single = addSwitchTile({state("only", {{2, 1}})}, a);
  Message off = heroNotice(WalkableObject::WALKING, {1, 1}, Point(2, 1));
  single->recive(off);
  // With a single state the next one is the same state again, yet each exit is still announced:
  // one message from placing plus two from these notices.
  single->recive(off);
  EXPECT_EQ(a->checks(), (std::vector<bool>{true, true, true}));

  auto b = addRecorder("b");
  auto none = std::make_shared<SwitchTile>("none", Point(2, 2), 0, layer);
  none->addListener(b);
  place(none);
  Message offNone = heroNotice(WalkableObject::WALKING, {2, 2}, Point(2, 1));
  none->recive(offNone);
  // Two seconds let a delayed message show up before the recorder is checked for silence.
  run(2);
  EXPECT_TRUE(b->got.empty());
  EXPECT_EQ(none->stateContainer()->numChildren(), 0);
}

TEST_F(HintTileTeleportTest, ASwitchTileKeepsItsListenersButDropsADestroyedOne) {
  auto a = addRecorder("a");
  auto st = addSwitchTile({state("s0", {})}, a);
  auto doomed = addRecorder("doomed");
  st->addListener(doomed);
  Message usedUp;
  usedUp.setObject(msgkey::sender, a);
  usedUp.set(msgkey::order, IsoDisplayObject::REMOVE_LISTENER);
  st->recive(usedUp);
  // The copy keeps the remove-listener order; apart from the sender, only the destroyed state set
  // below differs, and that state is what gets a listener dropped.
  Message destroyed = usedUp;
  destroyed.setObject(msgkey::sender, doomed);
  destroyed.set(msgkey::state, IsoDisplayObject::DESTROYED);
  st->recive(destroyed);
  auto left = st->listeners();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0], a);
}

TEST_F(HintTileTeleportTest, TheLiftSoundTimerGoesWithTheSwitchTile) {
  auto a = addRecorder("a");
  auto st = addSwitchTile({state("s0", {})}, a);
  EXPECT_GT(orv::platform::Timers::instance().pendingCount(), 0u);
  layer->removeObject(st, true);
  run(0.2);  // the floor tiles' own set-up timers run out
  // The count covers the timers of the whole board, so zero is reached only once the floor's
  // timers and the switch tile's are both gone.
  EXPECT_EQ(orv::platform::Timers::instance().pendingCount(), 0u);
}

TEST_F(HintTileTeleportTest, ATeleportSendsTheSwapWithTheHeroOnItThenItsCameraOrder) {
  auto h = addHero({0, 0});
  auto tp = place(std::make_shared<Teleport>("tp", Point(1, 0), 0, layer, Point(3, 4), "game object - teleport", false,
                                             std::string("teleport_start")));
  tp->addAnimContent("teleportBeginAnim", "teleportOut", Point(0, 0), 12);
  tp->addAnimContent("teleportEndAnim", "teleportIn", Point(0, 0), 12);
  tp->setCameraData(CameraData({0, 0}, {0, 0}, 0, 0, 0));
  ASSERT_NE(tp->beginAnim(), nullptr);
  EXPECT_FALSE(tp->beginAnim()->visible());
  standOn(*tp);
  ASSERT_TRUE(tp->isTooltipOpen());
  tapAt(onButton(*tp));
  EXPECT_FALSE(tp->isTooltipOpen());
  ASSERT_EQ(mediator->orders(), (std::vector<std::string>{Teleport::SWAP_SCENE, Switch::CAMERA_MOVE_AND_BACK}));
  // The assertion on the orders above ends the test if the log is different, so entry 0 exists and
  // is the swap.
  const Message& swap = mediator->log[0].msg;
  EXPECT_EQ(swap.getPoint(msgkey::destPosition), Point(3, 4));
  EXPECT_TRUE(swap.isString(msgkey::state, Teleport::ON_PLACE));
  // The hero is still at (0,0), as standOn only delivers his notice; that is enough for the swap
  // to carry him.
  EXPECT_TRUE(swap.holdsObject(msgkey::objectOnPlace, h.get()));
  EXPECT_EQ(swap.getString(msgkey::heroState), std::string("teleport_start"));
  // No toggle: no checked state, nobody told.
  EXPECT_FALSE(tp->checked());
  // The departure plays once and hides itself at its end.
  EXPECT_TRUE(tp->beginAnim()->visible());
  // One second is long enough for the five frames of the departure to play out.
  run(1);
  EXPECT_FALSE(tp->beginAnim()->visible());
  // It opens again the next time he stands on it.
  standOn(*tp);
  EXPECT_TRUE(tp->isTooltipOpen());
}

TEST_F(HintTileTeleportTest, TheArrivalPlays230MsAfterATeleportedHeroStandsOnTheTeleport) {
  auto h = addHero({0, 0});
  auto tp = place(std::make_shared<Teleport>("tp", Point(1, 0), 0, layer, Point(0, 0)));
  tp->addAnimContent("teleportEndAnim", "teleportIn", Point(0, 0), 12);
  // It uses the same frames under another name, so only the name marks the arrival animation.
  tp->addAnimContent("other", "teleportIn", Point(0, 0), 12);
  Message stand = heroNotice(WalkableObject::STANDING, {1, 0});
  tp->recive(stand);  // not teleporting: no arrival
  // Half a second is well past the 230 ms delay, so an arrival wrongly started by the first notice
  // would show here.
  run(0.5);
  EXPECT_FALSE(tp->endAnim()->visible());
  // The flag is set before the notice is sent again; the same message now starts the arrival.
  h->isTeleporting = true;
  tp->recive(stand);
  advanceMs(229);
  EXPECT_FALSE(tp->endAnim()->visible());
  // 229 + 1 reaches 230 ms exactly. Only the timers move, with no frame drawn, so the clip is seen
  // just as the timer leaves it: visible and playing.
  advanceMs(1);
  EXPECT_TRUE(tp->endAnim()->visible());
  EXPECT_TRUE(tp->endAnim()->isPlaying());
}
