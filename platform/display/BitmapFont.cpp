// BitmapFont (BMFont XML) and the font registry; TextField lays text out with them.
#include <cmath>
#include <map>

#include "platform/display/TextField.h"
#include "platform/xml/Xml.h"

namespace orv::platform {

namespace {
// A character code from the file, or -1 when it is none (absent, fractional junk is cut, out of
// the Unicode range); never a raw cast of a double that may not fit an int.
int codeAttr(const pugi::xml_node& node, const char* name) {
  const double v = std::trunc(xml::number(node, name, -1));
  return v >= 0 && v <= 0x10FFFF ? static_cast<int>(v) : -1;
}
}  // namespace

BitmapFontPtr BitmapFont::fromXml(const std::string& xmlText, TexturePtr texture) {
  pugi::xml_document doc;
  std::string error;
  if (!xml::parse(doc, xmlText, error)) return nullptr;
  pugi::xml_node root = doc.document_element();
  if (std::string(root.name()) != "font") return nullptr;
  if (!texture) texture = Texture::empty();

  // The file is in pixels of the page; the font measures points, so sizes follow the scale.
  const double scale = texture->scale();
  auto font = std::make_shared<BitmapFont>();
  pugi::xml_node info = root.child("info"), common = root.child("common");
  double size = std::fabs(xml::number(info, "size", 16)) / scale;
  double lineHeight = xml::number(common, "lineHeight", size * scale) / scale;
  double base = xml::number(common, "base", lineHeight * scale) / scale;
  if (!(size > 0)) size = lineHeight > 0 ? lineHeight : 16;
  if (!(lineHeight > 0)) lineHeight = size;
  font->setMetrics(info.attribute("face").value(), size, lineHeight, base);

  for (pugi::xml_node c : root.child("chars").children("char")) {
    BitmapChar ch;
    ch.id = codeAttr(c, "id");
    if (ch.id < 0) continue;
    double w = xml::number(c, "width"), h = xml::number(c, "height");
    if (w > 0 && h > 0)
      ch.texture = Texture::fromTexture(
          texture, Rectangle(xml::number(c, "x") / scale, xml::number(c, "y") / scale, w / scale, h / scale));
    ch.xOffset = xml::number(c, "xoffset") / scale;
    ch.yOffset = xml::number(c, "yoffset") / scale;
    ch.xAdvance = xml::number(c, "xadvance") / scale;
    font->addChar(std::move(ch));
  }
  // A kerning pair is kept on the second character, keyed by the one before it.
  for (pugi::xml_node k : root.child("kernings").children("kerning")) {
    int first = codeAttr(k, "first");
    int second = codeAttr(k, "second");
    auto it = font->chars_.find(second);
    if (first < 0 || it == font->chars_.end()) continue;
    it->second.kernings[first] = xml::number(k, "amount") / scale;
  }
  return font;
}

const BitmapChar* BitmapFont::getChar(int codepoint) const {
  auto it = chars_.find(codepoint);
  return it == chars_.end() ? nullptr : &it->second;
}

namespace {
std::map<std::string, BitmapFontPtr>& fonts() {
  static std::map<std::string, BitmapFontPtr> m;
  return m;
}
}  // namespace

void FontRegistry::registerFont(const std::string& name, BitmapFontPtr font) {
  if (font) fonts()[name] = std::move(font);
  else fonts().erase(name);
}

void FontRegistry::unregisterFont(const std::string& name) { fonts().erase(name); }

BitmapFontPtr FontRegistry::get(const std::string& name) {
  auto it = fonts().find(name);
  return it == fonts().end() ? nullptr : it->second;
}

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
