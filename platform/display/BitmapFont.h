#pragma once
// A bitmap font read from BMFont XML: its metrics and its glyphs, each a region of the page.
#include <string>
#include <unordered_map>

#include "platform/PlatformFwd.h"
#include "platform/display/Texture.h"

namespace orv::platform {

struct BitmapChar {
  int id = 0;
  TexturePtr texture;  // may be null for spaces
  double xOffset = 0, yOffset = 0, xAdvance = 0;
  std::unordered_map<int, double> kernings;
};

class BitmapFont {
 public:
  // Parses BMFont XML; `texture` is the page. Returns nullptr when the XML does not parse.
  static BitmapFontPtr fromXml(const std::string& xml, TexturePtr texture);
  const std::string& name() const { return name_; }
  double size() const { return size_; }
  double lineHeight() const { return lineHeight_; }
  double baseline() const { return baseline_; }
  const BitmapChar* getChar(int codepoint) const;
  void addChar(BitmapChar c) { chars_[c.id] = std::move(c); }
  void setMetrics(std::string name, double size, double lineHeight, double baseline) {
    name_ = std::move(name);
    size_ = size;
    lineHeight_ = lineHeight;
    baseline_ = baseline;
  }

 private:
  std::string name_;
  double size_ = 16, lineHeight_ = 16, baseline_ = 13;
  std::unordered_map<int, BitmapChar> chars_;
};

}  // namespace orv::platform
