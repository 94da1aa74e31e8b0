#pragma once
// Read-only access to a ZIP archive held in memory: the entries of particle archives and
// character files. Entry names that could escape a folder (absolute, "..", backslash) are refused.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace orv::platform {

class ZipArchive {
 public:
  // Reads every entry (at most `maxTotalBytes` uncompressed); nullopt with `error` set when the
  // bytes are not a readable archive.
  static std::optional<ZipArchive> fromMemory(const void* bytes, std::size_t size, std::string* error = nullptr,
                                              std::size_t maxTotalBytes = 64u << 20);

  bool has(const std::string& name) const { return entries_.count(name) != 0; }
  // The entry's bytes, or nullptr.
  const std::vector<std::uint8_t>* get(const std::string& name) const;
  std::optional<std::string> text(const std::string& name) const;
  std::vector<std::string> names() const;

  // True for a relative name without "..", backslash or NUL.
  static bool isSafeName(const std::string& name);

 private:
  std::map<std::string, std::vector<std::uint8_t>> entries_;
};

}  // namespace orv::platform
