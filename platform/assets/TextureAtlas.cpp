/*
 * Turns an XML frame list into named sub-textures and looks them up by exact name or by prefix.
 * fromXml resolves the picture and geometry of each entry and hands them to addRegion, which
 * builds the texture and stores it in a name-ordered map. The prefix lookups depend on that order.
 */
#include "platform/assets/TextureAtlas.h"

#include <cstdio>

#include "platform/xml/Xml.h"

namespace orv::platform {

TextureAtlasPtr TextureAtlas::fromXml(const std::string& xmlText, TexturePtr texture, const PageSource& pageFor) {
  pugi::xml_document doc;
  std::string error;
  if (!xml::parse(doc, xmlText, error)) return nullptr;
  pugi::xml_node root = doc.document_element();
  if (std::string(root.name()) != "TextureAtlas") return nullptr;

  auto atlas = std::make_shared<TextureAtlas>();
  // A missing picture becomes an empty texture, so the scale can still be read below. At scale 2,
  // an x of 100 pixels is kept as 50 points.
  atlas->texture_ = texture ? std::move(texture) : Texture::empty();
  std::map<std::string, TexturePtr> pages;
  // The list is in pixels of the picture; regions are kept in points.
  const double scale = atlas->texture_->scale();
  for (pugi::xml_node sub : root.children("SubTexture")) {
    std::string name = sub.attribute("name").value();
    if (name.empty()) continue;
    Rectangle region(xml::number(sub, "x") / scale, xml::number(sub, "y") / scale,
                     std::max(0.0, xml::number(sub, "width")) / scale,
                     std::max(0.0, xml::number(sub, "height")) / scale);
    std::optional<Rectangle> frame;
    double fw = xml::number(sub, "frameWidth"), fh = xml::number(sub, "frameHeight");
    if (fw > 0 && fh > 0)
      frame = Rectangle(xml::number(sub, "frameX") / scale, xml::number(sub, "frameY") / scale, fw / scale, fh / scale);
    TexturePtr page;
    if (std::string file = sub.attribute("imagePath").value(); !file.empty()) {
      auto [it, fresh] = pages.try_emplace(file);
      // A null result stays in the map too, so a picture that could not be had is not asked for
      // again by later regions.
      if (fresh) it->second = pageFor ? pageFor(file) : nullptr;
      // Must not stay null: addRegion takes a null page to mean the atlas's own picture, and the
      // region would show the wrong pixels.
      page = it->second ? it->second : Texture::empty();
    }
    atlas->addRegion(name, region, frame, page);
  }
  return atlas;
}

void TextureAtlas::addRegion(const std::string& name, const Rectangle& region, std::optional<Rectangle> frame,
                             const TexturePtr& page) {
  if (!texture_) texture_ = Texture::empty();
  // A repeated name replaces the earlier texture.
  textures_[name] = Texture::fromTexture(page ? page : texture_, region, frame);
}

TexturePtr TextureAtlas::getTexture(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

bool TextureAtlas::hasTexture(const std::string& name) const { return textures_.count(name) != 0; }

std::vector<std::string> TextureAtlas::getNames(const std::string& prefix) const {
  std::vector<std::string> out;
  // The map is in name order; a prefix range is contiguous in it.
  for (auto it = textures_.lower_bound(prefix); it != textures_.end(); ++it) {
    // With prefix "walk" and names run, walk1, walk2, wall, the loop starts at walk1 and ends at
    // wall. An empty prefix matches every name.
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    out.push_back(it->first);
  }
  return out;
}

std::vector<TexturePtr> TextureAtlas::getTextures(const std::string& prefix) const {
  std::vector<TexturePtr> out;
  for (auto it = textures_.lower_bound(prefix); it != textures_.end(); ++it) {
    if (it->first.compare(0, prefix.size(), prefix) != 0) break;
    out.push_back(it->second);
  }
  return out;
}

}  // namespace orv::platform
