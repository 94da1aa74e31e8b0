// The floor switch: when its button opens and closes after the hero's reports, what a toggle
// tells its listeners and the mediator and in which order, single use, the fall-back timer,
// fades on other switches' messages, and the clean-up of its timers.
#include "SwitchBoard.h"
#include "engine/data/CameraData.h"
#include "engine/objects/switches/Switch.h"
#include "view/misc/MovieClipExtended.h"

using namespace switchtest;

namespace {

class SwitchTest : public SwitchBoard {
 protected:
  SwitchPtr addSwitch(Point at, bool oneState = false, unsigned autoBack = 0, bool checked = false,
                      std::optional<std::string> heroState = std::string("cheer")) {
    auto sw = std::make_shared<Switch>("sw", at, 0, layer, checked, false, oneState, 0, autoBack, "", false, true,
                                       heroState, false);
    sw->addContentWithState("on", "runeOn", Point(0, 0));
    sw->addContentWithState("off", "runeOff", Point(0, 0));
    return place(sw);
  }
};

}  // namespace

TEST_F(SwitchTest, ButtonOpens150MsAfterTheHeroStandsAndCloses100MsAfterHeWalksOff) {
  addHero({0, 0});
  auto sw = addSwitch({1, 0});
  Message stand = heroNotice(WalkableObject::STANDING, {1, 0});
  sw->recive(stand);
  advanceMs(149);
  EXPECT_FALSE(sw->isTooltipOpen());
  advanceMs(1);
  EXPECT_TRUE(sw->isTooltipOpen());
  EXPECT_TRUE(sw->tooltipContainer()->visible());
  // It plays to its open frame and rests there.
  run(2);
  EXPECT_EQ(sw->tooltipClip()->currentFrame(), 11);
  EXPECT_EQ(sw->tooltipClip()->numFrames(), 24);
  EXPECT_NEAR(sw->tooltipContent()->alpha(), 1, 1e-9);

  Message walk = heroNotice(WalkableObject::WALKING, {1, 0});
  sw->recive(walk);
  advanceMs(99);
  EXPECT_TRUE(sw->isTooltipOpen());
  advanceMs(1);
  EXPECT_FALSE(sw->isTooltipOpen());
  // The closing run ends on its last frame: the button is out of sight.
  run(2);
  EXPECT_FALSE(sw->tooltipContainer()->visible());
  EXPECT_FALSE(sw->tooltipContent()->visible());
}

TEST_F(SwitchTest, AHeroWhoOnlyWalksOverNeverSeesTheButton) {
  addHero({0, 0});
  auto sw = addSwitch({1, 0});
  // Setting off from the switch's tile: the walking notice of the new step, then the standing one.
  Message walk = heroNotice(WalkableObject::WALKING, {1, 0});
  Message stand = heroNotice(WalkableObject::STANDING, {1, 0});
  sw->recive(walk);
  sw->recive(stand);
  for (int ms = 0; ms < 400; ms += 10) {
    advanceMs(10);
    EXPECT_FALSE(sw->isTooltipOpen()) << "at " << ms + 10 << " ms";
  }
  EXPECT_FALSE(sw->tooltipContainer()->visible());
}

TEST_F(SwitchTest, ATapOnTheButtonTogglesAndTellsListenersThenTheRules) {
  addHero({0, 0});
  auto sw = addSwitch({1, 0});
  sw->setCameraData(CameraData({0, 0}, {10, 20}, 0, 1, 0));
  auto a = addRecorder("a");
  auto b = addRecorder("b");
  sw->addListener(a);
  sw->addListener(b);
  std::vector<std::string> heard;
  mediator->onRecive = [&](const std::string&, Message&) { heard.push_back("mediator"); };
  Message stand = heroNotice(WalkableObject::STANDING, {1, 0});
  sw->recive(stand);
  run(1);
  ASSERT_TRUE(sw->isTooltipOpen());
  mediator->log.clear();

  tapAt(onButton(*sw));
  EXPECT_TRUE(sw->checked());
  ASSERT_EQ(a->checks(Switch::CHANGE_STATE), std::vector<bool>{true});
  ASSERT_EQ(b->checks(Switch::CHANGE_STATE), std::vector<bool>{true});
  // The last listener added hears it first.
  EXPECT_TRUE(b->got.back().holdsObject(msgkey::sender, sw.get()));
  ASSERT_EQ(mediator->orders(), (std::vector<std::string>{"", Switch::CAMERA_MOVE_AND_BACK}));
  EXPECT_EQ(mediator->log[0].msg.getString(msgkey::heroState), std::string("cheer"));
  EXPECT_EQ(mediator->log[0].id, "sw");
  EXPECT_EQ(mediator->log[1].msg.getString(msgkey::state), std::string(Switch::CAMERA_ACTION));
  // A reusable switch keeps its button open: a second tap switches it back.
  EXPECT_TRUE(sw->isTooltipOpen());
  tapAt(onButton(*sw));
  EXPECT_FALSE(sw->checked());
  EXPECT_EQ(a->checks(Switch::CHANGE_STATE), (std::vector<bool>{true, false}));
}

TEST_F(SwitchTest, TheRunePicturesSwapWithFades) {
  auto sw = addSwitch({1, 0});
  run(1);
  auto on = sw->contentStateOn(), off = sw->contentStateOff();
  EXPECT_FALSE(on->visible());
  EXPECT_TRUE(off->visible());
  addHero({0, 0});
  Message stand = heroNotice(WalkableObject::STANDING, {1, 0});
  sw->recive(stand);
  run(0.5);
  tapAt(onButton(*sw));
  run(0.1);
  EXPECT_FALSE(off->visible());  // faded out in 0.05 s
  EXPECT_TRUE(on->visible());
  run(0.5);
  EXPECT_NEAR(on->alpha(), 1, 0.02);
  // Then it breathes between 1 and 0.85.
  run(1);
  EXPECT_LT(on->alpha(), 0.95);
  EXPECT_GE(on->alpha(), 0.85 - 1e-9);
}

TEST_F(SwitchTest, ASingleUseSwitchAsksToBeDroppedAndNeverOpensAgain) {
  auto h = addHero({0, 0});
  auto sw = addSwitch({1, 0}, /*oneState=*/true);
  h->addListener(sw);
  auto a = addRecorder("a");
  sw->addListener(a);
  h->move({1, 0});
  run(0.6);
  ASSERT_EQ(h->tileIndices(), Point(1, 0));
  ASSERT_TRUE(sw->isTooltipOpen());
  tapAt(onButton(*sw));
  EXPECT_TRUE(sw->checked());
  EXPECT_FALSE(sw->isTooltipOpen());
  EXPECT_EQ(mediator->withOrder(IsoDisplayObject::REMOVE_LISTENER).size(), 1u);
  // Passed on to every mate: the hero no longer tells the switch of his steps.
  EXPECT_TRUE(h->listeners().empty());
  // He walks off and back: the button stays shut, the switch checked.
  h->move({-1, 0});
  run(0.6);
  h->move({1, 0});
  run(0.6);
  EXPECT_FALSE(sw->isTooltipOpen());
  EXPECT_TRUE(sw->checked());
  EXPECT_EQ(a->checks(Switch::CHANGE_STATE), std::vector<bool>{true});
}

TEST_F(SwitchTest, TheFallBackTogglesOnceAfterItsTimeUnlessToggledBefore) {
  struct Case {
    const char* name;
    double uncheckByHandAfterMs;  // < 0: never
    std::vector<bool> expected;
  };
  const Case cases[] = {
      {"left alone", -1, {true, false}},
      {"unchecked by hand after 1 s", 1000, {true, false}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    addHero({0, 0});
    auto sw = addSwitch({1, 0}, false, /*autoBack=*/3);
    EXPECT_EQ(sw->autoBackTime(), 3000u);
    auto a = addRecorder("a");
    sw->addListener(a);
    Message stand = heroNotice(WalkableObject::STANDING, {1, 0});
    sw->recive(stand);
    run(0.5);
    tapAt(onButton(*sw));
    if (c.uncheckByHandAfterMs >= 0) {
      advanceMs(c.uncheckByHandAfterMs);
      tapAt(onButton(*sw));
    }
    advanceMs(5000);
    EXPECT_EQ(a->checks(Switch::CHANGE_STATE), c.expected);
    EXPECT_FALSE(sw->checked());
  }
}

TEST_F(SwitchTest, TheFallBackSendsItsHeroAndCameraOrdersToo) {
  addHero({0, 0});
  auto sw = addSwitch({1, 0}, false, 2);
  sw->setCameraData(CameraData({0, 0}, {0, 0}, 0, 0, 0));
  Message stand = heroNotice(WalkableObject::STANDING, {1, 0});
  sw->recive(stand);
  run(0.5);
  tapAt(onButton(*sw));
  advanceMs(1999);
  EXPECT_EQ(mediator->orders(), (std::vector<std::string>{"", Switch::CAMERA_MOVE_AND_BACK}));
  advanceMs(1);
  EXPECT_EQ(mediator->orders(),
            (std::vector<std::string>{"", Switch::CAMERA_MOVE_AND_BACK, "", Switch::CAMERA_MOVE_AND_BACK}));
}

TEST_F(SwitchTest, ACheckedMessageFromItsLayerFadesTheSwitchInOrOut) {
  auto sw = addSwitch({1, 0});
  auto other = addSwitch({2, 0});
  run(0.2);
  Message off;
  off.setObject(msgkey::sender, other);
  off.set(msgkey::checked, false);
  off.set(msgkey::order, Switch::CHANGE_STATE);
  sw->recive(off);
  EXPECT_FALSE(sw->isVisible());
  run(1.1);
  EXPECT_FALSE(sw->visible());
  Message on = off;
  on.set(msgkey::checked, true);
  sw->recive(on);
  run(1.1);
  EXPECT_TRUE(sw->visible());
  EXPECT_NEAR(sw->alpha(), 1, 1e-9);

  // From another layer: nothing.
  auto otherLayer = IsoLayer::create("deco", 5, 5, 32, 32, scene);
  scene->addLayer(otherLayer);
  auto stranger = std::make_shared<Recorder>("stranger", Point(0, 0), 0, otherLayer);
  otherLayer->addObject(stranger);
  off.setObject(msgkey::sender, stranger);
  sw->recive(off);
  run(1.1);
  EXPECT_TRUE(sw->visible());
}

TEST_F(SwitchTest, AStartCheckedSwitchShowsOnAndTellsNobody) {
  auto a = addRecorder("a");
  auto sw = std::make_shared<Switch>("sw", Point(1, 0), 0, layer, /*checked=*/true);
  sw->addContentWithState("on", "runeOn", Point(0, 0));
  sw->addContentWithState("off", "runeOff", Point(0, 0));
  sw->addListener(a);
  place(sw);
  run(0.6);
  EXPECT_TRUE(sw->contentStateOn()->visible());
  EXPECT_FALSE(sw->contentStateOff()->visible());
  EXPECT_TRUE(a->got.empty());
  EXPECT_TRUE(mediator->log.empty());
}

TEST_F(SwitchTest, LeavingTheStageCancelsEveryPendingTimer) {
  addHero({0, 0});
  auto sw = addSwitch({1, 0}, false, 1);
  auto a = addRecorder("a");
  sw->addListener(a);
  Message stand = heroNotice(WalkableObject::STANDING, {1, 0});
  sw->recive(stand);
  run(0.5);
  tapAt(onButton(*sw));  // a fall-back is due in 1 s
  sw->recive(stand);     // an opening due in 150 ms
  Message walk = heroNotice(WalkableObject::WALKING, {1, 0});
  sw->recive(walk);  // a closing due in 100 ms
  layer->removeObject(sw, true);
  EXPECT_TRUE(sw->isDisposed());
  advanceMs(3000);
  run(0.5);
  EXPECT_EQ(a->checks(Switch::CHANGE_STATE), std::vector<bool>{true});
  EXPECT_EQ(orv::platform::Timers::instance().pendingCount(), 0u);
}
