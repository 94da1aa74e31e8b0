// The energy loader, the energy switch and the mask switch: which orders a tap sends and in which
// order, when the energy switch offers its button, the mask key compared loosely, locking and
// unlocking by the totem's report, and the exclusion between mask switches.
#include <cmath>
#include <limits>

#include "SwitchBoard.h"
#include "engine/objects/switches/SwitchEnergy.h"
#include "engine/objects/switches/SwitchEnergyLoader.h"
#include "engine/objects/switches/SwitchMaskPlusEnergy.h"

using namespace switchtest;

namespace {

constexpr double RED = 0xff0000;
const double NaN = std::numeric_limits<double>::quiet_NaN();

class EnergySwitchesTest : public SwitchBoard {
 protected:
  // A totem with eyes reporting its block angles.
  Message totemReport(const IsoDisplayObjectPtr& totem, std::vector<double> angles) {
    Message m;
    m.setObject(msgkey::sender, totem);
    m.set(msgkey::state, SwitchMaskPlusEnergy::TOTEM_CHANGE_BLOCK_ANGLE);
    m.set(msgkey::angle, angles);
    return m;
  }
  SwitchMaskPlusEnergyPtr addMask(const std::string& id, Point at, std::vector<std::string> key, bool active,
                                  double energy = 0) {
    auto sw = std::make_shared<SwitchMaskPlusEnergy>(id, at, 0, layer, energy, std::move(key), active, false, false);
    sw->addContentWithState("on", "runeOn", Point(0, 0));
    sw->addContentWithState("off", "runeOff", Point(0, 0));
    sw->addContentWithState("inactive", "runeInactive", Point(0, 0));
    return place(sw);
  }
};

}  // namespace

TEST_F(EnergySwitchesTest, TheLoaderFillsBeforeEveryToggleAndClosesItsButton) {
  addHero({0, 0});
  auto loader = place(std::make_shared<SwitchEnergyLoader>("loader", Point(1, 0), 0, layer, RED, false, false));
  auto a = addRecorder("a");
  loader->addListener(a);
  std::vector<std::string> order;
  mediator->onRecive = [&](const std::string&, Message& m) {
    order.push_back("mediator:" + m.getString(msgkey::order).value_or(""));
  };
  for (int i = 0; i < 2; ++i) {
    standOn(*loader);
    ASSERT_TRUE(loader->isTooltipOpen());
    tapAt(onButton(*loader));
    EXPECT_FALSE(loader->isTooltipOpen());
    run(0.3);
  }
  // Checked, then unchecked: the fill order comes with both taps, each before the listeners hear.
  EXPECT_EQ(a->checks(), (std::vector<bool>{true, false}));
  auto fills = mediator->withOrder(SwitchEnergyLoader::FILL_ENERGY);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].msg.getNumber(msgkey::energy), RED);
  EXPECT_TRUE(fills[0].msg.isNull(msgkey::state));
  EXPECT_EQ(order[0], std::string("mediator:") + SwitchEnergyLoader::FILL_ENERGY);
  EXPECT_EQ(order[1], "mediator:");  // the toggle's hero animation, after the listeners
}

TEST_F(EnergySwitchesTest, TheEnergySwitchOpensOnlyForItsColourTestedWhenTheHeroStands) {
  auto h = addHero({0, 0});
  auto sw = place(std::make_shared<SwitchEnergy>("energy", Point(1, 0), 0, layer, RED, false, false));
  auto a = addRecorder("a");
  sw->addListener(a);

  // No energy: the report is only relayed.
  standOn(*sw);
  EXPECT_FALSE(sw->isTooltipOpen());
  ASSERT_EQ(a->got.size(), 1u);
  EXPECT_TRUE(a->got[0].isString(msgkey::state, WalkableObject::STANDING));
  EXPECT_TRUE(a->got[0].holdsObject(msgkey::objectOnTile, h.get()));
  EXPECT_TRUE(a->got[0].holdsObject(msgkey::sender, sw.get()));

  // He gets the colour while standing there: still nothing until he stands on the tile again.
  h->setEnergyContainer(RED);
  run(0.5);
  EXPECT_FALSE(sw->isTooltipOpen());
  standOn(*sw);
  ASSERT_TRUE(sw->isTooltipOpen());

  tapAt(onButton(*sw));
  EXPECT_TRUE(sw->checked());
  auto unfill = mediator->withOrder(SwitchEnergy::UNFILL_ENERGY);
  ASSERT_EQ(unfill.size(), 1u);
  EXPECT_EQ(unfill[0].msg.getNumber(msgkey::energy), RED);
  EXPECT_EQ(mediator->orders().front(), SwitchEnergy::UNFILL_ENERGY);
}

TEST_F(EnergySwitchesTest, MaskKeyComparedLoosely) {
  struct Case {
    std::vector<std::string> key;
    std::vector<double> angles;
    bool match;
  };
  const Case cases[] = {
      {{"0", "90"}, {0, 90, 180}, true},  // angles past the key are not compared
      {{"0", "90"}, {0, 180}, false},
      {{"90", "180"}, {90, 180}, true},
      {{"90", "180"}, {180, 90}, false},  // in block order
      {{""}, {0}, true},                  // an empty text equals 0
      {{""}, {}, false},                  // a missing angle matches nothing
      {{"0", "90"}, {0}, false},
      {{" 90 "}, {90}, true},  // a text of the number, blanks around it
      {{"0x5A"}, {90}, true},
      {{"ninety"}, {90}, false},
      {{"90"}, {NaN}, false},
      {{}, {}, true},
  };
  for (const auto& c : cases) {
    std::string keyText;
    for (auto& k : c.key) keyText += "[" + k + "]";
    EXPECT_EQ(SwitchMaskPlusEnergy::keyMatches(c.key, c.angles), c.match) << keyText;
  }
}

TEST_F(EnergySwitchesTest, TheTotemsReportUnlocksAndLocksTheMaskSwitch) {
  addHero({0, 0});
  auto totem = addRecorder("totem");
  auto sw = addMask("mask", {1, 0}, {"0", "90"}, false);
  run(0.6);
  EXPECT_TRUE(sw->isLocked());
  EXPECT_TRUE(sw->contentStateInactive()->visible());
  EXPECT_FALSE(sw->contentStateOff()->visible());
  // Locked: the hero's report opens nothing.
  standOn(*sw);
  EXPECT_FALSE(sw->isTooltipOpen());

  Message right = totemReport(totem, {0, 90, 180});
  sw->recive(right);
  run(0.6);
  EXPECT_FALSE(sw->isLocked());
  EXPECT_TRUE(sw->active());
  EXPECT_FALSE(sw->checked());  // the key test does not toggle
  EXPECT_TRUE(sw->contentStateOn()->visible());
  EXPECT_FALSE(sw->contentStateInactive()->visible());
  standOn(*sw);
  EXPECT_TRUE(sw->isTooltipOpen());

  Message wrong = totemReport(totem, {0, 180});
  sw->recive(wrong);
  EXPECT_FALSE(sw->isTooltipOpen());
  run(0.6);
  EXPECT_TRUE(sw->isLocked());
  EXPECT_TRUE(sw->contentStateInactive()->visible());
  EXPECT_FALSE(sw->contentStateOn()->visible());

  // A plain totem reports one angle, not the list: no key test.
  Message single;
  single.setObject(msgkey::sender, totem);
  single.set(msgkey::state, SwitchMaskPlusEnergy::TOTEM_CHANGE_BLOCK_ANGLE);
  single.set(msgkey::angle, 0.0);
  sw->recive(single);
  EXPECT_TRUE(sw->isLocked());
}

TEST_F(EnergySwitchesTest, AMaskSwitchGivesEnergyOnlyForANumberOtherThanZero) {
  struct Case {
    double energy;
    bool fills;
  };
  for (const Case c : {Case{RED, true}, Case{0, false}, Case{NaN, false}}) {
    SCOPED_TRACE(c.energy);
    TearDown();
    SetUp();
    addHero({0, 0});
    auto sw = addMask("mask", {1, 0}, {""}, true, c.energy);
    standOn(*sw);
    ASSERT_TRUE(sw->isTooltipOpen());
    tapAt(onButton(*sw));
    EXPECT_TRUE(sw->checked());
    EXPECT_FALSE(sw->isTooltipOpen());
    EXPECT_EQ(mediator->withOrder(SwitchEnergyLoader::FILL_ENERGY).size(), c.fills ? 1u : 0u);
  }
}

TEST_F(EnergySwitchesTest, CheckingOneMaskSwitchUnchecksTheOtherThatListensToIt) {
  addHero({0, 0});
  auto first = addMask("first", {1, 0}, {""}, true);
  auto second = addMask("second", {2, 0}, {""}, true);
  first->addListener(second);
  second->addListener(first);
  auto a = addRecorder("a");
  first->addListener(a);
  standOn(*first);
  tapAt(onButton(*first));
  ASSERT_TRUE(first->checked());
  run(0.5);
  standOn(*second);
  ASSERT_TRUE(second->isTooltipOpen());
  tapAt(onButton(*second));
  EXPECT_TRUE(second->checked());
  EXPECT_FALSE(first->checked());
  EXPECT_EQ(a->checks(), (std::vector<bool>{true, false}));
}

TEST_F(EnergySwitchesTest, ALockedOrCheckedMaskSwitchStillDropsADestroyedListener) {
  auto locked = addMask("locked", {1, 0}, {"90"}, false);
  auto doomed = addRecorder("doomed");
  auto used = addRecorder("used");
  locked->addListener(doomed);
  locked->addListener(used);
  Message destroyed;
  destroyed.setObject(msgkey::sender, doomed);
  destroyed.set(msgkey::order, IsoDisplayObject::REMOVE_LISTENER);
  destroyed.set(msgkey::state, IsoDisplayObject::DESTROYED);
  locked->recive(destroyed);
  // A used-up object (no destroy state) is kept, as a locked mask switch ignores the order.
  Message usedUp;
  usedUp.setObject(msgkey::sender, used);
  usedUp.set(msgkey::order, IsoDisplayObject::REMOVE_LISTENER);
  locked->recive(usedUp);
  auto left = locked->listeners();
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0], used);
}
