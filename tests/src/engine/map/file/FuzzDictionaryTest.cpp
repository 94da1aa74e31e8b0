// The level reader's fuzz dictionary against the list of kinds: the fuzzer is given every kind's
// element name, and every line is one libFuzzer reads (it stops at the first it cannot).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "engine/map/file/ElementKinds.h"

namespace orv {
namespace {

TEST(LevelReaderFuzzDictionary, HoldsEveryElementKindInLinesTheFuzzerReads) {
  std::ifstream in(std::filesystem::path(ORV_SOURCE_DIR) / "tests/fuzz/level_reader.dict");
  ASSERT_TRUE(in);
  // A comment, an empty line, or an optionally named quoted word with \\, \" and \xNN escapes.
  const std::regex entry(R"re(\s*(#.*)?|\s*([A-Za-z0-9_]+\s*=\s*)?"([^"\\]|\\\\|\\"|\\x[0-9A-Fa-f]{2})*"\s*)re");
  std::set<std::string> words;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    EXPECT_TRUE(std::regex_match(line, entry)) << "line " << n << ": " << line;
    if (line.size() > 2 && line.front() == '"' && line.back() == '"') words.insert(line.substr(1, line.size() - 2));
  }
  for (const char* kind : ELEMENT_KINDS) EXPECT_TRUE(words.count(std::string("<") + kind)) << "no \"<" << kind << "\"";
}

}  // namespace
}  // namespace orv
