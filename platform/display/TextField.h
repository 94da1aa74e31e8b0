#pragma once
// Text fields that lay text out in a box with alignment, line breaks and optional shrink-to-fit,
// in a bitmap font; the glyphs are drawn as one batch.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "platform/PlatformFwd.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/QuadBatch.h"
#include "platform/display/Texture.h"

namespace orv::platform {

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Center, Bottom };
HAlign hAlignFromString(const std::string& s);
VAlign vAlignFromString(const std::string& s);

class TextField : public DisplayObjectContainer {
 public:
  // The most characters laid out; the rest of a longer text is not shown (one diagnostic). The
  // game's longest texts are a few hundred characters.
  static constexpr std::size_t MAX_CHARS = 8192;

  // A missing font is a diagnostic and an empty text; the field still has its box.
  TextField(double width, double height, std::string text = "", std::string fontName = "menuFontRegular",
            double fontSize = 20, std::uint32_t color = 0xFFFFFF);

  const std::string& text() const { return text_; }
  void setText(std::string t);
  const std::string& fontName() const { return fontName_; }
  void setFontName(std::string f);
  double fontSize() const { return fontSize_; }
  void setFontSize(double s);
  std::uint32_t color() const { return color_; }
  void setColor(std::uint32_t rgb);
  HAlign hAlign() const { return hAlign_; }
  void setHAlign(HAlign a);
  VAlign vAlign() const { return vAlign_; }
  void setVAlign(VAlign a);
  bool autoScale() const { return autoScale_; }
  void setAutoScale(bool v);
  // Extra space between lines in the font's own units, so it scales with the font size;
  // negative values tighten the lines, never below the font's size.
  double leading() const { return leading_; }
  void setLeading(double v);
  bool batchable = true;
  bool isHtmlText = false;
  // The box.
  double boxWidth() const { return boxW_; }
  double boxHeight() const { return boxH_; }
  void setBoxSize(double w, double h);
  // Bounds of the laid-out text within the box (local space).
  Rectangle textBounds();
  // Number of laid-out lines (after wrapping).
  int numLines();

  Rectangle getBounds(const DisplayObject* target) const override;
  DisplayObjectPtr hitTest(const Point& localPoint) override;
  void render(Painter& painter) override;

 private:
  void layout();
  double boxW_, boxH_;
  std::string warnedFont_;   // the missing font already reported, so a field logs it once
  bool warnedLong_ = false;  // a cut text already reported
  std::string text_, fontName_;
  double fontSize_;
  std::uint32_t color_;
  HAlign hAlign_ = HAlign::Center;
  VAlign vAlign_ = VAlign::Center;
  bool autoScale_ = false;
  double leading_ = 0;
  bool dirty_ = true;
  QuadBatchPtr batch_;
  Rectangle textBounds_;
  int numLines_ = 0;
};

}  // namespace orv::platform
