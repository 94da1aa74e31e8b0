/*
 * Wraps pugixml and the file reader so that a failure comes back as a return value with one line
 * of reason: readFile gives the text, parse turns it into a document, and number reads attributes
 * from the nodes.
 */
#include "platform/xml/Xml.h"

#include <cmath>

#include "platform/core/Numbers.h"
#include "platform/core/RegularFile.h"

namespace orv::platform::xml {

bool parse(pugi::xml_document& doc, const std::string& text, std::string& error) {
  // Default options: no DTD processing beyond the internal subset, so no external entities.
  pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size());
  if (!r) {
    error = std::string(r.description()) + " at offset " + std::to_string(r.offset);
    return false;
  }
  if (!doc.document_element()) {
    error = "no root element";
    return false;
  }
  return true;
}

std::optional<std::string> readFile(const std::string& path, std::string* why) {
  std::string text;
  if (files::readWhole(path, {MAX_XML_FILE_BYTES, true}, text, why) != files::ReadResult::Read) return std::nullopt;
  return text;
}

double number(const pugi::xml_node& node, const char* name, double fallback) {
  pugi::xml_attribute a = node.attribute(name);
  if (!a) return fallback;
  double v = num::toNumber(a.value());
  // NaN and the infinities both become the fallback, so the result is finite whenever the caller's
  // own fallback is.
  return std::isfinite(v) ? v : fallback;
}

}  // namespace orv::platform::xml
