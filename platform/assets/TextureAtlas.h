#pragma once
// A texture atlas: one page and the named regions of it that an XML frame list gives.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/PlatformFwd.h"
#include "platform/display/Geom.h"
#include "platform/display/Texture.h"

namespace orv::platform {

class TextureAtlas {
 public:
  // Parses the XML frame list; nullptr when it does not parse. Names keep their order.
  static TextureAtlasPtr fromXml(const std::string& xml, TexturePtr texture);
  // nullptr when the list has no such name, without a diagnostic: the asset manager asks every
  // atlas in turn and says once itself when none has it.
  TexturePtr getTexture(const std::string& name) const;
  bool hasTexture(const std::string& name) const;
  // Textures whose names begin with prefix, sorted by name.
  std::vector<TexturePtr> getTextures(const std::string& prefix = "") const;
  std::vector<std::string> getNames(const std::string& prefix = "") const;
  const TexturePtr& texture() const { return texture_; }
  void addRegion(const std::string& name, const Rectangle& region, std::optional<Rectangle> frame = std::nullopt);

 private:
  TexturePtr texture_;
  std::map<std::string, TexturePtr> textures_;
};

}  // namespace orv::platform
