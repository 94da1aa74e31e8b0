// The message routes: listener order, mate order, the own message ignored, duplicates of an id,
// removal during a round, removeMate of a stranger.
#include <functional>
#include <map>

#include "support/ContentFixture.h"

namespace contenttest {

class MediatorTest : public ContentFixture {
 protected:
  std::shared_ptr<Probe> mk(const std::string& id) {
    auto p = platform::make<Probe>(id, Point(0, 0), 0, nullptr, 0, "", false, true);
    p->journal = &journal;
    return p;
  }
  std::vector<std::string> journal;
  using V = std::vector<std::string>;
};

TEST_F(MediatorTest, ListenersAreToldLastToFirstMatesInAddOrder) {
  auto src = mk("src");
  auto a = mk("A"), b = mk("B"), c = mk("C");
  src->addListeners({a, b, c});
  Message msg;
  msg.setObject(msgkey::sender, src).set(msgkey::order, "tile - something");
  src->notifyAllMyListeners(msg);
  EXPECT_EQ(journal, (V{"C", "B", "A"}));

  journal.clear();
  auto m = std::make_shared<Mediator>();
  auto hero = mk("hero"), sw = mk("switch"), tile = mk("tile");
  for (auto& x : {hero, sw, tile}) m->addMate(x);
  m->notifyAll(msg);
  EXPECT_EQ(journal, (V{"hero", "switch", "tile"}));
  // The static helper goes first to last.
  journal.clear();
  m->notifyAllMyListeners({std::weak_ptr<IsoDisplayObject>(a), std::weak_ptr<IsoDisplayObject>(c)}, msg);
  EXPECT_EQ(journal, (V{"A", "C"}));
}

TEST_F(MediatorTest, SameListenerTwiceIsToldTwiceAndRemovedOnceAtATime) {
  auto src = mk("src");
  auto a = mk("A");
  src->addListener(a);
  src->addListener(a);
  Message msg;
  src->notifyAllMyListeners(msg);
  EXPECT_EQ(a->received, 2);
  src->removeListener(a.get());
  src->notifyAllMyListeners(msg);
  EXPECT_EQ(a->received, 3);
  src->removeListener(mk("stranger").get());
  EXPECT_EQ(src->listeners().size(), 1u);
}

TEST_F(MediatorTest, RemoveListenerOrderTakesTheSenderOutAndTheSenderIgnoresItsOwnMessage) {
  auto m = std::make_shared<Mediator>();
  auto bell = mk("bell"), rules = mk("rules"), lamp = mk("lamp");
  for (auto& x : {bell, rules, lamp}) m->addMate(x);
  rules->addListener(bell);
  lamp->addListener(bell);
  lamp->addListener(rules);
  // The base handling of the own message: nothing (the override still runs and may test).
  bell->addListener(bell);
  Message msg;
  msg.setObject(msgkey::sender, bell).set(msgkey::order, IsoDisplayObject::REMOVE_LISTENER);
  bell->notifyAll(msg);
  EXPECT_TRUE(rules->listeners().empty());
  ASSERT_EQ(lamp->listeners().size(), 1u);
  EXPECT_EQ(lamp->listeners()[0], rules);
  EXPECT_EQ(bell->listeners().size(), 1u);  // its own message does not take it out of its list
  EXPECT_EQ(journal, (V{"bell", "rules", "lamp"}));
}

TEST_F(MediatorTest, RemovalDuringARoundSkipsThoseRemovedAndSparesNewcomers) {
  auto src = mk("src");
  auto a = mk("A"), b = mk("B"), c = mk("C"), late = mk("late");
  src->addListeners({a, b, c});
  // C (told first) takes B out and adds a newcomer; A still hears, B and the newcomer do not.
  c->onRecive = [&](Message&) {
    src->removeListener(b.get());
    src->addListener(late);
  };
  Message msg;
  src->notifyAllMyListeners(msg);
  EXPECT_EQ(journal, (V{"C", "A"}));

  // A listener that drops itself (the bell) keeps the round going for the others.
  journal.clear();
  c->onRecive = nullptr;
  a->onRecive = [&](Message&) { src->removeListener(a.get()); };
  src->notifyAllMyListeners(msg);
  EXPECT_EQ(journal, (V{"late", "C", "A"}));

  // Mates: one removed by an earlier receiver is not told though it lives on (held here); one
  // removed and freed is skipped.
  journal.clear();
  auto m = std::make_shared<Mediator>();
  auto x = mk("x"), y = mk("y"), z = mk("z"), w = mk("w");
  for (auto& o : {x, y, z, w}) m->addMate(o);
  x->onRecive = [&](Message&) {
    m->removeMate(y.get());
    m->removeMate(z.get());
    z.reset();
  };
  m->notifyAll(msg);
  EXPECT_EQ(journal, (V{"x", "w"}));
  ASSERT_TRUE(y);
}

TEST_F(MediatorTest, DuplicateMateIdsAndRemovingAStranger) {
  auto m = std::make_shared<Mediator>();
  auto first = mk("tile"), second = mk("tile"), other = mk("other");
  m->addMate(first);
  m->addMate(second);
  m->addMate(other);
  EXPECT_EQ(m->getMate("tile"), second);
  Message msg;
  m->notify("tile", msg);
  EXPECT_EQ(journal, (V{"tile"}));
  EXPECT_EQ(second->received, 1);
  EXPECT_EQ(first->received, 0);
  journal.clear();
  m->notifyAll(msg);
  EXPECT_EQ(first->received, 1);
  EXPECT_EQ(second->received, 2);
  m->notify("nobody", msg);

  // A mate never added changes nothing, not even the table entry of its id.
  auto stranger = mk("tile");
  m->removeMate(stranger.get());
  EXPECT_EQ(m->numMates(), 3u);
  EXPECT_EQ(m->getMate("tile"), second);

  // Routes reach the mediator only through a mate's mediator.
  auto lone = mk("lone");
  lone->send(msg);
  lone->notify("tile", msg);
  EXPECT_EQ(second->received, 2);
  other->notify("tile", msg);
  EXPECT_EQ(second->received, 3);

  m->removeMate(first.get());  // deletes the entry "tile", which named the second
  EXPECT_EQ(m->getMate("tile"), nullptr);
  EXPECT_EQ(m->numMates(), 2u);
  EXPECT_EQ(first->mediator(), m);  // keeps its reference
  m->dispose();
  EXPECT_EQ(m->numMates(), 0u);
}

TEST_F(MediatorTest, DeliveryIsDepthFirst) {
  auto m = std::make_shared<Mediator>();
  auto a = mk("a"), b = mk("b"), c = mk("c");
  for (auto& o : {a, b, c}) m->addMate(o);
  bool once = false;
  // a, told first, tells c before b hears the outer message.
  a->onRecive = [&](Message&) {
    if (once) return;
    once = true;
    Message inner;
    a->notify("c", inner);
  };
  Message msg;
  m->notifyAll(msg);
  EXPECT_EQ(journal, (V{"a", "c", "b", "c"}));
}

// What the first mate told does to the mates while the round goes on; the round skips exactly the
// mates no longer in the list when their turn comes.
TEST_F(MediatorTest, ARoundFollowsTheMatesItsReceiversChange) {
  struct Case {
    const char* what;
    std::function<void(Mediator&, std::map<std::string, std::shared_ptr<Probe>>&)> change;
    V told;
  };
  const Case cases[] = {
      {"nothing", [](Mediator&, auto&) {}, {"a", "b", "c", "d"}},
      {"removes c", [](Mediator& m, auto& p) { m.removeMate(p["c"].get()); }, {"a", "b", "d"}},
      {"removes c and adds it back",
       [](Mediator& m, auto& p) {
         m.removeMate(p["c"].get());
         m.addMate(p["c"]);
       },
       {"a", "b", "c", "d"}},
      {"removes b, then c, adds e",
       [](Mediator& m, auto& p) {
         m.removeMate(p["b"].get());
         m.removeMate(p["c"].get());
         m.addMate(p["e"]);
       },
       {"a", "d"}},
      {"removes everyone", [](Mediator& m, auto&) { m.removeAllMates(); }, {"a"}},
      // Delivery is depth first: the inner round runs inside a's turn.
      {"an inner round removes d",
       [](Mediator& m, auto& p) {
         p["b"]->onRecive = [&m, &p](Message&) {
           p["b"]->onRecive = nullptr;
           m.removeMate(p["d"].get());
         };
         Message inner;
         m.notifyAll(inner);
       },
       {"a", "a", "b", "c", "b", "c"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    journal.clear();
    auto m = std::make_shared<Mediator>();
    std::map<std::string, std::shared_ptr<Probe>> p;
    for (const char* id : {"a", "b", "c", "d", "e"}) p[id] = mk(id);
    for (const char* id : {"a", "b", "c", "d"}) m->addMate(p[id]);
    bool once = false;
    p["a"]->onRecive = [&](Message&) {
      if (once) return;
      once = true;
      c.change(*m, p);
    };
    Message msg;
    m->notifyAll(msg);
    EXPECT_EQ(journal, c.told);
  }
}

}  // namespace contenttest
