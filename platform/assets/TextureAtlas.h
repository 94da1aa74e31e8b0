#pragma once
// A texture atlas: its pictures (pages) and the named regions of them that an XML frame list
// gives. A region lies on the list's own picture unless it names another with `imagePath`: pages
// drawn at different times leave the GPU apart.
#include <functional>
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
  // `pageFor` gives each further picture a region names by its file name, asked once per name;
  // a region on a picture it does not give (nullptr, or no `pageFor`) draws nothing.
  using PageSource = std::function<TexturePtr(const std::string& file)>;
  static TextureAtlasPtr fromXml(const std::string& xml, TexturePtr texture, const PageSource& pageFor = {});
  // nullptr when the list has no such name, without a diagnostic: the asset manager asks every
  // atlas in turn and says once itself when none has it.
  TexturePtr getTexture(const std::string& name) const;
  bool hasTexture(const std::string& name) const;
  // Textures whose names begin with prefix, sorted by name.
  std::vector<TexturePtr> getTextures(const std::string& prefix = "") const;
  std::vector<std::string> getNames(const std::string& prefix = "") const;
  // The list's own picture.
  const TexturePtr& texture() const { return texture_; }
  void addRegion(const std::string& name, const Rectangle& region, std::optional<Rectangle> frame = std::nullopt,
                 const TexturePtr& page = nullptr);

 private:
  TexturePtr texture_;
  std::map<std::string, TexturePtr> textures_;
};

}  // namespace orv::platform
