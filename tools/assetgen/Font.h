#pragma once
// Renders a DejaVu face into a BMFont (XML with a <font> root plus one PNG page).
#include <string>

namespace orv::tools {

// Writes <dir>/<name>.xml and <dir>/<name>.png; the XML's page names the PNG.
bool writeBitmapFont(const std::string& dir, const std::string& name, bool bold, int size);

}  // namespace orv::tools
