#pragma once
// One chapter of the chapter table: title, description, number, menu-card textures, lock and the
// movie that opens it (none for most chapters).
#include <cstdint>
#include <optional>
#include <string>

#include "GameFwd.h"

namespace orv {

class LevelData {
 public:
  LevelData(bool locked, std::string name, std::string description, std::uint32_t levelNo, std::string iconTextureName,
            std::string bkgnTextureName, std::optional<std::string> moviePath = std::nullopt);

  std::string name;
  std::string iconTextureName;
  std::uint32_t levelNo;  // from 1
  std::string description;
  std::string bkgnTextureName;
  bool locked;
  std::optional<std::string> moviePath;

  LevelData clone() const { return *this; }
  std::string toString() const;
  bool operator==(const LevelData&) const = default;
};

}  // namespace orv
