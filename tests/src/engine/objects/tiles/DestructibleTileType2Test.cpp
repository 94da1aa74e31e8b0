// Tiles a meteor destroys: the blocked mask at once, the removal request at the end of the
// "destroy" animation, switch messages ignored until then, and a rebuild by a switch for a tile
// that stayed.
#include "../ObjectFixture.h"
#include "engine/objects/tiles/DestructibleTileType2.h"
#include "engine/objects/walkable/Hero.h"
#include "view/misc/MovieClipExtended.h"

using namespace objtest;

namespace {

const MaskDirection kRebuilt(0, 0, 0, 0, 0);
const MaskDirection kDestroyed(1, 1, 1, 1, 1);

Message meteorMsg() {
  Message m = checkedMsg(true);
  m.set(msgkey::state, DestructibleTileType2::METEOR_DESTROYED);
  return m;
}

class DestructibleTileType2Test : public ObjectFixture {
 protected:
  void SetUp() override {
    ObjectFixture::SetUp();
    tile = std::make_shared<DestructibleTileType2>("dt2", Point(1, 2), 0, layer, "idle", false, kRebuilt, kDestroyed, 0,
                                                   "DestructibleTileType2");
    tile->addMovieClipFromPrefix("idle", "tileIdle", Point(-32, 16), 12, "left", "top", 1, false, true);
    tile->addMovieClipFromPrefix("destroy", "tileDestroy", Point(-32, 16), 10);
    tile->addMovieClipFromPrefix("rebuild", "tileRebuild", Point(-32, 16), 10);
    place(tile);
  }
  std::size_t removals() const {
    std::size_t n = 0;
    for (auto& m : mediator->withOrder(IsoDisplayObject::REMOVE_LISTENER))
      if (m.msg.isString(msgkey::state, IsoDisplayObject::DESTROYED)) ++n;
    return n;
  }
  std::shared_ptr<DestructibleTileType2> tile;
};

TEST_F(DestructibleTileType2Test, AMeteorDestroysASwitchRebuildsOnlyOnceDestroyed) {
  EXPECT_EQ(tile->currentAnim(), tile->anim("idle"));
  poster->post(tile, meteorMsg());
  ASSERT_EQ(mediator->masks().size(), 1u) << "the blocked mask goes at once";
  EXPECT_EQ(mediator->masks()[0].getMask(msgkey::mask), kDestroyed);
  EXPECT_EQ(tile->currentAnim(), tile->anim("destroy"));
  EXPECT_FALSE(tile->touchable());

  run(0.3);
  poster->post(tile, checkedMsg(true));  // a switch before the animation has ended
  EXPECT_EQ(tile->currentAnim(), tile->anim("destroy"));
  EXPECT_EQ(mediator->masks().size(), 1u);
  run(0.3);
  EXPECT_TRUE(tile->isDestroyed());
  EXPECT_EQ(removals(), 1u);

  // This mediator keeps the tile (as for a tile that is not a mate): a switch rebuilds it.
  poster->post(tile, checkedMsg(true));
  EXPECT_EQ(tile->currentAnim(), tile->anim("rebuild"));
  EXPECT_EQ(takeSounds(), std::vector<std::string>{"sShowTileDesert"});
  ASSERT_EQ(mediator->masks().size(), 2u);
  EXPECT_EQ(mediator->masks()[1].getMask(msgkey::mask), kRebuilt);
  EXPECT_TRUE(tile->isDestroyed());
  run(0.4);
  EXPECT_FALSE(tile->isDestroyed());
  poster->post(tile, checkedMsg(true));
  EXPECT_EQ(mediator->masks().size(), 2u) << "an intact tile ignores a switch";

  // The "destroy" animation shown a second time still plays to its end.
  poster->post(tile, meteorMsg());
  run(0.6);
  EXPECT_TRUE(tile->isDestroyed());
  EXPECT_EQ(removals(), 2u);
}

TEST_F(DestructibleTileType2Test, AHeroNoticeOnItsTileDoesNothing) {
  auto hero = std::make_shared<Hero>("hero", Point(1, 2), 0, layer, 10, "game object - hero", 0, "");
  layer->addObject(hero);
  Message m = meteorMsg();
  m.set(msgkey::place, Point(1, 2));
  m.setObject(msgkey::sender, hero);
  tile->recive(m);
  EXPECT_TRUE(mediator->masks().empty());
}

}  // namespace
