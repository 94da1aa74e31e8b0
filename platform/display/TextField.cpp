/*
 * Lays text out in a bitmap font as quads of one batch and draws it. Setters only mark the layout
 * stale and ask for a redraw; layout() runs at the next render(), textBounds() or numLines(). It
 * decodes the text, breaks it with arrange(), repeats that at smaller sizes when auto-scaling,
 * then aligns the lines and emits the quads. Breaking and aligning work in the font's own units;
 * the scale is applied only when vertices are made.
 */
#include "platform/display/TextField.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/display/BitmapFont.h"
#include "platform/display/FontRegistry.h"
#include "platform/render/Painter.h"

namespace orv::platform {

namespace {

// UTF-8 to code points, at most `limit` of them; a broken sequence becomes U+FFFD (which a font
// rarely has: skipped).
std::vector<int> decodeUtf8(const std::string& s, std::size_t limit, bool& cut) {
  std::vector<int> out;
  out.reserve(std::min(s.size(), limit));
  std::size_t i = 0;
  while (i < s.size() && out.size() < limit) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    // The lead byte's top bits give the length; a stray continuation byte gives 0 and counts as
    // broken.
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead byte. For C3 A9: 0xC3 & 0x1F is 3, then (3 << 6) | 0x29
    // is 233, U+00E9.
    int cp = len == 1 ? c : c & (0x7F >> len);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      unsigned char cc = static_cast<unsigned char>(s[i + k]);
      if ((cc >> 6) != 2) {
        ok = false;
        break;
      }
      cp = (cp << 6) | (cc & 0x3F);
    }
    // Only the lead byte is skipped, so a good character after a broken start survives: C3 41
    // gives U+FFFD, then "A".
    if (!ok) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    out.push_back(cp);
    i += len;
  }
  // True only when bytes remain, so a text of exactly `limit` characters is not reported as cut.
  cut = i < s.size();
  return out;
}

bool isWhite(int cp) { return cp == ' ' || cp == '\t'; }

// Points into the font's characters, so lines must not outlive the font that layout() holds.
struct Glyph {
  const BitmapChar* ch;
  int cp;
  double x;  // pen position in font units, before the char's own offset
};
using Line = std::vector<Glyph>;

// The pair is looked up in the right-hand character under the code of the left one; -1 means the
// start of a line.
double kerning(const BitmapChar* ch, int previous) {
  if (previous < 0) return 0;
  auto it = ch->kernings.find(previous);
  return it == ch->kernings.end() ? 0 : it->second;
}

// The drawn extent rather than the pen position: characters without a texture do not count, so
// trailing ones do not shift the alignment.
double rightEdge(const Line& line) {
  double r = 0;
  for (const Glyph& g : line)
    if (g.ch->texture) r = std::max(r, g.x + g.ch->xOffset + g.ch->texture->width());
  return r;
}

// Places glyphs from x = 0 again (after they moved to a new line); returns the next pen x.
double relayout(Line& line) {
  // Starting with no previous character drops the kerning the first glyph had against its old
  // neighbour.
  double x = 0;
  int prev = -1;
  for (Glyph& g : line) {
    x += kerning(g.ch, prev);
    g.x = x;
    x += g.ch->xAdvance;
    prev = g.cp;
  }
  return x;
}

// Breaks the text into lines at "\n" and, at the box width, after the last white space of the
// line (inside a word when it has none). `fits` turns false when a word is wider than the box.
std::vector<Line> arrange(const BitmapFont& font, const std::vector<int>& cps, double width, bool& fits) {
  fits = true;
  std::vector<Line> lines(1);
  double x = 0;
  int prev = -1, lastWhite = -1;
  const BitmapChar* space = font.getChar(' ');
  for (int cp : cps) {
    if (cp == '\r') continue;
    if (cp == '\n') {
      lines.emplace_back();
      x = 0;
      prev = lastWhite = -1;
      continue;
    }
    const BitmapChar* ch = font.getChar(cp);
    // The glyph keeps the tab's own code, so it still counts as white space for line breaks.
    if (!ch && cp == '\t') ch = space;
    if (!ch) continue;  // a glyph the font lacks
    Line& line = lines.back();
    // Taken before the push, so the size is the index this glyph is about to get.
    if (isWhite(cp)) lastWhite = static_cast<int>(line.size());
    x += kerning(ch, prev);
    line.push_back({ch, cp, x});
    x += ch->xAdvance;
    prev = cp;
    // x is already past the glyph, so its advance is taken off again. With the pen at 90, offset 1
    // and texture width 12, the edge is 103, over a width of 100. Characters without a texture
    // never overflow.
    bool over = ch->texture && x - ch->xAdvance + ch->xOffset + ch->texture->width() > width;
    if (!over || line.size() < 2) {
      if (over) fits = false;  // one glyph alone is wider than the box
      continue;
    }
    Line moved;
    if (lastWhite >= 0) {
      // For "ab cd" overflowing at "d", lastWhite is 2: "cd" moves down, and the erase also drops
      // the space, leaving "ab".
      moved.assign(line.begin() + lastWhite + 1, line.end());
      line.erase(line.begin() + lastWhite, line.end());
      while (!line.empty() && isWhite(line.back().cp)) line.pop_back();
    } else {
      // Only the overflowing glyph moves. The line had at least two, so it keeps one, and the
      // false `fits` lets auto-scaling try a smaller size.
      fits = false;
      moved.push_back(line.back());
      line.pop_back();
    }
    x = relayout(moved);
    // `moved` is empty when the overflowing glyph was itself white space.
    prev = moved.empty() ? -1 : moved.back().cp;
    lastWhite = -1;
    // Must stay last: growing the vector may relocate the lines and leave `line` dangling.
    lines.push_back(std::move(moved));
  }
  return lines;
}

}  // namespace

// A negative or non-finite box side becomes 0. The font size is kept as passed; layout() replaces
// an unusable one with the font's own.
TextField::TextField(double width, double height, std::string text, std::string fontName, double fontSize,
                     std::uint32_t color)
    : boxW_(std::isfinite(width) ? std::max(0.0, width) : 0),
      boxH_(std::isfinite(height) ? std::max(0.0, height) : 0),
      text_(std::move(text)),
      fontName_(std::move(fontName)),
      fontSize_(fontSize),
      color_(color & 0xFFFFFF),
      batch_(make<QuadBatch>()) {}

// Setting the same value again costs neither a layout nor a redraw; the setters below follow the
// same pattern.
void TextField::setText(std::string t) {
  if (t != text_) {
    text_ = std::move(t);
    dirty_ = true;
    setRequiresRedraw();
  }
}
void TextField::setFontName(std::string f) {
  if (f != fontName_) {
    fontName_ = std::move(f);
    dirty_ = true;
    setRequiresRedraw();
  }
}
void TextField::setFontSize(double s) {
  if (s != fontSize_) {
    fontSize_ = s;
    dirty_ = true;
    setRequiresRedraw();
  }
}
void TextField::setColor(std::uint32_t rgb) {
  if ((rgb & 0xFFFFFF) != color_) {
    color_ = rgb & 0xFFFFFF;
    dirty_ = true;
    setRequiresRedraw();
  }
}
void TextField::setHAlign(HAlign a) {
  if (a != hAlign_) {
    hAlign_ = a;
    dirty_ = true;
    setRequiresRedraw();
  }
}
void TextField::setVAlign(VAlign a) {
  if (a != vAlign_) {
    vAlign_ = a;
    dirty_ = true;
    setRequiresRedraw();
  }
}
void TextField::setAutoScale(bool v) {
  if (v != autoScale_) {
    autoScale_ = v;
    dirty_ = true;
    setRequiresRedraw();
  }
}
void TextField::setLeading(double v) {
  // NaN differs even from itself, so it would pass the comparison below on every call.
  if (!std::isfinite(v)) v = 0;
  if (v != leading_) {
    leading_ = v;
    dirty_ = true;
    setRequiresRedraw();
  }
}
void TextField::setBoxSize(double w, double h) {
  boxW_ = std::isfinite(w) ? std::max(0.0, w) : 0;
  boxH_ = std::isfinite(h) ? std::max(0.0, h) : 0;
  dirty_ = true;
  setRequiresRedraw();
}

Rectangle TextField::textBounds() {
  if (dirty_) layout();
  return textBounds_;
}

int TextField::numLines() {
  if (dirty_) layout();
  return numLines_;
}

void TextField::layout() {
  // Cleared before the early returns, so a missing font or empty text is not laid out again on
  // every draw.
  dirty_ = false;
  batch_->reset();
  textBounds_ = Rectangle{};
  numLines_ = 0;
  BitmapFontPtr font = FontRegistry::get(fontName_);
  if (!font) {
    if (warnedFont_ != fontName_) {
      logWarning("TextField : font not found - %s", fontName_.c_str());
      warnedFont_ = fontName_;
    }
    return;
  }
  // Once a font is found, a later missing one is reported again, even under the same name.
  warnedFont_.clear();
  // Written as a negation to catch NaN too; the size is a divisor below.
  if (text_.empty() || !(font->size() > 0)) return;

  // Text comes from level files too: past the cap it is cut, so that a field never becomes
  // millions of quads (memory, the layout's time, the vertex buffer).
  bool cut = false;
  const std::vector<int> cps = decodeUtf8(text_, MAX_CHARS, cut);
  if (cut && !warnedLong_) logWarning("TextField : text of %zu bytes cut to %zu characters", text_.size(), MAX_CHARS);
  warnedLong_ = cut;
  double size = (std::isfinite(fontSize_) && fontSize_ > 0) ? fontSize_ : font->size();
  std::vector<Line> lines;
  double scale = 1, boxW = 0, boxH = 0;
  // A negative leading tightens the lines down to the font's size at most, so that lines of a
  // font with a small line height never run into each other.
  const double pitch = leading_ < 0
                           ? std::max(font->lineHeight() + leading_, std::min(font->lineHeight(), font->size()))
                           : font->lineHeight() + leading_;
  // n lines take n - 1 pitches and one line height: at line height 24 and leading 6, three lines
  // take 2 * 30 + 24 = 84. With leading -10 and font size 20 the pitch is 20, not 14.
  auto textHeight = [&](std::size_t n) { return n ? (n - 1) * pitch + font->lineHeight() : 0.0; };
  for (;;) {
    scale = size / font->size();
    // The box is brought into font units: at font size 40 and text size 20 the scale is 0.5, and a
    // box 200 wide holds 400 units.
    boxW = boxW_ / scale;
    boxH = boxH_ / scale;
    bool fits = true;
    lines = arrange(*font, cps, boxW, fits);
    bool tooHigh = textHeight(lines.size()) > boxH;
    // At size 1 the loop accepts whatever still overflows; before that each pass takes off at
    // least one point, or 5 at size 1000.
    if (!autoScale_ || (fits && !tooHigh) || size <= 1) break;
    // One point at a time as usual; bigger steps only for absurd sizes, so the loop stays short.
    size = std::max(1.0, size - std::max(1.0, std::floor(size / 200)));
  }

  const double textH = textHeight(lines.size());
  // Negative when the text is higher than the box: centred text of 140 in a box of 100 starts at
  // -20.
  double yOff = vAlign_ == VAlign::Center ? (boxH - textH) / 2 : vAlign_ == VAlign::Bottom ? boxH - textH : 0;
  const std::uint32_t rgba = opaqueVertexColor(color_);
  double l = 0, t = 0, r = 0, b = 0;
  bool any = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Line& line = lines[i];
    double right = rightEdge(line);
    double xOff = hAlign_ == HAlign::Center ? (boxW - right) / 2 : hAlign_ == HAlign::Right ? boxW - right : 0;
    double lineY = yOff + i * pitch;
    for (const Glyph& g : line) {
      const TexturePtr& tex = g.ch->texture;
      if (!tex) continue;
      // uvRect() gives coordinates in the root picture, so the batch gets a texture covering all
      // of it, not the glyph's region.
      if (!batch_->texture()) batch_->setTexture(Texture::fromData(tex->data()));
      float x0 = static_cast<float>((xOff + g.x + g.ch->xOffset) * scale);
      float y0 = static_cast<float>((lineY + g.ch->yOffset) * scale);
      float x1 = static_cast<float>(x0 + tex->width() * scale);
      float y1 = static_cast<float>(y0 + tex->height() * scale);
      double u0, v0, u1, v1;
      tex->uvRect(u0, v0, u1, v1);
      auto fu0 = static_cast<float>(u0), fv0 = static_cast<float>(v0), fu1 = static_cast<float>(u1),
           fv1 = static_cast<float>(v1);
      batch_->addQuad({BatchVertex{x0, y0, fu0, fv0, rgba}, BatchVertex{x1, y0, fu1, fv0, rgba},
                       BatchVertex{x0, y1, fu0, fv1, rgba}, BatchVertex{x1, y1, fu1, fv1, rgba}});
      // Starting from the first quad keeps the origin out of the bounds when no glyph touches it.
      if (!any) {
        l = x0;
        t = y0;
        r = x1;
        b = y1;
        any = true;
      }
      l = std::min<double>(l, x0);
      t = std::min<double>(t, y0);
      r = std::max<double>(r, x1);
      b = std::max<double>(b, y1);
    }
  }
  numLines_ = static_cast<int>(lines.size());
  // Text without a drawn glyph keeps the empty rectangle, though its lines are counted.
  if (any) textBounds_ = Rectangle(l, t, r - l, b - t);
}

// The box counts, not the text, so the bounds need no layout.
Rectangle TextField::getBounds(const DisplayObject* target) const {
  return transformRect(getTransformationMatrix(target), Rectangle(0, 0, boxW_, boxH_));
}

DisplayObjectPtr TextField::hitTest(const Point& localPoint) {
  if (!visible() || !touchable()) return nullptr;
  // Children come first, as they are drawn over the text; then the whole box is touchable, gaps
  // between glyphs included.
  if (auto child = DisplayObjectContainer::hitTest(localPoint)) return child;
  return Rectangle(0, 0, boxW_, boxH_).containsPoint(localPoint) ? sharedSelf<DisplayObject>(this) : nullptr;
}

void TextField::render(Painter& painter) {
  if (dirty_) layout();
  painter.batchQuadBatch(*batch_);
  if (numChildren() > 0) DisplayObjectContainer::render(painter);
}

// Matching is exact and falls back to Left, while a new field starts centred.
HAlign hAlignFromString(const std::string& s) {
  if (s == "center") return HAlign::Center;
  if (s == "right") return HAlign::Right;
  return HAlign::Left;
}

VAlign vAlignFromString(const std::string& s) {
  if (s == "center") return VAlign::Center;
  if (s == "bottom") return VAlign::Bottom;
  return VAlign::Top;
}

}  // namespace orv::platform
