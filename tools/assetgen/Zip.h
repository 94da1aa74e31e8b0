#pragma once
// Writes a ZIP archive from named byte blobs with a fixed time stamp, so the same entries give
// the same bytes on every run.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace orv::tools {

using Bytes = std::vector<std::uint8_t>;
inline Bytes toBytes(const std::string& text) { return Bytes(text.begin(), text.end()); }
bool writeZip(const std::string& path, const std::vector<std::pair<std::string, Bytes>>& entries);
Bytes readFile(const std::string& path);
bool writeFile(const std::string& path, const std::string& text);

}  // namespace orv::tools
