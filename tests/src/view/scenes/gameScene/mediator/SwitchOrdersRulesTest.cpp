// The rules' side of the switch family's orders: the hint switch's order raises the popup event
// with its own hint data, and a scene swap decides its target scene when it happens, so two swap
// orders close together never leave the hero in a scene that is not shown.
#include "engine/objects/switches/SwitchHint.h"
#include "support/RulesFixture.h"

using namespace rulestest;

namespace {

class SwitchOrdersRulesTest : public RulesFixture {};

}  // namespace

TEST_F(SwitchOrdersRulesTest, TheHintOrderRaisesThePopupEventWithTheSwitchsHintData) {
  addScene("scene1", 3, 3);
  addHero({0, 0});
  HintData hint;
  hint.addImageData(10, 20, "hintPicture");
  hint.addCopyData(1, 2, 300, 100, "Tap the rune");
  auto sw = std::make_shared<SwitchHint>("hint", Point(1, 1), 0, bkgn(), hint);
  bkgn()->addTile2(sw);
  mediator->addMate(sw);
  std::vector<HintData> shown;
  mediator->addEventListener(GameMediator::SHOW_HINT_POPUP, [&](orv::platform::Event& e) {
    if (auto d = e.dataAs<HintData>()) shown.push_back(*d);
  });
  Message m;
  m.setObject(msgkey::sender, sw);
  m.setNull(msgkey::state);
  m.set(msgkey::order, SwitchHint::SHOW_HINT);
  sw->send(m);
  ASSERT_EQ(shown.size(), 1u);
  ASSERT_EQ(shown[0].image_arr.size(), 1u);
  EXPECT_EQ(shown[0].image_arr[0].textureName, "hintPicture");
  ASSERT_EQ(shown[0].copy_arr.size(), 1u);
  EXPECT_EQ(shown[0].copy_arr[0].copy, "Tap the rune");

  // Another sender of the same order has no hint data: nothing is raised.
  auto other = addSender("other", {2, 2});
  other->sendOrder(order(SwitchHint::SHOW_HINT));
  EXPECT_EQ(shown.size(), 1u);
}

TEST_F(SwitchOrdersRulesTest, TwoSwapOrdersHalfASecondApartLeaveTheHeroInTheSceneShown) {
  addScene("scene1", 3, 3);
  addScene("scene2", 3, 3);
  auto h = addHero({0, 0});
  auto teleport = addSender("teleport", {0, 0});
  Message swap = order("teleport - swap scene");
  swap.set(msgkey::destPosition, Point(1, 1));
  teleport->sendOrder(swap);
  orv::platform::Timers::instance().advanceBy(500);
  teleport->sendOrder(swap);
  orv::platform::Timers::instance().advanceBy(500);
  EXPECT_EQ(engine().activeScene()->id(), "scene2");
  EXPECT_EQ(h->layer(), bkgn("scene2"));
  // The second swap goes on from where the first one left things: back to "scene1", hero and all.
  orv::platform::Timers::instance().advanceBy(500);
  EXPECT_EQ(engine().activeScene()->id(), "scene1");
  EXPECT_EQ(h->layer(), bkgn("scene1"));
  EXPECT_EQ(h->tileIndices(), Point(1, 1));
  orv::platform::Timers::instance().advanceBy(1000);
  EXPECT_TRUE(h->visible());
  EXPECT_EQ(h->layer()->scene(), engine().activeScene());
}
