// Dispatch order, bubbling, stop-propagation and changes to the listener list during dispatch.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"

using namespace orv::platform;

namespace {

struct Tree {
  SpritePtr root = make<Sprite>();
  SpritePtr mid = make<Sprite>();
  QuadPtr leaf = make<Quad>(10, 10);
  Tree() {
    root->addChild(mid);
    mid->addChild(leaf);
  }
};

}  // namespace

TEST(EventDispatch, BubblesFromTargetUpInListenerOrder) {
  Tree t;
  std::vector<std::string> log;
  auto note = [&](const char* who) {
    return [&log, who](Event& e) { log.push_back(std::string(who) + (e.target() == e.currentTarget() ? "*" : "")); };
  };
  t.root->addEventListener("ping", note("root"));
  t.mid->addEventListener("ping", note("mid1"));
  t.mid->addEventListener("ping", note("mid2"));
  t.leaf->addEventListener("ping", note("leaf"));

  t.leaf->dispatchEventWith("ping", true);
  EXPECT_EQ(log, (std::vector<std::string>{"leaf*", "mid1", "mid2", "root"}));

  log.clear();
  t.leaf->dispatchEventWith("ping", false);  // not bubbling: the target only
  EXPECT_EQ(log, (std::vector<std::string>{"leaf*"}));
}

TEST(EventDispatch, StopPropagationFinishesTheCurrentObjectOnly) {
  struct Case {
    bool immediate;
    std::vector<std::string> expected;
  };
  for (const Case& c : {Case{false, {"mid1", "mid2"}}, Case{true, {"mid1"}}}) {
    Tree t;
    std::vector<std::string> log;
    t.mid->addEventListener("ping", [&](Event& e) {
      log.push_back("mid1");
      if (c.immediate)
        e.stopImmediatePropagation();
      else
        e.stopPropagation();
    });
    t.mid->addEventListener("ping", [&](Event&) { log.push_back("mid2"); });
    t.root->addEventListener("ping", [&](Event&) { log.push_back("root"); });
    t.leaf->dispatchEventWith("ping", true);
    EXPECT_EQ(log, c.expected) << "immediate=" << c.immediate;
  }
}

TEST(EventDispatch, ListenersRemovedDuringDispatchAreSkippedAddedOnesWait) {
  auto q = make<Quad>(1, 1);
  std::vector<std::string> log;
  ListenerId second = 0;
  q->addEventListener("ping", [&](Event&) {
    log.push_back("first");
    q->removeEventListener("ping", second);
    q->addEventListener("ping", [&](Event&) { log.push_back("late"); });
  });
  second = q->addEventListener("ping", [&](Event&) { log.push_back("second"); });
  q->dispatchEventWith("ping");
  EXPECT_EQ(log, (std::vector<std::string>{"first"}));
  log.clear();
  q->dispatchEventWith("ping");
  EXPECT_EQ(log, (std::vector<std::string>{"first", "late"}));
}

TEST(EventDispatch, ListenerRemovingItselfKeepsItsClosureAliveForTheCall) {
  auto q = make<Quad>(1, 1);
  auto payload = std::make_shared<std::string>("still here");
  std::string seen;
  ListenerId id = 0;
  id = q->addEventListener("ping", [&, payload](Event&) {
    q->removeEventListener("ping", id);  // destroys the stored closure...
    seen = *payload;                     // ...which must still be usable here
  });
  payload.reset();
  q->dispatchEventWith("ping");
  EXPECT_EQ(seen, "still here");
  EXPECT_FALSE(q->hasEventListener("ping"));
}

// Listeners are kept in the object's own list: one that grows the list while it runs (which moves
// every entry) still runs on its own closure, with small captures and with captures too large to
// sit in the entry alike.
TEST(EventDispatch, ListenerGrowingTheListKeepsRunningOnItsOwnClosure) {
  for (bool large : {false, true}) {
    auto q = make<Quad>(1, 1);
    std::vector<std::string> log;
    const std::string word = large ? std::string(64, 'x') : "ok";
    const auto big = std::make_shared<std::string>(word);
    q->addEventListener("ping", [&log, &q, word, big, large](Event&) {
      for (int i = 0; i < 40; ++i) q->addEventListener("other", [](Event&) {});
      log.push_back(large ? *big : word);  // read after the list moved
    });
    q->dispatchEventWith("ping");
    q->dispatchEventWith("ping");
    EXPECT_EQ(log, (std::vector<std::string>{word, word})) << "large=" << large;
  }
}

// A listener that dispatches its own event again is called again inside itself, as often as it
// asks; it may remove itself in the innermost call, and the outer calls still finish.
TEST(EventDispatch, ListenerCalledAgainFromInsideItself) {
  auto q = make<Quad>(1, 1);
  std::vector<int> depths;
  int depth = 0;
  ListenerId id = 0;
  id = q->addEventListener("ping", [&](Event&) {
    ++depth;
    depths.push_back(depth);
    if (depth < 3)
      q->dispatchEventWith("ping");
    else
      q->removeEventListener("ping", id);
    --depth;
  });
  q->addEventListener("ping", [&](Event&) { depths.push_back(-depth); });
  q->dispatchEventWith("ping");
  EXPECT_EQ(depths, (std::vector<int>{1, 2, 3, -2, -1, 0}));
  EXPECT_TRUE(q->hasEventListener("ping"));  // the second one
  depths.clear();
  q->dispatchEventWith("ping");
  EXPECT_EQ(depths, (std::vector<int>{0}));
}

TEST(EventDispatch, ObjectDroppedAndDisposedInsideItsOwnHandlerSurvivesTheCall) {
  Tree t;
  std::weak_ptr<Quad> weak = t.leaf;
  bool parentHeard = false, laterListenerRan = false;
  t.mid->addEventListener("ping", [&](Event&) { parentHeard = true; });
  t.leaf->addEventListener("ping", [&](Event&) {
    t.leaf->removeFromParent(true);  // the tree lets go and the object is disposed
    t.leaf.reset();                  // the last outside owner too
  });
  t.leaf->addEventListener("ping", [&](Event&) { laterListenerRan = true; });
  Quad* raw = t.leaf.get();
  raw->dispatchEventWith("ping", true);
  EXPECT_FALSE(laterListenerRan);  // dispose removed it
  EXPECT_TRUE(parentHeard);        // the bubble chain was fixed when the dispatch began
  EXPECT_TRUE(weak.expired());     // freed once the dispatch let go
}

TEST(EventDispatch, DisposeIsIdempotentAndDropsListenersOfTheSubtree) {
  Tree t;
  int calls = 0;
  t.leaf->addEventListener("ping", [&](Event&) { ++calls; });
  t.root->dispose();
  t.root->dispose();
  EXPECT_TRUE(t.root->isDisposed());
  EXPECT_TRUE(t.leaf->isDisposed());
  EXPECT_EQ(t.root->numChildren(), 0);
  EXPECT_EQ(t.leaf->parent(), nullptr);
  t.leaf->dispatchEventWith("ping");
  EXPECT_EQ(calls, 0);
}

TEST(EventDispatch, PayloadIsTyped) {
  auto q = make<Quad>(1, 1);
  double got = -1;
  bool wrongType = false;
  q->addEventListener("data", [&](Event& e) {
    if (auto* d = e.dataAs<double>()) got = *d;
    wrongType = e.dataAs<int>() != nullptr;
  });
  q->dispatchEventWith("data", false, 0.25);
  EXPECT_EQ(got, 0.25);
  EXPECT_FALSE(wrongType);
}

// The framework's own types and the game's are kept apart inside the dispatcher: the same
// bookkeeping must hold for both, whatever string the name comes in.
TEST(EventDispatch, ListenerBookkeepingIsTheSameForFrameworkAndOwnTypes) {
  for (const std::string& type : {std::string(Event::REMOVED), std::string("ping")}) {
    SCOPED_TRACE(type);
    Tree t;
    std::vector<std::string> log;
    t.root->addEventListener(type, [&](Event& e) { log.push_back(e.type()); });
    t.leaf->dispatchEventWith(type.c_str(), true);  // nobody between: the root still hears it
    EXPECT_EQ(log, (std::vector<std::string>{type}));

    const ListenerId a = t.mid->addEventListener(type, [&](Event&) { log.push_back("a"); });
    const ListenerId b = t.mid->addEventListener(type, [&](Event&) { log.push_back("b"); });
    t.mid->addEventListener(type + "x", [&](Event&) { log.push_back("other"); });
    t.mid->removeEventListener(type + "x", a);  // the id under another type: nothing goes
    EXPECT_TRUE(t.mid->hasEventListener(type));
    t.mid->removeEventListener(type, a);
    EXPECT_TRUE(t.mid->hasEventListener(type));
    log.clear();
    t.leaf->dispatchEventWith(type, true);
    EXPECT_EQ(log, (std::vector<std::string>{"b", type}));
    t.mid->removeEventListener(type, b);
    EXPECT_FALSE(t.mid->hasEventListener(type));
    EXPECT_TRUE(t.mid->hasEventListener(type + "x"));

    t.root->removeEventListeners(type);
    EXPECT_FALSE(t.root->hasEventListener(type));
    log.clear();
    t.leaf->dispatchEventWith(type, true);
    EXPECT_TRUE(log.empty());
  }
}

TEST(EventDispatch, EnterFrameCountFollowsEveryWayOfRemoving) {
  Tree t;
  auto nothing = [](Event&) {};
  const ListenerId a = t.leaf->addEventListener(Event::ENTER_FRAME, nothing);
  t.leaf->addEventListener(Event::ENTER_FRAME, nothing);
  t.mid->addEventListener(Event::ENTER_FRAME, nothing);
  t.mid->addEventListener("ping", nothing);
  EXPECT_EQ(t.root->enterFrameListenersBelow(), 3);
  t.leaf->removeEventListener(Event::ENTER_FRAME, a);
  EXPECT_EQ(t.root->enterFrameListenersBelow(), 2);
  t.leaf->removeEventListeners(Event::ENTER_FRAME);
  EXPECT_EQ(t.root->enterFrameListenersBelow(), 1);
  t.mid->removeEventListeners();
  EXPECT_EQ(t.root->enterFrameListenersBelow(), 0);
  EXPECT_FALSE(t.mid->hasEventListener("ping"));
}

// Nobody listening anywhere for one of the framework's types spares its dispatch: the count behind
// that follows every way a listener goes, so a listener added after any of them still hears it.
TEST(EventDispatch, FrameworkEventsReachANewListenerWhateverWayTheOldOnesWent) {
  const std::vector<std::string> ways = {"by id", "by type", "all", "with the object"};
  for (const std::string& way : ways) {
    {
      auto gone = make<Quad>(1, 1);
      auto nothing = [](Event&) {};
      const ListenerId id = gone->addEventListener(Event::ADDED, nothing);
      if (way == "by id") gone->removeEventListener(Event::ADDED, id);
      if (way == "by type") gone->removeEventListeners(Event::ADDED);
      if (way == "all") gone->removeEventListeners();
      gone->removeEventListeners();  // a second removal of nothing counts nothing
    }
    Tree t;
    int heard = 0;
    auto q = make<Quad>(1, 1);
    q->addEventListener(Event::ADDED, [&](Event&) { ++heard; });
    t.mid->addChild(q);
    t.root->addEventListener(Event::ADDED, [&](Event&) { ++heard; });
    t.mid->addChild(make<Quad>(1, 1));  // bubbles up to the root's listener
    EXPECT_EQ(heard, 2) << way;
  }
}

// An event of one of the framework's types holds no copy of its name: every way of making,
// copying and receiving one still shows the name it was made with, and near names stay apart.
TEST(EventDispatch, EventsKeepTheirTypeNamesWhetherFrameworkOrOwn) {
  const std::vector<std::string> types = {Event::ADDED,
                                          Event::ADDED_TO_STAGE,
                                          Event::REMOVED,
                                          Event::REMOVED_FROM_STAGE,
                                          Event::ENTER_FRAME,
                                          Event::TRIGGERED,
                                          Event::COMPLETE,
                                          Event::CHANGE,
                                          Event::RESIZE,
                                          Event::TOUCH,
                                          Event::ACTIVATE,
                                          Event::DEACTIVATE,
                                          Event::KEY_DOWN,
                                          "removedFromStag",
                                          "removedFromStageX",
                                          "",
                                          "a game's own type that is longer than a short string"};
  for (const std::string& type : types) {
    SCOPED_TRACE(type);
    Event made(type);
    EXPECT_EQ(made.type(), type);
    EXPECT_EQ(made.frameworkKind() >= 0, Event::frameworkType(type) >= 0);
    Event copied = made;
    Event moved = std::move(made);
    EXPECT_EQ(copied.type(), type);
    EXPECT_EQ(moved.type(), type);
    auto q = make<Quad>(1, 1);
    std::string heard = "(none)";
    q->addEventListener(type, [&](Event& e) { heard = e.type(); });
    q->dispatchEventWith(type);
    EXPECT_EQ(heard, type);
  }
  EXPECT_EQ(Event::frameworkType(Event::KEY_DOWN), Event::kFrameworkTypeCount - 1);
}

// A listener added with an owner goes when the owner goes, whichever way it goes, and only the
// owner's: the target's own listeners and those of other owners stay, and the target's counts
// (enter-frame below, nobody-listens) follow.
TEST(OwnedListeners, GoWithTheirOwnerWhicheverWayItGoes) {
  const std::vector<std::string> ways = {"disposed", "removed from its parent disposed", "destroyed", "asked"};
  for (const std::string& way : ways) {
    SCOPED_TRACE(way);
    Tree t;
    auto owner = make<Sprite>();
    auto other = make<Sprite>();
    t.root->addChild(owner);
    std::vector<std::string> log;
    t.leaf->addEventListener(
        Event::ENTER_FRAME, [&](Event&) { log.push_back("owned frame"); }, owner.get());
    t.mid->addEventListener(
        "ping", [&](Event&) { log.push_back("owned ping"); }, owner.get());
    owner->addEventListener(
        "ping", [&](Event&) { log.push_back("owned own"); }, owner.get());
    t.mid->addEventListener(
        "ping", [&](Event&) { log.push_back("other's"); }, other.get());
    t.mid->addEventListener("ping", [&](Event&) { log.push_back("mid's"); });
    EXPECT_EQ(t.root->enterFrameListenersBelow(), 1);

    if (way == "disposed") owner->dispose();
    if (way == "removed from its parent disposed") owner->removeFromParent(true);
    if (way == "destroyed") {
      owner->removeFromParent();
      owner.reset();
    }
    if (way == "asked") owner->removeOwnedListeners();

    EXPECT_EQ(t.root->enterFrameListenersBelow(), 0);
    EXPECT_FALSE(t.leaf->hasEventListener(Event::ENTER_FRAME));
    t.leaf->dispatchEventWith(Event::ENTER_FRAME);
    t.mid->dispatchEventWith("ping");
    if (owner) owner->dispatchEventWith("ping");
    EXPECT_EQ(log, (std::vector<std::string>{"other's", "mid's"}));
  }
}

// Either side may go first: a target that goes tells its owners, so an owner that goes later
// touches nothing freed (the sanitizer build catches it), and an owner may own listeners again
// after a clean-up.
TEST(OwnedListeners, TargetGoingFirstLeavesTheOwnerNothingToRemove) {
  auto owner = make<Sprite>();
  int heard = 0;
  {
    auto target = make<Quad>(1, 1);
    target->addEventListener(
        "ping", [&](Event&) { ++heard; }, owner.get());
    auto other = make<Quad>(1, 1);
    const ListenerId id = other->addEventListener(
        "ping", [&](Event&) { ++heard; }, owner.get());
    other->removeEventListener("ping", id);
    auto third = make<Quad>(1, 1);
    third->addEventListener(
        "ping", [&](Event&) { ++heard; }, owner.get());
    third->removeEventListeners();
  }
  owner->removeOwnedListeners();
  auto later = make<Quad>(1, 1);
  later->addEventListener(
      "ping", [&](Event&) { ++heard; }, owner.get());
  later->dispatchEventWith("ping");
  EXPECT_EQ(heard, 1);
  owner->dispose();
  later->dispatchEventWith("ping");
  EXPECT_EQ(heard, 1);
}

// The dispatch holds the owner for the call, so a handler may use its `this` even after it let
// go of the owner's last reference; a later listener of the same owner is then skipped.
TEST(OwnedListeners, OwnerHeldForTheCallThatDropsIt) {
  auto target = make<Quad>(1, 1);
  struct Owner : Sprite {
    int calls = 0;
  };
  auto owner = make<Owner>();
  std::weak_ptr<Owner> weak = owner;
  Owner* raw = owner.get();
  bool aliveAfterDrop = false, laterRan = false;
  target->addEventListener(
      "ping",
      [&, raw](Event&) {
        owner.reset();
        aliveAfterDrop = !weak.expired();
        ++raw->calls;  // still a live object
      },
      raw);
  target->addEventListener(
      "ping", [&](Event&) { laterRan = true; }, raw);
  target->dispatchEventWith("ping");
  EXPECT_TRUE(aliveAfterDrop);
  EXPECT_FALSE(laterRan);
  EXPECT_TRUE(weak.expired());
  EXPECT_FALSE(target->hasEventListener("ping"));
}

// An owner whose destruction has begun hears nothing more, even from its own members' clean-up;
// an owner that no shared_ptr owns (a member, a static) hears as any listener does.
TEST(OwnedListeners, OwnerBeingDestroyedIsSkippedUnownedOneHears) {
  auto target = make<Quad>(1, 1);
  int heard = 0;
  struct Owner : Sprite {
    QuadPtr target;
    ~Owner() override { target->dispatchEventWith("ping"); }
  };
  auto owner = make<Owner>();
  owner->target = target;
  target->addEventListener(
      "ping", [&](Event&) { ++heard; }, owner.get());
  owner.reset();
  EXPECT_EQ(heard, 0);
  EXPECT_FALSE(target->hasEventListener("ping"));

  EventDispatcher unowned;
  target->addEventListener(
      "ping", [&](Event&) { ++heard; }, &unowned);
  target->dispatchEventWith("ping");
  EXPECT_EQ(heard, 1);
}
