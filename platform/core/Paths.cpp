/*
 * Checks a path part by part in a single pass, without touching the file system.
 */
#include "platform/core/Paths.h"

namespace orv::platform::paths {

bool isConfinedRelative(std::string_view path) {
  if (path.empty() || path.front() == '/') return false;
  if (path.find('\\') != std::string_view::npos || path.find('\0') != std::string_view::npos) return false;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    // Whole parts are compared, so "a/..b" passes while "a/../b" fails.
    if (path.substr(start, end - start) == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace orv::platform::paths
