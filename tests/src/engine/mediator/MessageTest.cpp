// The message record: absent and present keys, typed values, reuse, weak object references.
#include <gtest/gtest.h>

#include <memory>

#include "engine/mediator/Message.h"

namespace orv {
namespace {

// IsoDisplayObject is only declared here; the record never looks inside it, so a pointer that
// shares ownership with a plain object stands in for one.
IsoDisplayObjectPtr standIn(const std::shared_ptr<int>& owner) {
  // The aliasing constructor shares the count of the int but stores the cast address, so the
  // result expires once every owner of the int is gone. That address may be stored and compared
  // but never followed, as no IsoDisplayObject lies behind it.
  return IsoDisplayObjectPtr(owner, reinterpret_cast<IsoDisplayObject*>(owner.get()));
}

TEST(MessageTest, AbsentKeyIsToldFromPresentOnes) {
  Message msg;
  EXPECT_FALSE(msg.has(msgkey::checked));
  EXPECT_FALSE(msg.getBool(msgkey::checked).has_value());

  // A stored false must stay distinct from an absent key: the optional is filled and holds false,
  // so a reader has to look at has_value() before the value itself.
  msg.set(msgkey::checked, false);
  EXPECT_TRUE(msg.has(msgkey::checked));
  ASSERT_TRUE(msg.getBool(msgkey::checked).has_value());
  EXPECT_FALSE(*msg.getBool(msgkey::checked));

  // After setNull, has() is true while the typed getter gives an empty optional, so has() alone
  // does not prove that a value can be read.
  msg.setNull(msgkey::order);  // present, with no value
  EXPECT_TRUE(msg.has(msgkey::order));
  EXPECT_TRUE(msg.isNull(msgkey::order));
  EXPECT_FALSE(msg.getString(msgkey::order).has_value());

  // Unlike setNull, erase takes the key itself out, so has() goes back to false.
  msg.erase(msgkey::checked);
  EXPECT_FALSE(msg.has(msgkey::checked));
}

TEST(MessageTest, ValuesKeepTheirKind) {
  Message msg;
  msg.set(msgkey::checked, true)
      .set(msgkey::energy, 16777215.0)
      .set(msgkey::order, "switch - change state")
      .set(msgkey::state, std::string("platform moving"))
      .set(msgkey::position, platform::Point(3, 4))
      .set(msgkey::mask, MaskDirection(1, 1, 1, 1, 0))
      .set(msgkey::angle, std::vector<double>{0, 90, 180})
      .set(msgkey::heroState, 7)
      .set(msgkey::nextPlace, std::size_t{9});

  EXPECT_EQ(msg.getBool(msgkey::checked), true);
  EXPECT_FALSE(msg.getNumber(msgkey::checked).has_value()) << "a bool is not a number";
  EXPECT_EQ(msg.getNumber(msgkey::energy), 16777215.0);
  EXPECT_FALSE(msg.getBool(msgkey::energy).has_value()) << "a number is not a bool";
  // isString needs the whole text to match: two keys that both hold text still give different
  // answers for the same question.
  EXPECT_TRUE(msg.isString(msgkey::order, "switch - change state"));
  EXPECT_FALSE(msg.isString(msgkey::state, "switch - change state"));
  EXPECT_EQ(msg.getPoint(msgkey::position), platform::Point(3, 4));
  EXPECT_EQ(msg.getMask(msgkey::mask), MaskDirection(1, 1, 1, 1, 0));
  EXPECT_EQ(msg.getNumbers(msgkey::angle), (std::vector<double>{0, 90, 180}));
  // Integers join the number kind, whatever their C++ type: the int 7 and the size_t 9 both come
  // back through getNumber as doubles.
  EXPECT_EQ(msg.getNumber(msgkey::heroState), 7.0);
  EXPECT_EQ(msg.getNumber(msgkey::nextPlace), 9.0);

  // A point with a height reads as a 2D point too.
  msg.set(msgkey::destPosition, Point3(1, 2, 16));
  EXPECT_EQ(msg.getPoint(msgkey::destPosition), platform::Point(1, 2));
  EXPECT_EQ(msg.getPoint3(msgkey::destPosition), Point3(1, 2, 16));

  // place is a point for walkers and a text for platforms.
  msg.set(msgkey::place, "platfrom begin");
  // A second set on a key replaces the kind together with the value. While it holds text the point
  // getter is empty, and once it holds (5, 6) the string getter is, so a receiver can tell the two
  // uses apart by which getter answers.
  EXPECT_FALSE(msg.getPoint(msgkey::place).has_value());
  msg.set(msgkey::place, platform::Point(5, 6));
  EXPECT_FALSE(msg.getString(msgkey::place).has_value());
  EXPECT_EQ(msg.getPoint(msgkey::place), platform::Point(5, 6));
}

TEST(MessageTest, ReusedRecordKeepsEarlierKeys) {
  Message msg;
  msg.set(msgkey::place, "platfrom begin").set(msgkey::state, "platform moving");
  msg.set(msgkey::state, "platform stop");  // the next send sets only the state
  // The place set for the first send is still there at the second, so a sender that reuses a
  // record must erase or clear what no longer applies. The size is 2 after three calls of set
  // because the second state overwrote the first.
  EXPECT_TRUE(msg.isString(msgkey::place, "platfrom begin"));
  EXPECT_TRUE(msg.isString(msgkey::state, "platform stop"));
  EXPECT_EQ(msg.size(), 2u);
  const Message copy = msg;
  msg.clear();
  EXPECT_EQ(copy.size(), 2u) << "a copy is independent";
}

TEST(MessageTest, ObjectsAreHeldWeakly) {
  auto owner = std::make_shared<int>(1);
  auto object = standIn(owner);
  Message msg;
  msg.setObject(msgkey::sender, object);
  EXPECT_EQ(msg.getObject(msgkey::sender), object);
  EXPECT_TRUE(msg.holdsObject(msgkey::sender, object.get()));
  EXPECT_FALSE(msg.holdsObject(msgkey::catchedObject, object.get()));
  EXPECT_EQ(msg.getObject(msgkey::order), nullptr) << "absent key";
  msg.set(msgkey::objectOnTile, "text");
  EXPECT_EQ(msg.getObject(msgkey::objectOnTile), nullptr) << "another kind of value";

  // The address is saved before the reset, since object.get() would be null afterwards. It is only
  // compared from here on.
  const IsoDisplayObject* raw = object.get();
  object.reset();
  // Both pointers have to go: they share one count, so either of them alone would keep the
  // reference alive.
  owner.reset();
  // The key outlives its object. A receiver must therefore check the result of getObject for null
  // even when has() is true, and the old address no longer matches in holdsObject.
  EXPECT_TRUE(msg.has(msgkey::sender));
  EXPECT_EQ(msg.getObject(msgkey::sender), nullptr) << "the record does not keep it alive";
  EXPECT_FALSE(msg.holdsObject(msgkey::sender, raw));
  EXPECT_NE(msg.toString().find("<gone>"), std::string::npos);
}

}  // namespace
}  // namespace orv
