#pragma once
// Builds a character file (ZIP: skeleton.json + atlas) for a walker: the armature
// "char_movement_set" with stand, walk, block or manipulation animations in four directions,
// and for the hero the three energy orbs on child armatures.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Zip.h"

namespace orv::tools {

// `recipe`: kind ("hero" or "enemy"), colours, extra animation names. `scratch` is a folder for
// temporary files.
bool writeCharacter(const std::string& path, const nlohmann::json& recipe, const std::string& scratch);

// A picture of the first frame of each named animation side by side, posed from the same
// skeleton the file holds (for the contact sheet).
bool writeCharacterPreview(const std::string& pngPath, const nlohmann::json& recipe,
                           const std::vector<std::string>& animations);

}  // namespace orv::tools
