// The hint popup (pictures, copy, fades, a tap closes it once) and the caption popup (captions and
// voice lines at their delays, the close at the last caption's end, nothing after it leaves).
#include "core/SoundController.h"
#include "platform/tween/Tweens.h"
#include "src/view/ViewFixture.h"
#include "view/popups/PopupDescription.h"
#include "view/popups/PopupHint.h"

namespace orv::test {
namespace {

using namespace platform;

// Plays the two popups on the real frame clock and checks what is shown, heard and closed at given
// moments. Popups are added to the holder, and the CLOSE events that reach it are counted in
// closed, so a test with several popups or cases shares one counter and resets it where needed.
// Time passes only through frames(), at 20 ms a frame, so frame counts translate directly into the
// delays and fades: 25 frames are 0.5 s. Expected times allow about one frame of slack where the
// moment is found by polling.
class HintAndCaption : public ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    holder->addEventListener(PopupAbstract::CLOSE, [this](Event&) { ++closed; });
  }
  int closed = 0;
};

// The copy holds a literal backslash followed by n, not a line break, because the popup is
// expected to convert it.
HintData sampleHint() {
  HintData h;
  h.addImageData(-200, -300, "menuIconL01");
  h.addImageData(200, -300, "menuIconL02");
  h.addCopyData(-150, 0, 150, 100, "Tap the switch\\nthen the bridge");
  return h;
}

TEST_F(HintAndCaption, HintShowsPicturesAndCopyOverAHalfDimmedScreen) {
  auto p = make<PopupHint>(sampleHint());
  holder->addChild(p);
  EXPECT_DOUBLE_EQ(p->alpha(), 0);
  EXPECT_DOUBLE_EQ(p->bkgn()->alpha(), 0.5);
  std::vector<ImagePtr> images;
  collect<Image>(p, images);
  ASSERT_EQ(images.size(), 2u);
  EXPECT_EQ(images[0]->texture(), assets->getTexture("menuIconL01"));
  // Picture positions are used as given, while the copy's x and width are doubled: -150 becomes
  // -300 and 150 becomes 300 below.
  EXPECT_DOUBLE_EQ(images[0]->x(), -200);
  EXPECT_DOUBLE_EQ(images[0]->scale(), 2);
  const Rectangle b = images[0]->getBounds(p.get());
  EXPECT_NEAR(b.x + b.width / 2, -200, 1e-9) << "centred on its point";
  auto copy = findText(p, "Tap the switch\nthen the bridge");
  ASSERT_TRUE(copy) << "backslash-n becomes a line break";
  EXPECT_EQ(copy->numLines(), 2);
  EXPECT_DOUBLE_EQ(copy->x(), -300);
  EXPECT_DOUBLE_EQ(copy->boxWidth(), 300);
  EXPECT_DOUBLE_EQ(copy->fontSize(), 20);
  // Fades in over 0.5 s after 0.5 s.
  frames(25);
  EXPECT_NEAR(p->alpha(), 0, 1e-9);
  frames(13);
  // 38 frames are 0.76 s, so 0.26 s of the 0.5 s fade have run: 0.26 / 0.5 = 0.52.
  EXPECT_NEAR(p->alpha(), 0.52, 0.05);
  frames(15);
  EXPECT_NEAR(p->alpha(), 1, 1e-9);
}

// A tap closes it at any time; taps during the fade-out change nothing; it is gone 0.5 s later.
TEST_F(HintAndCaption, HintClosesOnceOnATapWhenever) {
  struct Case {
    int framesBeforeTap;
    int extraTaps;
  } cases[] = {{5, 0}, {40, 0}, {60, 3}};
  // The three taps fall before the fade-in starts (0.1 s), in the middle of it (0.8 s) and after
  // it has ended (1.2 s).
  for (const Case& c : cases) {
    closed = 0;
    // Lies below the popup and reaches past the screen on all sides, so a tap the dim layer let
    // through would be counted.
    auto under = make<Quad>(4000, 4000);
    under->setPosition(-2000, -2000);
    int underTouches = 0;
    under->addEventListener(Event::TOUCH, [&](Event&) { ++underTouches; });
    holder->addChild(under);
    auto p = make<PopupHint>(sampleHint());
    holder->addChild(p);
    frames(c.framesBeforeTap);
    tapAt(400, 700);
    const double alphaAtTap = p->alpha();
    EXPECT_TRUE(p->isClosing());
    for (int i = 0; i < c.extraTaps; ++i) {
      frames(5);
      tapAt(100, 100);
    }
    // Frames spent on extra taps are taken off, so the total since the first tap is 24 (0.48 s) in
    // each case: 3 × 5 + 9 for the last one. Three more frames pass the 0.5 s mark, which would
    // fail if a later tap restarted the fade.
    frames(24 - c.extraTaps * 5);
    EXPECT_EQ(closed, 0) << "still fading out";
    EXPECT_LE(p->alpha(), alphaAtTap);
    frames(3);
    EXPECT_EQ(closed, 1) << c.framesBeforeTap;
    EXPECT_TRUE(p->isDisposed());
    frames(30);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(underTouches, 0) << "the dim layer takes the taps";
    under->removeFromParent(true);
  }
}

TEST_F(HintAndCaption, EmptyHintIsOnlyTheDimmedScreenAndALongCopyStaysInItsBox) {
  auto empty = make<PopupHint>(HintData{});
  holder->addChild(empty);
  // The single child is the dim layer; without it an empty hint would have nothing to tap.
  EXPECT_EQ(empty->numChildren(), 1);
  frames(30);
  tapAt(10, 10);
  frames(30);
  EXPECT_EQ(closed, 1);

  HintData h;
  std::string longCopy;
  for (int i = 0; i < 60; ++i) longCopy += "walk across the bridge ";
  h.addCopyData(-150, 0, 150, 60, longCopy);
  auto p = make<PopupHint>(h);
  holder->addChild(p);
  // Looking the field up by the whole string also shows that the copy is kept in full and not cut
  // to fit.
  auto tf = findText(p, longCopy);
  ASSERT_TRUE(tf);
  const Rectangle t = tf->textBounds();
  EXPECT_LE(t.y + t.height, tf->boxHeight() + 1e-6);
  EXPECT_LE(t.x + t.width, tf->boxWidth() + 1e-6);
  EXPECT_GE(t.x, -1e-6);
}

// One schedule of captions with the moment at which the popup should start to close.
struct Timing {
  std::vector<DescriptionData> records;
  double closeAt;  // seconds from the popup's arrival until its fade-out begins
};

TEST_F(HintAndCaption, CaptionsCloseAtTheLastCaptionsDelayPlusDuration) {
  // The last record decides, not the one that ends latest: in the second case "long" would run to
  // 10 s, but "short" ends at 1 + 2 = 3 and closes the popup. With no records it closes at once.
  const Timing cases[] = {
      {{{"first", 0, 3, "01_1"}, {"second", 3, 4, "02_1"}}, 7},
      {{{"long", 0, 10, "01_1"}, {"short", 1, 2, "02_1"}}, 3},
      {{}, 0},
  };
  for (const Timing& c : cases) {
    closed = 0;
    auto p = make<PopupDescription>(c.records);
    holder->addChild(p);
    double closingAt = -1, closedAt = -1;
    std::vector<std::pair<double, std::string>> captions;
    // Polls after each frame and stops at the close; 700 frames (14 s) bound the loop if no close
    // comes, well beyond the longest case at 7.5 s.
    for (int i = 1; i <= 700 && closedAt < 0; ++i) {
      frames(1);
      const double t = i * 0.02;
      if (closingAt < 0 && p->isClosing()) closingAt = t;
      if (closedAt < 0 && closed) closedAt = t;
      if (!p->isDisposed() && p->copyField() && (captions.empty() || captions.back().second != p->copyField()->text()))
        captions.emplace_back(t, p->copyField()->text());
    }
    // The first look is after one frame, so a close due at 0 s can't be seen before 0.02 s.
    EXPECT_NEAR(closingAt, std::max(c.closeAt, 0.02), 0.021) << c.closeAt;
    EXPECT_NEAR(closedAt, closingAt + 0.5, 0.021) << c.closeAt;
    EXPECT_EQ(closed, 1);
    // Each caption at its own delay, replacing the one before.
    std::vector<std::string> order;
    for (const auto& [t, text] : captions) {
      // The field may be seen empty before a caption has been set; that is not a caption.
      if (text.empty()) continue;
      order.push_back(text);
      for (const auto& r : c.records)
        if (r.copy == text) {
          EXPECT_NEAR(t, std::max(double(r.delay), 0.02), 0.021) << text;
        }
    }
    std::vector<std::string> expected;
    for (const auto& r : c.records) expected.push_back(r.copy);
    // Comparing the whole list catches a caption that is skipped, repeated or out of order.
    EXPECT_EQ(order, expected);
  }
}

TEST_F(HintAndCaption, CaptionStripLiesAlongTheBottomAndTakesNoTaps) {
  auto under = make<Quad>(4000, 4000);
  under->setPosition(-2000, -2000);
  int underTouches = 0;
  under->addEventListener(Event::TOUCH, [&](Event&) { ++underTouches; });
  holder->addChild(under);
  auto p = make<PopupDescription>(std::vector<DescriptionData>{{"Hello\nthere", 0, 5, "01_1"}});
  holder->addChild(p);
  EXPECT_FALSE(p->bkgn()) << "no dim layer";
  const Rectangle s = p->strip()->getBounds(nullptr);
  EXPECT_NEAR(s.x, 0, 1e-6);
  EXPECT_NEAR(s.width, 480, 1e-6);
  EXPECT_NEAR(s.y + s.height, 800, 0.5) << "its bottom on the screen's bottom edge";
  const Rectangle f = p->copyField()->getBounds(nullptr);
  // The holder's scale on this screen is 0.4, so 32 units are 12.8 pixels and the text ends at
  // 787.2.
  EXPECT_NEAR(f.y + f.height, 800 - 32 * 0.4, 0.5) << "32 root units above the bottom";
  EXPECT_NEAR(f.x + f.width / 2, 240, 1e-6);
  frames(2);
  EXPECT_EQ(p->copyField()->text(), "Hello\nthere");
  EXPECT_DOUBLE_EQ(p->copyField()->leading(), -12);
  // The fixture puts a long sound under this id, so it is still playing when the check comes.
  EXPECT_TRUE(SoundController::voicesFX().isPlaying("01_1"));
  tapAt(240, 780);
  // One tap gives two touch events, began and ended.
  EXPECT_EQ(underTouches, 2) << "a tap reaches what lies under the captions";
  under->removeFromParent(true);
}

TEST_F(HintAndCaption, CaptionsLeavingTheStageCancelEverything) {
  auto p = make<PopupDescription>(std::vector<DescriptionData>{{"first", 0, 3, "01_1"}, {"second", 2, 4, "02_1"}});
  holder->addChild(p);
  // At 1 s the first caption is up and the second, due at 2 s, is still pending.
  frames(50);
  EXPECT_EQ(p->copyField()->text(), "first");
  // Keeps the field alive so its text can be read after the popup is gone.
  auto field = p->copyField();
  SoundController::voicesFX().stopAll();
  holder->removeChild(p, true);  // a scene swap clears the popups
  // 10 s go well past the second caption at 2 s and the close that would have come at 2 + 4 + 0.5
  // = 6.5 s.
  frames(500);
  EXPECT_EQ(field->text(), "first") << "no later caption";
  EXPECT_FALSE(SoundController::voicesFX().isPlaying("02_1"));
  EXPECT_EQ(closed, 0) << "removal raises nothing and no close comes later";
  EXPECT_EQ(tween::activeCount(), 0u);
}

TEST_F(HintAndCaption, SeveralCaptionPopupsRunTheirOwnSchedules) {
  auto a = make<PopupDescription>(std::vector<DescriptionData>{{"a1", 0, 1, "01_1"}});
  auto b = make<PopupDescription>(std::vector<DescriptionData>{{"b1", 1, 2, "02_1"}});
  holder->addChild(a);
  holder->addChild(b);
  frames(60);  // 1.2 s
  // At 1.2 s the first popup is already fading out but still shows its text, while the second has
  // just reached its 1 s delay.
  EXPECT_EQ(a->copyField()->text(), "a1");
  EXPECT_EQ(b->copyField()->text(), "b1");
  frames(30);  // 1.8 s: a closed at 1.5
  EXPECT_EQ(closed, 1);
  frames(100);
  // The second popup closes at 1 + 2 + 0.5 = 3.5 s, and by now 3.8 s have passed.
  EXPECT_EQ(closed, 2);
}

}  // namespace
}  // namespace orv::test
