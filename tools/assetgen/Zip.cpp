/*
 * Builds a ZIP through libzip and moves whole files in and out of memory, reporting write failures
 * as false.
 */
#include "Zip.h"

#include <zip.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace orv::tools {

bool writeZip(const std::string& path, const std::vector<std::pair<std::string, Bytes>>& entries) {
  std::filesystem::remove(path);
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  if (!z) return false;
  const time_t fixed = 1262304000;  // 2010-01-01: any constant keeps the bytes stable
  for (auto& [name, bytes] : entries) {
    // The final 0 leaves the buffer with the caller; libzip reads it during zip_close, so entries
    // must stay unchanged until then.
    zip_source_t* src = zip_source_buffer(z, bytes.data(), bytes.size(), 0);
    if (!src) {
      zip_discard(z);
      return false;
    }
    // A repeated name replaces the earlier entry. Success passes src to the archive, so only the
    // failure branch frees it.
    zip_int64_t idx = zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (idx < 0) {
      zip_source_free(src);
      zip_discard(z);
      return false;
    }
    zip_file_set_mtime(z, static_cast<zip_uint64_t>(idx), fixed, 0);
    zip_set_file_compression(z, static_cast<zip_uint64_t>(idx), ZIP_CM_DEFLATE, 9);
  }
  return zip_close(z) == 0;
}

Bytes readFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), {});
}

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary);
  f << text;
  return static_cast<bool>(f);
}

}  // namespace orv::tools
