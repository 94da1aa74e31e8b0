// Data records: argument orders, defaults and the number conversions of their constructors.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/consts/LayerName.h"
#include "engine/data/CopyData.h"
#include "engine/data/DescriptionData.h"
#include "engine/data/HintData.h"
#include "engine/data/MovieClipData.h"
#include "engine/data/StateData.h"
#include "engine/data/TweenData.h"
#include "engine/geom/Point3.h"

namespace orv {
namespace {

// The parameters run top, right, bottom, left, center. Neighbouring values differ, so a swap of
// two adjacent parameters shows up in the field checks.
TEST(RecordsTest, MaskDirectionTakesClockwiseOrder) {
  const MaskDirection all;
  // A default-constructed mask has all five directions set.
  EXPECT_EQ(all, MaskDirection(1, 1, 1, 1, 1));
  const MaskDirection m(0, 1, 0, 1, 0);
  EXPECT_EQ(m.top, 0u);
  EXPECT_EQ(m.right, 1u);
  EXPECT_EQ(m.bottom, 0u);
  EXPECT_EQ(m.left, 1u);
  EXPECT_EQ(m.center, 0u);
}

TEST(RecordsTest, ConstructorsCutNumbersAndNeverCastNaN) {
  const TweenData t(10.7, -3.2, 1, 0, 1, 2);
  EXPECT_EQ(t.x, 10);
  // Fractions are cut toward zero, so -3.2 becomes -3 and not -4.
  EXPECT_EQ(t.y, -3);
  EXPECT_EQ(t.delay, 0);
  EXPECT_EQ(t.transition, "linear");
  EXPECT_FALSE(t.reverse);
  EXPECT_EQ(t.repeat, 0u);
  // Converting NaN to an integer is undefined in C++, so the constructor has to replace it before
  // the cast; here x comes out as 0.
  EXPECT_EQ(TweenData(NAN, INFINITY, 1, 0, 1, 2, 0, "linear", false, NAN).x, 0);

  const DescriptionData d("text", 2.9, 4.5, "01_1");
  EXPECT_EQ(d.delay, 2u);
  EXPECT_EQ(d.duration, 4u);
  // NaN gives a duration of 0 as well.
  EXPECT_EQ(DescriptionData("t", -1, NAN, "s").duration, 0u);

  EXPECT_EQ(MovieClipData(0, 0, "prefix", "mc", 12.5).fps, 12);
  // Without an id argument the record takes the default "mc0001".
  EXPECT_EQ(MovieClipData(0, 0, "prefix").id, "mc0001");

  const CopyData c(1.9, -2.9, 100.5, 40, "copy");
  EXPECT_EQ(c.x, 1);
  EXPECT_EQ(c.y, -2);
  EXPECT_EQ(c.width, 100);
}

TEST(RecordsTest, HintAndStateListsKeepOrder) {
  HintData hint;
  hint.addImageData(0, -100, "hint_picture");
  ASSERT_EQ(hint.image_arr.size(), 1u);
  // The call passed position and texture only, so everything else checked here is a default.
  const ImageData& img = hint.image_arr[0];
  EXPECT_EQ(img.x, 0);
  EXPECT_EQ(img.y, -100);
  EXPECT_EQ(img.id, "image0001");
  EXPECT_EQ(img.hAlign, "center");
  EXPECT_EQ(img.vAlign, "center");
  EXPECT_EQ(img.scale, 1);
  EXPECT_FALSE(img.tweenData.has_value());

  StateData state("s1", MaskDirection(0, 0, 0, 0, 0));
  state.addMovieClipData(MovieClipData(1, 2, "anim"));
  state.addImageData(ImageData(3, 4, "pic"));
  ASSERT_EQ(state.objects_arr.size(), 2u);
  // One list of variants holds both kinds, so it keeps the order of the add calls across kinds.
  EXPECT_TRUE(std::holds_alternative<MovieClipData>(state.objects_arr[0]));
  EXPECT_TRUE(std::holds_alternative<ImageData>(state.objects_arr[1]));
}

TEST(RecordsTest, CloneP3IsIndependentAndLayerConstantIsTheWalkableLayer) {
  const Point3 p(1, 2, 16);
  Point3 q = p.cloneP3();
  EXPECT_EQ(q, p);
  // Changing the copy must leave the source's z at 16.
  q.z = 0;
  EXPECT_EQ(p.z, 16);
  EXPECT_EQ(LayerName::OBJECTS, "bkgn");
}

}  // namespace
}  // namespace orv
