// Every element kind the level reader builds is played in at least one shipped chapter, so that
// no kind reaches the player untried by the chapters and their recorded solutions.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <pugixml.hpp>
#include <string>
#include <vector>

#include "engine/map/file/IsoMapCreatorFromXML.h"

namespace fs = std::filesystem;

namespace {

using Reader = orv::IsoMapCreatorFromXML;

TEST(LevelKinds, EveryKindTheReaderBuildsAppearsInAShippedChapter) {
  const fs::path maps = fs::path(ORV_SOURCE_DIR) / "maps";
  // Kind -> the chapters that place it.
  std::map<std::string, std::vector<int>> placed;
  for (const char* kind : Reader::kindOrder()) placed[kind];
  for (int n = 1; n <= 15; ++n) {
    const fs::path file = maps / ("game_level_" + std::to_string(n) + ".xml");
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_file(file.c_str())) << file << " is missing or does not parse";
    // Where the reader looks: elements below a layer.
    for (auto& [kind, chapters] : placed)
      if (doc.select_node(("//layer//" + kind).c_str())) chapters.push_back(n);
  }
  std::string missing;
  for (const auto& [kind, chapters] : placed)
    if (chapters.empty()) missing += " " + kind;
  EXPECT_TRUE(missing.empty()) << "kinds in no chapter:" << missing;
}

}  // namespace
