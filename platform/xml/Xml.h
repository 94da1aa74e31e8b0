#pragma once
// Small helpers over pugixml: parse text or a file with one error message, read numeric
// attributes the dynamic way (absent 0, unparsable NaN turned into a fallback).
#include <optional>
#include <pugixml.hpp>
#include <string>

namespace orv::platform::xml {

// Parses `text`; on failure returns false and puts a one-line reason into `error`.
bool parse(pugi::xml_document& doc, const std::string& text, std::string& error);
// Reads a whole regular file; nullopt when it is missing, not a regular file or unreadable.
std::optional<std::string> readFile(const std::string& path);
// A numeric attribute: absent gives `fallback`, text that is not a finite number too.
double number(const pugi::xml_node& node, const char* name, double fallback = 0);

}  // namespace orv::platform::xml
