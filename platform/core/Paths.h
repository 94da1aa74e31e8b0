#pragma once
// Paths that come from data files (level files, archives) must stay inside the folder they are
// resolved against.
#include <string_view>

namespace orv::platform::paths {

// True for a non-empty relative path with no ".." part, no backslash and no NUL.
bool isConfinedRelative(std::string_view path);

}  // namespace orv::platform::paths
