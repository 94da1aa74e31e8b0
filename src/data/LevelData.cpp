/*
 * Builds a chapter record from its parts and renders it as one line of text.
 */
#include "data/LevelData.h"

#include <sstream>

namespace orv {

// Inside each initializer's parentheses the name means the parameter, not the field, so the
// strings are moved from the arguments.
LevelData::LevelData(bool locked, std::string name, std::string description, std::uint32_t levelNo,
                     std::string iconTextureName, std::string bkgnTextureName, std::optional<std::string> moviePath)
    : name(std::move(name)),
      iconTextureName(std::move(iconTextureName)),
      levelNo(levelNo),
      description(std::move(description)),
      bkgnTextureName(std::move(bkgnTextureName)),
      locked(locked),
      moviePath(std::move(moviePath)) {}

// Leaves out the description; a missing movie prints as null.
std::string LevelData::toString() const {
  std::ostringstream s;
  s << "LevelData(levelNo=" << levelNo << ", name=" << name << ", locked=" << (locked ? "true" : "false")
    << ", icon=" << iconTextureName << ", bkgn=" << bkgnTextureName
    << ", moviePath=" << (moviePath ? *moviePath : std::string("null")) << ")";
  return s.str();
}

}  // namespace orv
