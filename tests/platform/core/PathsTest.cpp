// Paths named by data files stay inside the folder they are resolved against.
#include <gtest/gtest.h>

#include <string>

#include "platform/core/Paths.h"

namespace orv::platform::paths {
namespace {

// A ".." part is refused wherever it stands, even in "a/../b", which would end up inside the
// folder. Dots within a longer name are fine.
TEST(Paths, ConfinementTable) {
  struct Case {
    // A std::string with an explicit length, because a C string would end at the embedded zero
    // byte and hide it from the check.
    std::string path;
    bool confined;
  } cases[] = {
      {"assets/a.png", true},
      {"a", true},
      {"a/./b", true},
      {"a//b", true},
      {"...", true},
      {"..a/b..", true},
      {"a/.hidden", true},
      {"", false},
      {"/etc/passwd", false},
      {"..", false},
      {"../x", false},
      {"a/..", false},
      {"a/../b", false},
      {"a/b/../../..", false},
      {"a\\b", false},
      {"..\\x", false},
      {std::string("a\0b", 3), false},
      {std::string("a/b\0", 4), false},
  };
  for (const auto& c : cases) EXPECT_EQ(isConfinedRelative(c.path), c.confined) << '"' << c.path << '"';
}

}  // namespace
}  // namespace orv::platform::paths
