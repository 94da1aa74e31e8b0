// Text layout with a bitmap font rendered from DejaVu Sans: line breaks, wrapping at the box
// width, alignment in the box, shrinking to fit, tint, one batch, and a missing font.
#include <gtest/gtest.h>

#include "FontFixture.h"
#include "platform/assets/AssetManager.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/FontRegistry.h"
#include "platform/display/TextField.h"
#include "platform/render/Painter.h"

using namespace orv::platform;

namespace {

class TextFieldTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    fixture_ = std::make_unique<orv::test::FontFixture>();
    ASSERT_TRUE(fixture_->ok()) << fixture_->error();
    assets_ = std::make_unique<AssetManager>(2);
    assets_->enqueue(fixture_->dir());
    assets_->loadQueueSync();
  }
  static void TearDownTestSuite() {
    assets_.reset();
    fixture_.reset();
  }
  void SetUp() override {
    font_ = FontRegistry::get("fixtureFont");
    ASSERT_TRUE(font_);
  }
  // A field at the font's own size (glyph units are points), aligned top-left unless asked.
  TextFieldPtr field(double w, double h, const std::string& text, HAlign ha = HAlign::Left, VAlign va = VAlign::Top) {
    auto tf = make<TextField>(w, h, text, "fixtureFont", font_->size());
    tf->setHAlign(ha);
    tf->setVAlign(va);
    return tf;
  }
  double widthOf(const std::string& text) { return field(1e6, 1e6, text)->textBounds().width; }
  double lineH() const { return font_->lineHeight(); }

  static std::unique_ptr<orv::test::FontFixture> fixture_;
  static std::unique_ptr<AssetManager> assets_;
  BitmapFontPtr font_;
};
std::unique_ptr<orv::test::FontFixture> TextFieldTest::fixture_;
std::unique_ptr<AssetManager> TextFieldTest::assets_;

}  // namespace

TEST_F(TextFieldTest, FontLoadsAtTheAssetScale) {
  EXPECT_DOUBLE_EQ(font_->size(), orv::test::FontFixture::kPointSize / 2.0);
  const BitmapChar* a = font_->getChar('A');
  ASSERT_TRUE(a && a->texture);
  EXPECT_DOUBLE_EQ(a->texture->height(), lineH());
  EXPECT_GT(a->xAdvance, 0);
}

TEST_F(TextFieldTest, ExplicitLineBreaksStackLinesByLineHeight) {
  auto tf = field(1000, 1000, "AB\nCD\n\nE");
  EXPECT_EQ(tf->numLines(), 4);
  Rectangle b = tf->textBounds();
  EXPECT_NEAR(b.y, 0, 1e-4);
  EXPECT_NEAR(b.height, 4 * lineH(), 1e-3);
  EXPECT_EQ(field(1000, 1000, "")->numLines(), 0);
  EXPECT_EQ(field(1000, 1000, "ABC")->numLines(), 1);
}

TEST_F(TextFieldTest, WrapsAtWhiteSpaceWithinTheBoxWidth) {
  const double wTwo = widthOf("one two"), wAll = widthOf("one two three"), wWord = widthOf("three");
  ASSERT_LT(wTwo, wAll);
  struct Case {
    double boxWidth;
    int lines;
  } cases[] = {
      {wAll + 1, 1},                             // fits on one line
      {(wTwo + wAll) / 2, 2},                    // "one two" / "three"
      {std::max(wWord, widthOf("one")) + 1, 3},  // a word per line
  };
  for (const Case& c : cases) {
    auto tf = field(c.boxWidth, 1000, "one two three");
    EXPECT_EQ(tf->numLines(), c.lines) << c.boxWidth;
    EXPECT_LE(tf->textBounds().right(), c.boxWidth + 1e-3);
  }
  // The wrapped line starts at the left edge, without the space.
  auto tf = field((wTwo + wAll) / 2, 1000, "one two three");
  EXPECT_NEAR(tf->textBounds().width, wTwo, 1e-3);
  // A word wider than the box is broken inside the word rather than overflowing.
  auto longWord = field(widthOf("abcdefgh") / 2, 1000, "abcdefgh");
  EXPECT_GE(longWord->numLines(), 2);
  EXPECT_LE(longWord->textBounds().right(), widthOf("abcdefgh") / 2 + 1e-3);
}

// Leading is in the font's own units: it scales with the font size, and bottom-aligned text keeps
// its last line on the bottom of the box. Lines never come closer than the font's size.
TEST_F(TextFieldTest, LeadingChangesTheLinePitchInFontUnits) {
  const double floor = std::min(lineH(), font_->size());
  ASSERT_GT(lineH() - 2, floor) << "the fixture font leaves room to tighten";
  struct Case {
    double sizeFactor, leading, pitch;  // pitch in font units
  } cases[] = {{1, 0, lineH()}, {1, -2, lineH() - 2}, {2, -2, lineH() - 2}, {1, 6, lineH() + 6}, {1, -1000, floor}};
  for (const Case& c : cases) {
    auto tf = make<TextField>(1000, 1000, "AB\nCD\nEF", "fixtureFont", font_->size() * c.sizeFactor);
    tf->setHAlign(HAlign::Left);
    tf->setVAlign(VAlign::Bottom);
    tf->setLeading(c.leading);
    EXPECT_DOUBLE_EQ(tf->leading(), c.leading);
    const Rectangle b = tf->textBounds();
    EXPECT_NEAR(b.height, (2 * c.pitch + lineH()) * c.sizeFactor, 1e-3) << c.leading << " x" << c.sizeFactor;
    EXPECT_NEAR(b.bottom(), 1000, 1e-3) << c.leading;
  }
}

TEST_F(TextFieldTest, AlignsTheTextBlockInTheBox) {
  const double w = widthOf("Hi"), boxW = 200, boxH = 100;
  struct Case {
    HAlign h;
    VAlign v;
    double left, top;
  } cases[] = {
      {HAlign::Left, VAlign::Top, 0, 0},
      {HAlign::Center, VAlign::Top, (boxW - w) / 2, 0},
      {HAlign::Right, VAlign::Top, boxW - w, 0},
      {HAlign::Left, VAlign::Center, 0, (boxH - lineH()) / 2},
      {HAlign::Right, VAlign::Bottom, boxW - w, boxH - lineH()},
      {HAlign::Center, VAlign::Center, (boxW - w) / 2, (boxH - lineH()) / 2},
  };
  for (const Case& c : cases) {
    auto tf = field(boxW, boxH, "Hi", c.h, c.v);
    Rectangle b = tf->textBounds();
    EXPECT_NEAR(b.x, c.left, 1e-3) << int(c.h) << "/" << int(c.v);
    EXPECT_NEAR(b.y, c.top, 1e-3) << int(c.h) << "/" << int(c.v);
  }
  // Each line is aligned on its own.
  auto two = field(boxW, boxH, "Hi\nHiHi", HAlign::Right);
  EXPECT_NEAR(two->textBounds().right(), boxW, 1e-3);
  EXPECT_NEAR(two->textBounds().x, boxW - widthOf("HiHi"), 1e-3);
  EXPECT_EQ(hAlignFromString("center"), HAlign::Center);
  EXPECT_EQ(vAlignFromString("bottom"), VAlign::Bottom);
  EXPECT_EQ(hAlignFromString("bogus"), HAlign::Left);
}

TEST_F(TextFieldTest, AutoScaleShrinksUntilTheTextFits) {
  const std::string text = "the quick brown fox jumps over the lazy dog";
  const double boxW = widthOf("the quick brown"), boxH = 2 * lineH();
  auto plain = field(boxW, boxH, text);
  ASSERT_GT(plain->textBounds().bottom(), boxH);  // overflows at the full size

  auto shrunk = field(boxW, boxH, text);
  shrunk->setAutoScale(true);
  Rectangle b = shrunk->textBounds();
  EXPECT_LE(b.bottom(), boxH + 1e-3);
  EXPECT_LE(b.right(), boxW + 1e-3);
  EXPECT_LT(b.height, plain->textBounds().height);
  EXPECT_DOUBLE_EQ(shrunk->fontSize(), font_->size());  // the asked size stays as set

  // A single word wider than the box shrinks instead of breaking when auto-scaling.
  auto word = field(widthOf("wonderful") / 2, 1000, "wonderful");
  word->setAutoScale(true);
  EXPECT_EQ(word->numLines(), 1);
  EXPECT_LE(word->textBounds().width, widthOf("wonderful") / 2 + 1e-3);

  // Text that already fits keeps its size.
  auto fits = field(1000, 1000, "Hi");
  fits->setAutoScale(true);
  EXPECT_NEAR(fits->textBounds().width, widthOf("Hi"), 1e-3);
}

TEST_F(TextFieldTest, GlyphsAreOneTintedBatchAndFontSizeScales) {
  auto tf = make<TextField>(400, 100, "Hello world", "fixtureFont", font_->size() * 2, 0xFF8000);
  tf->setHAlign(HAlign::Left);
  tf->setVAlign(VAlign::Top);
  EXPECT_NEAR(tf->textBounds().width, 2 * widthOf("Hello world"), 1e-3);

  Painter painter;
  painter.beginRecording();
  tf->render(painter);
  auto batches = painter.endRecording();
  ASSERT_EQ(batches.size(), 1u);
  EXPECT_EQ(batches[0]->numQuads(), 10);  // the space has no quad
  EXPECT_EQ(batches[0]->texture()->data(), font_->getChar('H')->texture->data());
  for (const BatchVertex& v : batches[0]->vertices()) ASSERT_EQ(v.rgba, 0xFF0080FFu);  // r,g,b,a bytes
}

TEST_F(TextFieldTest, BoundsAreTheBoxAndHitTestsUseIt) {
  auto tf = field(120, 40, "x");
  EXPECT_EQ(tf->getBounds(tf.get()), Rectangle(0, 0, 120, 40));
  tf->setPosition(10, 5);
  tf->setScale(2);
  EXPECT_EQ(tf->getBounds(nullptr), Rectangle(10, 5, 240, 80));
  EXPECT_EQ(tf->hitTest(Point(119, 39)), tf);
  EXPECT_EQ(tf->hitTest(Point(121, 10)), nullptr);
  tf->setTouchable(false);
  EXPECT_EQ(tf->hitTest(Point(5, 5)), nullptr);
}

TEST_F(TextFieldTest, MissingFontIsOneDiagnosticAndNoGlyphs) {
  auto tf = make<TextField>(300, 30, "hello", "noSuchFont");
  testing::internal::CaptureStderr();
  EXPECT_EQ(tf->numLines(), 0);
  tf->setText("other text");
  EXPECT_EQ(tf->textBounds(), Rectangle());
  Painter painter;
  painter.beginRecording();
  tf->render(painter);
  EXPECT_TRUE(painter.endRecording().empty());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "TextField : font not found - noSuchFont\n");
  EXPECT_EQ(tf->getBounds(tf.get()), Rectangle(0, 0, 300, 30));

  // Once the font exists the same field lays out.
  tf->setFontName("fixtureFont");
  EXPECT_EQ(tf->numLines(), 1);
}

// A text from a level file can be any length: past the cap only the first characters are laid
// out (one diagnostic per field), so the field never becomes millions of quads.
TEST_F(TextFieldTest, AVeryLongTextIsCutToTheCapInOneDiagnostic) {
  auto repeat = [](const std::string& s, std::size_t n) {
    std::string out;
    for (std::size_t i = 0; i < n; ++i) out += s;
    return out;
  };
  const std::size_t cap = TextField::MAX_CHARS;
  struct Case {
    const char* what;
    std::string text;
    std::size_t glyphs;  // quads laid out (the font has no "é")
    bool cut;
  } cases[] = {
      {"a million letters", std::string(1000000, 'A'), cap, true},
      {"exactly the cap", std::string(cap, 'B'), cap, false},
      {"two-byte characters: counted as characters", repeat("\xC3\xA9", cap / 2) + "AB", 2, false},
      {"two-byte characters past the cap", repeat("\xC3\xA9", cap) + "AB", 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto tf = make<TextField>(1e6, 1e6, c.text, "fixtureFont", font_->size());
    testing::internal::CaptureStderr();
    Painter painter;
    painter.beginRecording();
    tf->render(painter);
    tf->setColor(0x00FF00);  // laid out again: not said again
    tf->render(painter);
    auto batches = painter.endRecording();
    const std::string err = testing::internal::GetCapturedStderr();
    std::size_t quads = 0;
    for (auto& b : batches) quads += static_cast<std::size_t>(b->numQuads());
    EXPECT_EQ(quads, 2 * c.glyphs);
    EXPECT_EQ(err.find("cut to 8192 characters") != std::string::npos, c.cut) << err;
    EXPECT_EQ(err.find("cut to") == err.rfind("cut to"), true) << err;
  }
}

// Character codes in a font file that are no code point (negative, beyond Unicode, beyond any
// integer, not a number) are skipped, in characters and in kerning pairs alike.
TEST(BitmapFontXml, CharacterCodesOutsideUnicodeAreSkipped) {
  struct Case {
    const char* id;
    bool kept;
  };
  const Case cases[] = {{"65", true},     {"0", true},           {"1114111", true}, {"1114112", false}, {"-5", false},
                        {"1e300", false}, {"4294967361", false}, {"-1e300", false}, {"x", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    const std::string xml = std::string(R"(<font><info size="16"/><common lineHeight="20" base="16"/><chars>)") +
                            R"(<char id=")" + c.id + R"(" x="0" y="0" width="4" height="4" xadvance="5"/>)" +
                            R"(<char id="66" x="0" y="0" width="4" height="4" xadvance="5"/></chars><kernings>)" +
                            R"(<kerning first=")" + c.id + R"(" second="66" amount="-1"/>)" +
                            R"(<kerning first="66" second=")" + c.id + R"(" amount="-2"/></kernings></font>)";
    auto font = BitmapFont::fromXml(xml, Texture::fromColor(8, 8, 0xFFFFFFFF));
    ASSERT_TRUE(font);
    const BitmapChar* b = font->getChar('B');
    ASSERT_TRUE(b);
    if (c.kept) {
      const int code = std::stoi(c.id);
      ASSERT_TRUE(font->getChar(code));
      EXPECT_DOUBLE_EQ(font->getChar(code)->xAdvance, 5);
      EXPECT_EQ(b->kernings.count(code), 1u);
      EXPECT_EQ(font->getChar(code)->kernings.count('B'), 1u);
    } else {
      EXPECT_TRUE(b->kernings.empty());
      EXPECT_FALSE(font->getChar(0x110000));
    }
  }
}
