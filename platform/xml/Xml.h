#pragma once
// Small helpers over pugixml: parse text or a file with one error message, read numeric
// attributes the dynamic way (absent 0, unparsable NaN turned into a fallback).
#include <cstddef>
#include <optional>
#include <pugixml.hpp>
#include <string>

namespace orv::platform::xml {

// Parses `text`; on failure returns false and puts a one-line reason into `error`.
bool parse(pugi::xml_document& doc, const std::string& text, std::string& error);
// Levels, atlases and fonts of the real game are tens of kilobytes, a level of 100,000 tiles some
// 5 MB; a file past this is refused unread rather than held in memory twice over while it parses.
inline constexpr std::size_t MAX_XML_FILE_BYTES = std::size_t{32} << 20;

// Reads a whole regular file of at most MAX_XML_FILE_BYTES; nullopt when it is missing, not a
// regular file, larger or unreadable, with the reason in `why` when given.
std::optional<std::string> readFile(const std::string& path, std::string* why = nullptr);
// A numeric attribute: absent gives `fallback`, text that is not a finite number too.
double number(const pugi::xml_node& node, const char* name, double fallback = 0);

}  // namespace orv::platform::xml
