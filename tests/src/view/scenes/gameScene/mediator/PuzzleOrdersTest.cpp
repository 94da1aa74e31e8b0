// The orders of the tutorial trigger and the meteor, sent by the real objects.
#include "engine/objects/superObjects/Meteor.h"
#include "engine/objects/superObjects/Trigger.h"
#include "support/RulesFixture.h"

namespace rulestest {
namespace {

using PuzzleOrdersTest = RulesFixture;

// The hero steps on the trigger's tile, off it and on again; the second visit checks only that no
// captions come.
TEST_F(PuzzleOrdersTest, ATriggerOnItsTileShowsItsMarkersAndCaptionsOnce) {
  addScene("scene1", 4, 4);
  auto h = addHero({0, 0});
  // Three marker entries give two markers: "nope" is not in the "scene1:2_2" form, so it is passed
  // over and the entry after it still counts.
  TriggerData data(false, std::nullopt, "", {{"scene1:2_2", "here"}, {"nope", "skipped"}, {"scene1:3_3", "there"}},
                   {DescriptionData("hello", 1, 2, "vLine1")});
  auto trigger = std::make_shared<Trigger>("trigger", Point(1, 0), 0, bkgn(), data, false);
  bkgn()->addObject(trigger);
  mediator->addMate(trigger);
  // The hero's messages reach the trigger through the tile, so both links are needed before the
  // tap.
  tile(1, 0)->addListener(trigger);
  h->addListener(tile(1, 0));
  std::vector<DescriptionData> captions;
  mediator->addEventListener(GameMediator::SHOW_DESCRIPTION_POPUP, [&](orv::platform::Event& e) {
    if (auto d = e.dataAs<std::vector<DescriptionData>>()) captions = *d;
  });
  tap(1, 0);
  run(1);
  EXPECT_EQ(h->tileIndices(), Point(1, 0));
  ASSERT_EQ(mediator->markers().size(), 2u);
  EXPECT_EQ(mediator->markers()[0], tile(2, 2));
  EXPECT_NE(tile(3, 3)->markerContainer(), nullptr);
  ASSERT_EQ(captions.size(), 1u);
  EXPECT_EQ(captions[0].copy, "hello");
  // The first showing uses up the data, which leaves the second visit no captions to send.
  EXPECT_FALSE(trigger->triggerData.has_value());
  // Walking off hides them.
  tap(0, 0);
  run(2);
  EXPECT_EQ(tile(2, 2)->markerContainer(), nullptr);
  // Emptied so that captions left from the first visit can't be taken for a second popup.
  captions.clear();
  tap(1, 0);
  run(1);
  EXPECT_TRUE(captions.empty());
}

TEST_F(PuzzleOrdersTest, MeteorCheckMakesTheMeteorFallAtOnce) {
  addScene("scene1", 3, 3);
  addHero({0, 0});
  auto meteor = std::make_shared<Meteor>("meteor", Point(2, 2), 0, bkgn(), 0, Point(-50, -60));
  bkgn()->addObject(meteor);
  mediator->addMate(meteor);
  Message m;
  m.setObject(msgkey::sender, meteor);
  m.set(msgkey::state, Meteor::READY_TO_DESTROY);
  m.set(msgkey::order, Meteor::CHECK_POSSIBILITY_TO_FALL_DOWN);
  meteor->send(m);
  // The order returns with the meteor still at its starting x of -50; it reaches the target only
  // as the clock runs.
  EXPECT_DOUBLE_EQ(meteor->x(), -50);
  EXPECT_TRUE(meteor->isReady()) << "the request leaves the ready flag alone";
  run(1);
  EXPECT_DOUBLE_EQ(meteor->x(), meteor->targetPos().x);
}

}  // namespace
}  // namespace rulestest
