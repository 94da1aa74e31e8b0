// The level reader's fuzz dictionary against the list of kinds: the fuzzer is given every kind's
// element name, and every line is one libFuzzer reads (it stops at the first it cannot).
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "engine/map/file/ElementKinds.h"

namespace orv {
namespace {

// An optionally named quoted word (name="word"), its escapes \\, \" and \xNN, then only blanks.
bool isEntry(const std::string& s) {
  std::size_t i = 0;
  while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
  if (i > 0) {
    if (i >= s.size() || s[i] != '=') return false;
    ++i;
  }
  if (i >= s.size() || s[i++] != '"') return false;
  for (; i < s.size() && s[i] != '"'; ++i) {
    if (s[i] != '\\') continue;
    if (++i >= s.size()) return false;
    if (s[i] == 'x') {
      if (i + 2 >= s.size() || !std::isxdigit(static_cast<unsigned char>(s[i + 1])) ||
          !std::isxdigit(static_cast<unsigned char>(s[i + 2])))
        return false;
      i += 2;
    } else if (s[i] != '\\' && s[i] != '"') {
      return false;
    }
  }
  if (i >= s.size()) return false;  // no closing quote
  return s.find_first_not_of(" \t", i + 1) == std::string::npos;
}

TEST(LevelReaderFuzzDictionary, HoldsEveryElementKindInLinesTheFuzzerReads) {
  std::ifstream in(std::filesystem::path(ORV_SOURCE_DIR) / "tests/fuzz/level_reader.dict");
  ASSERT_TRUE(in);
  std::set<std::string> words;
  std::string line;
  for (int n = 1; std::getline(in, line); ++n) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;  // empty, or a comment
    EXPECT_TRUE(isEntry(line.substr(first))) << "line " << n << ": " << line;
    if (line.size() > 2 && line.front() == '"' && line.back() == '"') words.insert(line.substr(1, line.size() - 2));
  }
  for (const char* kind : ELEMENT_KINDS) EXPECT_TRUE(words.count(std::string("<") + kind)) << "no \"<" << kind << "\"";
}

}  // namespace
}  // namespace orv
