#pragma once
// Draws one picture from a manifest recipe: a shape name with its size, colours and options.
// `t` in [0, 1) is the phase of a frame of an animated entry.
#include <memory>
#include <nlohmann/json.hpp>

#include "Canvas.h"

namespace orv::tools {

std::shared_ptr<Canvas> drawRecipe(const nlohmann::json& recipe, double t = 0);
bool knownShape(const std::string& shape);

}  // namespace orv::tools
